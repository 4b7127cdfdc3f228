#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "server/CharacterRecord.hpp"

namespace tessera {

class Database;
class Statement;

// Characters, each saved whole in one transaction: a save that fails or is cut off by a crash
// leaves the previous save in place, never a mix of two.
class CharacterStore {
 public:
  static constexpr std::size_t kNameMaxLength = 16;
  static constexpr std::size_t kMaxSlots = 1024;
  static constexpr std::size_t kMaxCooldowns = 256;
  static constexpr std::size_t kMaxVisuals = 256;
  static constexpr std::size_t kMaxVisualNameLength = 64;

  explicit CharacterStore(Database& db) : db_(db) {}

  // At most 16 characters of letters, digits and underscore.
  static bool IsAllowedName(std::string_view name);

  // Empty when the name is not allowed or taken, or the account does not exist.
  std::optional<CharacterRecord> create(std::int64_t accountId, std::string_view name, std::int64_t now);
  // False when the record's character does not exist or the record breaks a limit; the stored
  // character is then unchanged. Sets record.saved.
  bool save(CharacterRecord& record, std::int64_t now);
  // Saves many characters in one transaction, the periodic save of everyone online: one commit
  // (one disk sync) instead of one per character. A record that breaks a limit or whose
  // character is gone is skipped, the others are saved; returns how many were saved.
  int saveMany(const std::vector<CharacterRecord*>& records, std::int64_t now);
  std::optional<CharacterRecord> load(std::int64_t id);
  std::optional<CharacterRecord> loadByName(std::string_view name);
  std::vector<std::int64_t> listForAccount(std::int64_t accountId);
  bool remove(std::int64_t id);

 private:
  static bool withinLimits(const CharacterRecord& record);
  bool exists(std::int64_t id);
  void write(const CharacterRecord& record, std::int64_t now);
  void saveMain(const CharacterRecord& record);
  void saveProgress(const CharacterRecord& record);
  void saveItems(const CharacterRecord& record);
  void saveCooldowns(const CharacterRecord& record);
  void saveLooks(const CharacterRecord& record);
  void loadProgress(CharacterRecord& record);
  void loadItems(CharacterRecord& record);
  void loadCooldowns(CharacterRecord& record);
  void loadLooks(CharacterRecord& record);

  Database& db_;
};

}  // namespace tessera
