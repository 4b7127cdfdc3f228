#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tessera {

// The actions a widget runs when something happens to it (a click, a new value), in the order
// they were added. An action may add or remove actions while the list runs: the run goes over
// the actions that were there when it began, skipping those removed meanwhile.
template <class... Args>
class ActionList {
 public:
  using Id = std::uint64_t;
  using Action = std::function<void(Args...)>;

  Id AddListener(Action action) {
    Id id = nextId_++;
    actions_.push_back({id, std::make_shared<Action>(std::move(action))});
    return id;
  }
  bool RemoveListener(Id id) {
    return std::erase_if(actions_, [id](const Entry& e) { return e.id == id; }) > 0;
  }
  void RemoveAllListeners() { actions_.clear(); }
  std::size_t listenerCount() const { return actions_.size(); }

  void Invoke(Args... args) const {
    std::vector<Entry> snapshot = actions_;
    for (const Entry& e : snapshot) {
      if (!contains(e.id)) continue;
      (*e.action)(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    std::shared_ptr<Action> action;  // shared so that a running action survives its removal
  };
  bool contains(Id id) const {
    for (const Entry& e : actions_) {
      if (e.id == id) return true;
    }
    return false;
  }

  std::vector<Entry> actions_;
  Id nextId_ = 1;
};

}  // namespace tessera
