#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "server/store/CharacterRecord.hpp"

namespace tessera {

class SqlConnection;
class SqlRows;

// Characters. A whole save writes a character in one transaction: a save that fails or is cut
// off by a crash leaves the previous save in place, never a mix of two. What a character owns
// (items, gold, gems, bank) is written whole when it changes (logout, pick-up, settlement); the
// periodic save writes only what moves all the time (place, class, levels, experience,
// cooldowns), so a periodic save can never bring back gold a settlement has already moved.
class CharacterStore {
 public:
  static constexpr std::size_t kNameMaxLength = 16;
  static constexpr std::size_t kMaxSlots = 1024;
  static constexpr std::size_t kMaxCooldowns = 256;
  static constexpr std::size_t kMaxVisuals = 256;
  static constexpr std::size_t kMaxVisualNameLength = 64;
  static constexpr std::size_t kMaxTitles = 64;
  static constexpr std::size_t kMaxTitleLength = 64;

  explicit CharacterStore(SqlConnection& db) : db_(db) {}

  // At most 16 characters of letters, digits and underscore.
  static bool IsAllowedName(std::string_view name);
  // Whether the record can be stored and read back exactly.
  static bool WithinLimits(const CharacterRecord& record);

  // Empty when the name is not allowed or taken (in any mix of cases), or the account does not exist.
  std::optional<CharacterRecord> create(std::int64_t accountId, std::string_view name, std::int64_t now);
  // The whole character. False when its character does not exist or the record breaks a limit;
  // the stored character is then unchanged. Sets record.saved.
  bool save(CharacterRecord& record, std::int64_t now);
  // Saves many whole characters in one transaction (one disk sync): a record that breaks a
  // limit or whose character is gone is skipped, the others are saved; returns how many were.
  int saveMany(const std::vector<CharacterRecord*>& records, std::int64_t now);
  // The periodic save of everyone online: place, class, levels, experience and cooldowns only,
  // in one transaction, skipping as saveMany does.
  int saveProgress(const std::vector<CharacterRecord*>& records, std::int64_t now);
  // The periodic save of a snapshot taken at `takenAt`, written while the game goes on (a worker
  // with its own store): as saveProgress, except that a character stored at or after `takenAt`
  // was written whole since the snapshot and keeps that newer save. The check and the write are
  // one statement, so a whole write racing with this one is never overwritten by older data.
  int saveSnapshot(const std::vector<CharacterRecord*>& records, std::int64_t takenAt);
  // The whole character inside a transaction the caller holds (a settlement); false, with
  // nothing written, when the character is gone or the record breaks a limit.
  bool write(const CharacterRecord& record, std::int64_t now);

  // A new name inside the caller's transaction; false when it is not allowed, or another
  // character holds it in any mix of cases.
  bool rename(std::int64_t id, std::string_view name);

  std::optional<CharacterRecord> load(std::int64_t id);
  std::optional<CharacterRecord> loadByName(std::string_view name);
  std::vector<std::int64_t> listForAccount(std::int64_t accountId);
  bool remove(std::int64_t id);

 private:
  enum class SaveKind { Whole, Progress, Snapshot };
  int saveEach(const std::vector<CharacterRecord*>& records, std::int64_t now, SaveKind kind);
  bool exists(std::int64_t id);
  void writeMain(const CharacterRecord& record);
  void writePlace(const CharacterRecord& record);
  // writePlace unless the stored character was saved at or after record.saved; false then.
  bool writePlaceIfOlder(const CharacterRecord& record);
  void writeProgress(const CharacterRecord& record);
  void writeItems(const CharacterRecord& record);
  void writeCooldowns(const CharacterRecord& record);
  void writeLooks(const CharacterRecord& record);
  void writeTitles(const CharacterRecord& record);
  void loadTitles(CharacterRecord& record);
  void loadProgress(CharacterRecord& record);
  void loadItems(CharacterRecord& record);
  void loadCooldowns(CharacterRecord& record);
  void loadDeliveries(CharacterRecord& record);
  void loadLooks(CharacterRecord& record);

  SqlConnection& db_;
};

}  // namespace tessera
