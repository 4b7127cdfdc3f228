#pragma once

#include <any>
#include <cassert>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessera {

// Extension hooks of one class: functions named with a hook prefix ("Awake_", "OnDeath_", ...)
// listed in declaration order. Run(prefix) calls every hook whose name starts with the prefix,
// in that order; the filtered list per prefix is built on first use and kept. Declare the set
// once per class, as a function-local static, so it lives for the process.
template <class Owner>
class HookSet {
 public:
  HookSet() = default;
  HookSet(const HookSet&) = delete;
  HookSet& operator=(const HookSet&) = delete;

  template <class... Args>
  HookSet& add(std::string name, void (Owner::*fn)(Args...)) {
    assert(filtered_.empty() && "hooks are declared before the first Run");
    // Stored by the decayed argument types, so a call site passing an lvalue or a temporary
    // finds the same hook as one passing a copy.
    std::function<void(Owner&, std::tuple<std::decay_t<Args>...>&)> call =
        [fn](Owner& self, std::tuple<std::decay_t<Args>...>& args) {
          std::apply([&](auto&... a) { (self.*fn)(a...); }, args);
        };
    entries_.push_back({std::move(name), std::any(std::move(call))});
    return *this;
  }

  // Arguments must have the declared types (after decay): pass an Entity* to hooks declared
  // with an Entity*, not a Monster*.
  template <class... Args>
  void Run(Owner& self, std::string_view prefix, Args&&... args) const {
    using Tuple = std::tuple<std::decay_t<Args>...>;
    using Fn = std::function<void(Owner&, Tuple&)>;
    const auto& list = matching(prefix);
    if (list.empty()) return;
    Tuple packed(std::forward<Args>(args)...);
    for (const Entry* e : list) {
      const Fn* fn = std::any_cast<Fn>(&e->fn);
      assert(fn != nullptr && "hook called with arguments it was not declared with");
      if (fn != nullptr) (*fn)(self, packed);
    }
  }

  // The names that Run(prefix) calls, in order (for tests and diagnostics).
  std::vector<std::string> Names(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const Entry* e : matching(prefix)) out.push_back(e->name);
    return out;
  }
  std::size_t cachedPrefixCount() const { return filtered_.size(); }

 private:
  struct Entry {
    std::string name;
    std::any fn;
  };

  const std::vector<const Entry*>& matching(std::string_view prefix) const {
    auto it = filtered_.find(std::string(prefix));
    if (it != filtered_.end()) return it->second;
    std::vector<const Entry*> list;
    for (const Entry& e : entries_) {
      if (e.name.starts_with(prefix)) list.push_back(&e);
    }
    return filtered_.emplace(std::string(prefix), std::move(list)).first->second;
  }

  std::vector<Entry> entries_;
  mutable std::unordered_map<std::string, std::vector<const Entry*>> filtered_;
};

}  // namespace tessera
