#pragma once

#include <cstdint>
#include <string_view>

#include "data/Buff.hpp"
#include "data/BuffSkill.hpp"
#include "engine/StableHash.hpp"

namespace tessera {

// The rules over an entity's buff list (its replicated `buffs`). Written for any list with
// size(), [i], push_back and erase(begin() + i), so the entity applies them to its synced list
// directly. Buffs are matched by the hash of the name, so a record whose template is missing
// never throws here.
class BuffList {
 public:
  template <class List>
  static int GetBuffIndexByName(const List& list, std::string_view name) {
    const std::int32_t hash = GetStableHashCode(name);
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].hash == hash) return static_cast<int>(i);
    }
    return -1;
  }

  // Replaces the first buff of the same name (so its end time is renewed), else appends.
  template <class List>
  static void AddOrRefreshBuff(List& list, const Buff& buff) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].hash == buff.hash) {
        list[i] = buff;
        return;
      }
    }
    list.push_back(buff);
  }

  template <class List>
  static void RemoveBuff(List& list, std::string_view name) {
    const std::int32_t hash = GetStableHashCode(name);
    RemoveWhere(list, [&](const Buff& b) { return b.hash == hash; });
  }

  // Drops the buffs that ran out; permanent ones stay.
  template <class List>
  static void CleanupBuffs(List& list, double now) {
    RemoveWhere(list, [&](const Buff& b) { return b.BuffTimeRemaining(now) == 0.0f; });
  }

  // On death, only the buffs whose template remains after death stay. A buff whose template
  // is unknown is unusable and goes too.
  template <class List>
  static void RemoveOnDeath(List& list) {
    RemoveWhere(list, [](const Buff& b) {
      const auto* data = dynamic_cast<const BuffSkill*>(ScriptableSkill::Find(b.hash));
      return data == nullptr || !data->remainAfterDeath;
    });
  }

  // Any active buff freezes its holder.
  template <class List>
  static bool IsFreeze(const List& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto* data = dynamic_cast<const BuffSkill*>(ScriptableSkill::Find(list[i].hash));
      if (data != nullptr && data->freeze) return true;
    }
    return false;
  }

 private:
  template <class List, class Pred>
  static void RemoveWhere(List& list, Pred pred) {
    for (std::size_t i = list.size(); i-- > 0;) {
      if (pred(list[i])) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
};

}  // namespace tessera
