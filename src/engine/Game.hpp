#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Clock.hpp"
#include "engine/Log.hpp"
#include "engine/Preferences.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/Scheduler.hpp"

namespace tessera {

struct GameOptions {
  std::string name = "game";
  std::uint64_t seed = 1;
  // Where stored preferences live; empty keeps them in memory only (tests).
  std::filesystem::path preferencesFile;
};

// One side of the game: a scene, a clock, a random source, stored preferences, a log and the
// services the layers above attach (network client and server, the game's class-wide state).
// A process may hold several; the current one is what class-wide accessors read.
class Game {
 public:
  explicit Game(GameOptions options = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  const std::string& name() const { return name_; }
  Scene& scene() { return *scene_; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  Random& random() { return random_; }
  Preferences& preferences() { return preferences_; }
  Log& log() { return log_; }

  // Which network roles this side plays; the network layer sets them as it starts and stops.
  bool serverActive() const { return serverActive_; }
  bool clientActive() const { return clientActive_; }
  void setServerActive(bool active) { serverActive_ = active; }
  void setClientActive(bool active) { clientActive_ = active; }

  // One frame: receive stage, fixed updates, Update, LateUpdate, due continuations,
  // end-of-frame destruction, send stage. The Game is current while its frame runs.
  void Frame(double deltaSeconds);
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(double seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : 0.02; }

  enum class Stage { Receive, Send };
  using StageId = std::uint64_t;
  StageId AddStage(Stage stage, std::function<void()> fn);
  void RemoveStage(StageId id);

  // Services: one object per type, owned by the Game, destroyed in reverse order of creation.
  template <class T, class... Args>
  T& emplaceService(Args&&... args) {
    removeService<T>();
    auto holder = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *holder;
    services_[std::type_index(typeid(T))] = holder;
    serviceOrder_.push_back({std::type_index(typeid(T)), std::move(holder)});
    return ref;
  }
  template <class T>
  T* findService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& service() {
    if (T* existing = findService<T>()) return *existing;
    return emplaceService<T>();
  }
  template <class T>
  void removeService() {
    auto key = std::type_index(typeid(T));
    services_.erase(key);
    std::erase_if(serviceOrder_, [&](const auto& e) { return e.first == key; });
  }

  static Game& current();            // asserts that a Game is current
  static Game* currentOrNull();
  // Makes a Game current for a scope, restoring the previous one after.
  class Scope {
   public:
    explicit Scope(Game& game);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Game* previous_;
  };

 private:
  void runStage(Stage stage);

  std::string name_;
  Log log_;
  Clock clock_;
  Scheduler scheduler_;
  Random random_;
  Preferences preferences_;
  std::unique_ptr<Scene> scene_;
  double fixedDeltaTime_ = 0.02;
  double fixedAccumulator_ = 0.0;
  bool serverActive_ = false;
  bool clientActive_ = false;
  struct StageEntry {
    StageId id;
    Stage stage;
    std::function<void()> fn;
  };
  std::vector<StageEntry> stages_;
  StageId nextStageId_ = 1;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> serviceOrder_;
};

}  // namespace tessera
