/*
 * Turns live players into records and hands them to the store together with the rest of a
 * settlement. A single commit takes the same path as an exchange between several players, so
 * refusals and exceptions end the same way: logged and returned as false.
 */
#include "server/CharacterCommits.hpp"

#include <exception>
#include <vector>

#include "engine/Game.hpp"
#include "server/ServerPlayer.hpp"
#include "server/store/Store.hpp"

namespace tessera {

CharacterCommits::CharacterCommits(Game& game, Store& store, Clock now)
    : game_(game), store_(store), now_(std::move(now)) {}

CharacterCommits* CharacterCommits::of(Game& game) { return game.findService<CharacterCommits>(); }

bool CharacterCommits::commit(ServerPlayer& player) { return settle({&player}); }

bool CharacterCommits::settle(std::initializer_list<ServerPlayer*> players, Settlement& settlement) {
  return settle(std::vector<ServerPlayer*>(players), settlement);
}

bool CharacterCommits::settle(const std::vector<ServerPlayer*>& players, Settlement& settlement) {
  std::vector<CharacterRecord> records;
  records.reserve(players.size());
  for (ServerPlayer* p : players) {
    // Null players are skipped, so the log counts only the records really handed over.
    if (p != nullptr) records.push_back(p->record());
  }
  // The addresses are taken in a second loop, once the vector has its final size; growth would
  // move the records and leave the pointers dangling.
  for (CharacterRecord& r : records) settlement.characters.push_back(&r);
  bool settled = false;
  try {
    settled = store_.settle(settlement, now_());
    if (!settled) game_.log().errorf("A commit of {} characters was refused by the store", records.size());
  } catch (const std::exception& e) {
    game_.log().errorf("A commit of {} characters failed: {}", records.size(), e.what());
  }
  // Cuts off only what was appended above, after success, refusal and exception alike. With one
  // entry from the caller and two players the list goes from 3 back to 1, which relies on the
  // store leaving its length alone.
  settlement.characters.resize(settlement.characters.size() - records.size());  // they die with this call
  return settled;
}

bool CharacterCommits::receiptCredited(std::string_view transactionId) {
  try {
    return store_.receiptCredited(transactionId);
  } catch (const std::exception& e) {
    game_.log().errorf("Looking up a store transaction failed: {}", e.what());
    return false;
  }
}

}  // namespace tessera
