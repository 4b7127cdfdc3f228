/*
 * Keeps two maps by place number, the places standing in the world and the rentals on them, in
 * step with the store. Spawn fills both; Rent adds a rental, Expire removes the ended ones. Rent
 * and Buy work in one order: check, take a snapshot, change the players, settle, then update the
 * rental or the stall, or restore the snapshots. A rental's entry ids run parallel to the goods
 * its place shows, so the index a buyer sends leads to one stall entry in the store; Refresh
 * rebuilds both lists together.
 */
#include "server/economy/ServerMerchantPlaces.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/PlayerItemUser.hpp"
#include "server/MapPoint.hpp"
#include "server/ServerPlayer.hpp"
#include "server/economy/MarketConversions.hpp"
#include "server/economy/MarketSnapshot.hpp"
#include "server/economy/ServerMarket.hpp"
#include "server/economy/ServerStall.hpp"
#include "server/store/Settlement.hpp"
#include "server/store/Store.hpp"
#include "world/MerchantPlace.hpp"

namespace tessera {

namespace {

constexpr std::int64_t kSecondsPerHour = 3600;

// The entry's id is not part of an ItemMerchant, so callers collect the ids beside the entries in
// the same order.
ItemMerchant toEntry(const StoredStallEntry& e) {
  const ItemSlot slot = MarketConversions::ToSlot(e.item);
  return ItemMerchant{slot.item, slot.amount, e.gold, e.coins};
}

}  // namespace

// Places come first, because the second loop looks each rented place up through Place().
std::size_t ServerMerchantPlaces::Spawn(const std::vector<MapPoint>& objects) {
  Game& game = market_.game();
  for (const MapPoint& point : objects) {
    if (point.type != "MerchantPlace") continue;
    const std::int64_t index = point.integer("index", -1);
    // A missing index reads as -1 and is refused here. Of two objects with the same index the
    // first keeps it, since the number is the key of both maps and of the stored rentals.
    if (index < 0 || index > INT32_MAX || places_.count(static_cast<std::int32_t>(index)) != 0) {
      game.log().errorf("Stall place '{}' has no index of its own: left out", point.name);
      continue;
    }
    const Vector2 c = point.cell.center();
    GameObject* o = game.scene().Instantiate(MerchantPlace::kTemplate, Vector3(c.x, c.y, 0.0f));
    MerchantPlace* place = o != nullptr ? o->GetComponent<MerchantPlace>() : nullptr;
    if (place == nullptr) continue;
    o->setName(point.name);
    // Name and index are set before the network server gets the object, so it is spawned with them
    // in place.
    place->index.set(static_cast<std::int32_t>(index));
    NetworkServer::Of(game).Spawn(*o);
    places_[static_cast<std::int32_t>(index)] = Ref<MerchantPlace>(place);
  }
  // The rentals the store holds; one whose place the map no longer has just runs out.
  const std::int64_t now = market_.now();
  for (const MerchantPlaceStore::Rental& r : market_.store().merchantPlaces().list()) {
    MerchantPlace* place = Place(r.place);
    std::optional<CharacterRecord> renter = market_.store().characters().load(r.characterId);
    // Without a place or a renter's record there is nothing to show, so no rental is entered in
    // memory.
    if (place == nullptr || !renter) continue;
    Rental& rental = rentals_[r.place];
    rental.characterId = r.characterId;
    rental.ends = r.ends;
    std::vector<ItemMerchant> entries;
    for (const StoredStallEntry& e : renter->stall) {
      entries.push_back(toEntry(e));
      rental.entryIds.push_back(e.id);
    }
    // A rental that ended while the server was down shows 0 seconds left: with ends 1000 and now
    // 1600, the -600 becomes 0. It stays in rentals_ until Expire takes it out, and Buy refuses it
    // meanwhile.
    place->ChangeMerchantPlayer(static_cast<std::uint32_t>(r.characterId), renter->name, entries,
                                static_cast<double>(std::max<std::int64_t>(0, r.ends - now)));
  }
  return places_.size();
}

MerchantPlace* ServerMerchantPlaces::Place(std::int32_t index) const {
  auto it = places_.find(index);
  return it == places_.end() ? nullptr : it->second.get();
}

// Searches by renter, as the map is keyed by place. Rent refuses a second place to the same
// character, so the first match will do.
std::optional<std::int32_t> ServerMerchantPlaces::PlaceOf(std::int64_t characterId) const {
  for (const auto& [place, r] : rentals_) {
    if (r.characterId == characterId) return place;
  }
  return std::nullopt;
}

// For a renter online the lists in memory replace what the vectors held; from the store the
// entries are appended, so callers pass empty vectors. Reading the store may throw, which Refresh
// catches.
void ServerMerchantPlaces::StallOf(std::int64_t characterId, std::vector<ItemMerchant>& entries,
                                   std::vector<std::int64_t>& ids) const {
  if (ServerPlayer* p = market_.Online(characterId)) {
    entries = p->inventoryMerchant.items();
    ids = p->stallEntryIds;
    return;
  }
  for (const StoredStallEntry& e : market_.store().stalls().list(characterId)) {
    entries.push_back(toEntry(e));
    ids.push_back(e.id);
  }
}

// Does nothing for a character that rents no place, so callers need not check first. Call it after
// the stall has changed, as it copies the stall as it stands.
void ServerMerchantPlaces::Refresh(std::int64_t characterId) {
  const std::optional<std::int32_t> at = PlaceOf(characterId);
  MerchantPlace* place = at ? Place(*at) : nullptr;
  if (place == nullptr) return;
  std::vector<ItemMerchant> entries;
  std::vector<std::int64_t> ids;
  try {
    StallOf(characterId, entries, ids);
  } catch (const std::exception& e) {
    // Shown goods that cannot be read are not offered: a sale settles only against the store.
    market_.game().log().errorf("Reading the stall of character {} failed: {}", characterId, e.what());
  }
  // Goods and ids that do not pair up would let an index lead to the wrong entry, so the place
  // shows nothing instead. This also covers a read that broke off between an entry and its id.
  if (entries.size() != ids.size()) entries.clear(), ids.clear();
  place->ShowGoods(entries);
  // Replaced along with the goods shown: Buy uses one index for both lists.
  rentals_[*at].entryIds = std::move(ids);
}

// Charges the gems and records the rental in one settlement, so neither is written without the
// other. The place changes hands in the world only after that.
bool ServerMerchantPlaces::Rent(ServerPlayer& renter, std::int32_t index, std::int32_t hours) {
  if (!ServerMarket::Free(renter) || !renter.PassesRiskyThrottle()) return false;
  // The hours come from a client: bounded here, so the price can neither turn negative nor overflow.
  if (hours < MerchantPlace::kMinHours || hours > MerchantPlace::kMaxHours) return false;
  MerchantPlace* place = Place(index);
  // One renter to a place and one place to a renter. A rental that has ended still blocks the
  // place until Expire has removed it.
  if (place == nullptr || rentals_.count(index) != 0 || PlaceOf(renter.characterId())) return false;
  if (!market_.NearPlace(renter, index)) return false;
  // An empty stall cannot rent, and each entry needs its id, because the ids are copied into the
  // rental below.
  if (renter.inventoryMerchant.size() == 0 || renter.stallEntryIds.size() != renter.inventoryMerchant.size()) {
    return false;
  }
  const std::int64_t price = MerchantPlace::Rent(hours);
  if (renter.coins.get() < price) return false;

  // Taken before the gems are charged, so that Restore gives them back when settling fails.
  MarketSnapshot before(renter);
  renter.coins.set(renter.coins.get() - price);
  // Widened before multiplying; 3 hours make 10800 seconds.
  const std::int64_t seconds = static_cast<std::int64_t>(hours) * kSecondsPerHour;
  Settlement s;
  s.rentals.push_back({index, renter.characterId(), market_.now() + seconds});
  if (!market_.Settle({&renter}, s)) {
    before.Restore();
    return false;
  }
  Rental& r = rentals_[index];
  r.characterId = renter.characterId();
  // Read back from the settlement rather than from the clock again, so memory and store hold the
  // same end.
  r.ends = s.rentals.front().ends;
  r.entryIds = renter.stallEntryIds;
  place->ChangeMerchantPlayer(renter.id.get(), renter.nameShow.get(), renter.inventoryMerchant.items(),
                              static_cast<double>(seconds));
  return true;
}

// Sells an entry shown at a place. The index counts in the place's list, which is checked against
// the renter's own stall before anyone pays.
bool ServerMerchantPlaces::Buy(ServerPlayer& buyer, std::int32_t index, std::uint32_t renterId,
                               const MarketServerRules::SeenEntry& seen) {
  if (!ServerMarket::Free(buyer) || !buyer.PassesRiskyThrottle()) return false;
  // The request names the renter by a 32-bit id, so the 64-bit character id is narrowed for the
  // comparison. From here on the full id of the rental found is used.
  auto rented = std::find_if(rentals_.begin(), rentals_.end(), [&](const auto& r) {
    return static_cast<std::uint32_t>(r.second.characterId) == renterId;
  });
  if (rented == rentals_.end()) return false;
  const std::int32_t at = rented->first;
  // A copy, so the values checked here hold to the end even though Refresh replaces the entry ids
  // in the map.
  const Rental r = rented->second;
  MerchantPlace* place = Place(at);
  // The end is checked here too, since an ended rental stays in the map until the next Expire.
  if (place == nullptr || r.characterId == buyer.characterId() || r.ends <= market_.now()) return false;
  if (!market_.NearPlace(buyer, at)) return false;
  if (index < 0 || static_cast<std::size_t>(index) >= place->inventoryMerchant.size() ||
      static_cast<std::size_t>(index) >= r.entryIds.size()) {
    return false;
  }
  const ItemMerchant entry = place->inventoryMerchant[static_cast<std::size_t>(index)];
  const std::int64_t entryId = r.entryIds[static_cast<std::size_t>(index)];
  if (!ServerStall::Matches(entry, seen) || !ServerStall::CanPay(buyer, entry)) return false;
  if (!ServerStall::CanTake(buyer, entry.item, entry.amount)) return false;

  // An online renter holds the entry in its stall too: it must be the very entry shown.
  ServerPlayer* seller = market_.Online(r.characterId);
  std::size_t sellerIndex = 0;
  if (seller != nullptr) {
    // Found by id, not by the buyer's index, because the two lists may have drifted apart. With no
    // match sellerIndex equals the size of the id list, and the test below refuses it before it is
    // used.
    auto id = std::find(seller->stallEntryIds.begin(), seller->stallEntryIds.end(), entryId);
    sellerIndex = static_cast<std::size_t>(id - seller->stallEntryIds.begin());
    if (id == seller->stallEntryIds.end() || sellerIndex >= seller->inventoryMerchant.size() ||
        !(seller->inventoryMerchant[sellerIndex] == entry)) {
      // The place showed something the stall no longer holds; it is brought up to date so the next
      // buyer sees the real goods.
      Refresh(r.characterId);
      return false;
    }
  }

  MarketSnapshot buyerBefore(buyer);
  std::optional<MarketSnapshot> sellerBefore;
  ServerStall::Pay(buyer, entry);
  {
    // The block ends the PlayerItemUser before settling; one still alive could write its copy of
    // the inventory over what Restore puts back.
    PlayerItemUser user(buyer);
    user.InventoryAdd(entry.item, entry.amount);
    user.Commit();
  }
  Settlement s;
  // Names the entry by its store id, so the removal does not depend on positions in either list.
  s.stallTaken.push_back({r.characterId, entryId});
  bool settled = false;
  if (seller != nullptr) {
    // The snapshot must come before Receive, or Restore would leave the seller with the price.
    sellerBefore.emplace(*seller);
    ServerStall::Receive(*seller, entry);
    settled = market_.Settle({&buyer, seller}, s);
  } else {
    // The renter is away: the price waits in its delivery box, gold and gems whole.
    Settlement::NewDelivery proceeds;
    // Only the price travels, no item. The buyer alone is settled as a player, since the renter
    // has no record in the world to change.
    proceeds.characterId = r.characterId;
    proceeds.entry.gold = entry.gold;
    proceeds.entry.coins = entry.coins;
    s.deliveries.push_back(proceeds);
    settled = market_.Settle({&buyer}, s);
  }
  if (!settled) {
    buyerBefore.Restore();
    if (sellerBefore) sellerBefore->Restore();
    Refresh(r.characterId);  // sold elsewhere meanwhile: the place shows what is left
    return false;
  }
  // Only a settled sale leaves the stall in memory, and it does so before Refresh, which would
  // otherwise show the sold entry again. An absent renter has no such list; Refresh then reads the
  // store.
  if (seller != nullptr) ServerStall::Drop(*seller, sellerIndex);
  Refresh(r.characterId);
  return true;
}

// The store decides which rentals have ended and memory follows. The count includes rentals whose
// place is not on the map, for which there is nothing to release.
int ServerMerchantPlaces::Expire(std::int64_t unixNow) {
  int freed = 0;
  for (const MerchantPlaceStore::Rental& r : market_.store().merchantPlaces().expire(unixNow)) {
    rentals_.erase(r.place);
    if (MerchantPlace* place = Place(r.place)) place->Release();
    ++freed;
  }
  return freed;
}

}  // namespace tessera
