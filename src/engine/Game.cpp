#include "engine/Game.hpp"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace tessera {
namespace {
Game* g_current = nullptr;
}

Game::Game(GameOptions options)
    : name_(options.name),
      log_(options.name),
      random_(options.seed),
      preferences_(options.preferencesFile, log_),
      scene_(std::make_unique<Scene>(*this)) {}

Game::~Game() {
  Scope scope(*this);  // teardown may read class-wide state of this side
  scene_.reset();
  // Services go in reverse order of creation: later ones may use earlier ones.
  services_.clear();
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
  if (g_current == this) g_current = nullptr;
}

Game& Game::current() {
  if (g_current == nullptr) {
    std::fputs("Game::current() called with no current Game\n", stderr);
    std::abort();
  }
  return *g_current;
}

Game* Game::currentOrNull() { return g_current; }

Game::Scope::Scope(Game& game) : previous_(g_current) { g_current = &game; }
Game::Scope::~Scope() { g_current = previous_; }

Game::StageId Game::AddStage(Stage stage, std::function<void()> fn) {
  StageId id = nextStageId_++;
  stages_.push_back({id, stage, std::move(fn)});
  return id;
}

void Game::RemoveStage(StageId id) {
  for (auto& s : stages_) {
    if (s.id == id) s.fn = nullptr;  // erased after the stage loop; safe from inside a stage
  }
}

void Game::runStage(Stage stage) {
  for (std::size_t i = 0; i < stages_.size(); ++i) {
    if (stages_[i].stage == stage && stages_[i].fn) {
      auto fn = stages_[i].fn;  // the stage may add stages and move the vector
      fn();
    }
  }
  std::erase_if(stages_, [](const StageEntry& s) { return !s.fn; });
}

void Game::Frame(double deltaSeconds) {
  Scope scope(*this);
  clock_.Advance(deltaSeconds);
  runStage(Stage::Receive);
  fixedAccumulator_ += clock_.deltaTime();
  // At most a few fixed steps per frame, so one long frame cannot stall the loop.
  for (int steps = 0; fixedAccumulator_ >= fixedDeltaTime_ && steps < 8; ++steps) {
    fixedAccumulator_ -= fixedDeltaTime_;
    scene_->RunFixedUpdate();
  }
  if (fixedAccumulator_ >= fixedDeltaTime_) fixedAccumulator_ = 0.0;
  scene_->RunUpdate();
  scene_->RunLateUpdate();
  scheduler_.RunDue(clock_.time());
  scene_->FlushDestroyed();
  runStage(Stage::Send);
}

}  // namespace tessera
