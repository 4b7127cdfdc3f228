#pragma once

#include <vector>

#include "engine/Cell.hpp"
#include "engine/Ref.hpp"
#include "world/EventTile.hpp"

namespace tessera {

class GridManager;

// An event tile bound to a set of cells (a door two cells wide, a teleporter's area): it joins
// the tiles of those cells when registered and leaves them when torn down. On a client there
// are no tiles, so it stays a description of the scene.
class CellEvent : public EventTile {
 public:
  std::vector<Cell> cells;

  // Joins the tiles of `cells` in the scene's grid (GridManager::singleton()).
  void Register() override;
  // The same with a grid given by its owner, before the grid has started.
  void RegisterOn(GridManager& grid);

 protected:
  void Teardown() override;

 private:
  Ref<GridManager> grid_;
};

}  // namespace tessera
