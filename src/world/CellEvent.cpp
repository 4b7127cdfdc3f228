#include "world/CellEvent.hpp"

#include "world/GridManager.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

void CellEvent::Register() {
  if (GridManager* grid = GridManager::singleton()) RegisterOn(*grid);
}

void CellEvent::RegisterOn(GridManager& grid) {
  if (grid_) return;
  grid_ = Ref<GridManager>(grid);
  for (Cell c : cells) {
    if (WorldTile* tile = grid.TileAt(c)) tile->AddEventTile(*this);
  }
}

// The tiles belong to the grid: when the grid went first there is nothing to leave.
void CellEvent::Teardown() {
  GridManager* grid = grid_.get();
  grid_.reset();
  if (grid == nullptr) return;
  for (Cell c : cells) {
    if (WorldTile* tile = grid->TileAt(c)) tile->RemoveEventTile(*this);
  }
}

}  // namespace tessera
