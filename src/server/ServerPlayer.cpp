/*
 * Runs a player character on the server, from stored record to live synced fields and back. load
 * copies a CharacterRecord into those fields and keeps it as record_; record() starts from that
 * copy, writes the live values over it and stores the result as the new record_, so data without a
 * live field, such as hues, survives. Client commands arrive in the HandleCmd methods, which check
 * them and either act at once or leave a wish in pendingGoal_ or cmdEvents. UpdateServer picks
 * these wishes up on its next run, advances death, recovery, sprint and walking, and returns the
 * name of the next state.
 */
#include "server/ServerPlayer.hpp"

#include "world/Npc.hpp"
#include "server/social/PartyRewards.hpp"

#include <algorithm>
#include <cmath>

#include "data/BuffStats.hpp"
#include "data/EntityStats.hpp"
#include "data/ExperienceRules.hpp"
#include "data/PlayerStats.hpp"
#include "data/ScriptableItem.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Game.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "data/SaturatingMath.hpp"
#include "economy/PlayerBank.hpp"
#include "player/PlayerItemUser.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "economy/EconomyRegistry.hpp"
#include "economy/EconomyServerRules.hpp"
#include "server/ServerCombat.hpp"
#include "server/economy/ServerEconomy.hpp"
#include "server/ServerInventory.hpp"
#include "data/EquipmentItem.hpp"
#include "data/PlayerClass.hpp"
#include "engine/StableHash.hpp"
#include "server/SkillEffects.hpp"
#include "server/WorldMap.hpp"
#include "server/store/CharacterStore.hpp"
#include "world/ItemDrop.hpp"
#include "world/ProjectileSkillEffect.hpp"
#include "world/MovementManager.hpp"
#include "world/WorldTile.hpp"

namespace tessera {

namespace {

// The row is the class index. ensureSkills lays the rows out one after another, so a skill sits at
// class * 3 + column: "Mage1" is row 2, column 0, index 6. Reordering names moves skills to other
// indexes.
constexpr const char* kClassSkills[kClassCount][3] = {
    {"Warrior1", "Warrior2", "Warrior3"},
    {"Hunter1", "Hunter", "Hunter3"},
    {"Mage1", "Mage2", "Mage3"},
    {"Priest1", "Priest2", "Priest3"},
};

// Points sent by a client need this before a range check: a comparison with NaN is false, so
// "distance > limit" alone would let a NaN point through.
bool finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Mirror of toStored. A field has to be copied in both functions, or it is lost between a save and
// the next load.
ItemSlot toSlot(const StoredItemSlot& s) {
  ItemSlot slot;
  slot.item.hash = s.itemHash;
  slot.item.level = s.level;
  slot.item.rarety = s.rarity;
  slot.item.linked = s.linked ? 1 : 0;
  slot.item.classAttribution = s.classAttribution;
  slot.item.sellPrice = s.sellPrice;
  slot.amount = s.amount;
  return slot;
}

StoredItemSlot toStored(const ItemSlot& slot) {
  return {slot.item.hash, slot.amount, slot.item.level, slot.item.rarety, slot.item.linked != 0,
          slot.item.classAttribution, slot.item.sellPrice};
}

}  // namespace

// The order matters: record_ and the class come before applyClassLevel, and equipment before the
// starter kit fills its gaps. Health and mana are set near the end, when level and gear are in
// place, and always start full whatever they were at the save.
void ServerPlayer::load(const CharacterRecord& record, Vector2 fallbackPosition) {
  record_ = record;
  id.set(static_cast<std::uint32_t>(record.id));
  nameShow.set(record.name);
  title.set(record.titles.empty() ? std::string() : record.titles.back());
  account = std::to_string(record.accountId);
  // The class indexes arrays such as record_.classLevels, so a stored value outside the range
  // becomes class 0.
  currentClass.set(record.currentClass < kClassCount ? record.currentClass : 0);
  setGold(record.gold);
  coins.set(record.coins);
  inventory.Clear();
  for (const StoredItemSlot& s : record.inventory) inventory.Add(toSlot(s));
  equipment.Clear();
  for (const StoredItemSlot& s : record.equipment) equipment.Add(toSlot(s));
  // All three conditions are needed: a character that was saved after giving everything away has
  // saved != 0 and doesn't receive the starter kit again.
  const bool newCharacter = record.equipment.empty() && record.inventory.empty() && record.saved == 0;
  giveStarterKit(newCharacter);
  loadLooks(record, newCharacter);
  if (PlayerSyncToOwner* owner = syncToOwner()) {
    owner->experienceSkillList.Clear();
    for (const StoredExperience& e : record.experience) owner->experienceSkillList.Add(Experience{e.level, e.experience});
    owner->spellExtra.Clear();
    for (std::uint8_t learned : record.spellExtra) owner->spellExtra.Add(learned);
    owner->stamina.set(kMaxStamina);
    owner->inventoryBank.Clear();
    for (const StoredItemSlot& b : record.bank) owner->inventoryBank.Add(toSlot(b));
    owner->inventoryBankSize.set(record.bankSize);
    owner->goldBank.set(record.goldBank);
    owner->itemDelivery.Clear();
    for (const StoredDelivery& d : record.deliveries) {
      owner->itemDelivery.Add(ItemDelivery{toSlot(d.item), d.gold, d.coins, d.id});
    }
    // The bank holds exactly its size in slots.
    PlayerBank(*this).EnsureSize();
  }
  inventoryMerchantSize.set(record.stallSize);
  inventoryMerchant.Clear();
  stallEntryIds.clear();
  // stallEntryIds runs parallel to inventoryMerchant: the id at index i belongs to the offer at
  // index i, so both lists must be changed together.
  for (const StoredStallEntry& e : record.stall) {
    inventoryMerchant.Add(ItemMerchant{toSlot(e.item).item, e.item.amount, e.gold, e.coins});
    stallEntryIds.push_back(e.id);
  }
  // A cooldown waits out what was left of it when the character was saved.
  itemCooldowns.Clear();
  const double now = game().clock().unscaledTime();
  // The record holds seconds left, the live list holds end times on the server clock. With 12 s
  // left and a clock of 100 the entry ends at 112; record() at 105 writes 7 again. An absolute end
  // time would mean nothing after a restart.
  for (const StoredCooldown& c : record.itemCooldowns) {
    if (c.remaining > 0.0) itemCooldowns.Add(c.skillHash, now + c.remaining);
  }
  brew_ = ExperienceBrew::Load(record.xpBoost, now);
  applyClassLevel();
  CharacterEconomy::Load(*this, record, CharacterEconomy::UnixNow());
  Vector2 at{record.positionX, record.positionY};
  // The stored position counts only if the character was saved before and both coordinates are
  // finite. A cell that is no longer walkable on the map also sends the character to the fallback,
  // and the final position is the centre of the cell.
  bool stored = record.saved != 0 && finite(at);
  ServerWorld* world = ServerWorld::of(game());
  Cell cell = Cell::Of(stored ? at : fallbackPosition);
  if (world != nullptr && !world->map().isWalkable(cell)) cell = Cell::Of(fallbackPosition);
  Vector2 c = cell.center();
  transform().setPosition(Vector3(c.x, c.y, 0.0f));
  ensureSkills();
  setHealth(healthMax());
  setMana(manaMax());
  setSpeed(walkSpeed());
}

// Every slot of the layout exists; a new character gets the small bag, whose room is the inventory.
void ServerPlayer::giveStarterKit(bool newCharacter) {
  while (equipment.size() < equipmentInfo.size()) equipment.Add(ItemSlot{});
  // The bag has to be worn before the inventory is padded below, because inventorySize() depends
  // on it. The starter items come last, when the empty slots they go into exist.
  if (newCharacter) {
    for (std::size_t i = 0; i < equipmentInfo.size(); ++i) {
      const ScriptableItem* bag = ScriptableItem::Find(std::string_view(kStarterBag));
      if (equipmentInfo[i].requiredCategory == "Bag" && bag != nullptr) equipment.Set(i, ItemSlot(Item(*bag), 1));
    }
  }
  PlayerItemUser user(*this);
  while (user.inventoryCount() < user.inventorySize()) user.AppendInventorySlot(ItemSlot{});
  if (newCharacter) {
    giveStarterWeapons(user);
    // A name that no item has is skipped, so one missing entry doesn't stop the rest of the kit.
    for (const auto& [name, amount] : StarterItems()) {
      const ScriptableItem* data = ScriptableItem::Find(std::string_view(name));
      if (data == nullptr) continue;
      Item copy(*data);
      // A weapon is made for the class that fights with it.
      for (std::uint8_t c = 0; c < kClassCount; ++c) {
        const auto* piece = dynamic_cast<const EquipmentItem*>(data);
        if (piece != nullptr && piece->category == WeaponCategory(c)) copy.classAttribution = c;
      }
      user.InventoryAdd(copy, amount);
    }
  }
  user.Commit();
}

const std::vector<std::pair<const char*, std::int32_t>>& ServerPlayer::StarterItems() {
  static const std::vector<std::pair<const char*, std::int32_t>> items = {
      {"Sword1", 1}, {"Bow1", 1}, {"Wand1", 1}, {"Mace1", 1}, {"Potion1", 10}, {"PotionMana1", 5}};
  return items;
}

// The table of pointers is indexed by colour part, then class, while record.colors is indexed by
// class, then part. The swapped indexes in the loop are intended, and storeLooks uses the same
// swap to write the values back.
void ServerPlayer::loadLooks(const CharacterRecord& record, bool newCharacter) {
  SyncVar<std::uint8_t>* colours[3][kClassCount] = {
      {&color1Warrior, &color1Hunter, &color1Mage, &color1Priest},
      {&color2Warrior, &color2Hunter, &color2Mage, &color2Priest},
      {&color3Warrior, &color3Hunter, &color3Mage, &color3Priest}};
  for (int c = 0; c < kClassCount; ++c) {
    for (int w = 0; w < 3; ++w) colours[w][c]->set(record.colors[static_cast<std::size_t>(c)][static_cast<std::size_t>(w)]);
  }
  visualEquipment.Clear();
  std::vector<std::int32_t> worn = record.visualsWorn;
  if (newCharacter) {
    for (const char* name : {"HeadBody1", "Warrior1", "Hunter1", "Mage1", "Priest1"}) worn.push_back(GetStableHashCode(name));
  }
  // A hash that no longer names an item is left out. As storeLooks rebuilds visualsWorn from
  // visualEquipment, it is gone from the record after the next save too.
  for (std::int32_t hash : worn) {
    if (const ScriptableItem* data = ScriptableItem::Find(hash)) visualEquipment.Add(ItemVisual{Item(*data)});
  }
  if (PlayerSyncToOwner* owner = syncToOwner()) {
    owner->bankVisuals.Clear();
    for (const std::string& name : record.visualsOwned) owner->bankVisuals.Add(name);
  }
}

void ServerPlayer::storeLooks(CharacterRecord& r) const {
  const SyncVar<std::uint8_t>* colours[3][kClassCount] = {
      {&color1Warrior, &color1Hunter, &color1Mage, &color1Priest},
      {&color2Warrior, &color2Hunter, &color2Mage, &color2Priest},
      {&color3Warrior, &color3Hunter, &color3Mage, &color3Priest}};
  for (int c = 0; c < kClassCount; ++c) {
    for (int w = 0; w < 3; ++w) r.colors[static_cast<std::size_t>(c)][static_cast<std::size_t>(w)] = colours[w][c]->get();
  }
  r.visualsWorn.clear();
  for (const ItemVisual& v : visualEquipment) r.visualsWorn.push_back(v.item.hash);
  r.visualsOwned.clear();
  if (PlayerSyncToOwner* owner = syncToOwner()) {
    for (const std::string& name : owner->bankVisuals) r.visualsOwned.push_back(name);
  }
}

// Returns true only when the value really changed; a part outside 0 to 2 or an equal value gives
// false. The hue is kept in record_ alone and reaches the store because record() starts from a
// copy of it.
bool ServerPlayer::SetHue(int part, std::int32_t value) {
  if (part < 0 || part >= 3 || record_.hues[static_cast<std::size_t>(part)] == value) return false;
  record_.hues[static_cast<std::size_t>(part)] = value;
  return true;
}

std::optional<bool> ServerPlayer::UseServerItem(const UsableItem& item, int index) {
  return ServerInventory(*this).UseServerItem(item, index);
}

// Runs the commitNow callback if one is set, and does nothing otherwise. The item handlers below
// call it only after ServerInventory reports success, so a refused request triggers no commit.
void ServerPlayer::InventoryChanged() {
  if (commitNow) commitNow(*this);
}

void ServerPlayer::HandleCmdDropItemFromInventory(std::int32_t index, std::int32_t amount) {
  if (ServerInventory(*this).DropFromInventory(index, amount)) InventoryChanged();
}
void ServerPlayer::HandleCmdDropItemFromEquipment(std::int32_t equipmentIndex) {
  if (ServerInventory(*this).DropFromEquipment(equipmentIndex)) InventoryChanged();
}
void ServerPlayer::HandleCmdUnlockItem(std::int32_t index) {
  if (ServerInventory(*this).Unlock(index)) InventoryChanged();
}
void ServerPlayer::HandleCmdReceiptFromTransaction(std::string receipt) {
  if (EconomyServerRules* rules = EconomyRegistry::of(game()).rules) rules->ReceiptFromTransaction(*this, receipt);
}

void ServerPlayer::HandleCmdMsgDeleteItems() { ServerInventory(*this).DeleteGroundItems(); }
void ServerPlayer::HandleCmdUpdateColor(std::uint8_t which, std::uint8_t paletteIndex) {
  if (ServerInventory(*this).UpdateColor(which, paletteIndex)) InventoryChanged();
}
void ServerPlayer::HandleCmdUpdateHue(std::string category, std::int32_t value) {
  if (ServerInventory(*this).UpdateHue(category, value)) InventoryChanged();
}
void ServerPlayer::HandleCmdEquipOfBuyVisual(std::string name) {
  if (ServerInventory(*this).EquipOrBuyVisual(name)) InventoryChanged();
}

// A practice weapon for every class, worn where the layout has a place for it (else in the bag),
// and arrows for the bow.
void ServerPlayer::giveStarterWeapons(PlayerItemUser& user) {
  static constexpr const char* kPractice[kClassCount] = {"SwordPractice", "BowPractice", "WandPractice", "MacePractice"};
  for (int cls = 0; cls < kClassCount; ++cls) {
    const ScriptableItem* weapon = ScriptableItem::Find(std::string_view(kPractice[cls]));
    if (weapon == nullptr) continue;
    Item copy(*weapon);
    copy.classAttribution = static_cast<std::uint8_t>(cls);
    bool worn = false;
    // Stops at the first empty slot that takes this class's weapon category. A negative
    // classAttribution on the slot means any class may use it. If no slot fits, the weapon goes
    // into the bag after the loop.
    for (std::size_t i = 0; i < equipmentInfo.size() && !worn; ++i) {
      const EquipmentSlotInfo& slot = equipmentInfo[i];
      bool fits = slot.requiredCategory == WeaponCategory(cls) && (slot.classAttribution < 0 || slot.classAttribution == cls);
      if (fits && equipment[i].amount <= 0) {
        equipment.Set(i, ItemSlot(copy, 1));
        worn = true;
      }
    }
    if (!worn) user.InventoryAdd(copy, 1);
  }
  if (const ScriptableItem* arrow = ScriptableItem::Find(std::string_view("Arrow"))) user.InventoryAdd(Item(*arrow), kStarterArrows);
}

// The live level is that of the active class; the levels of the others wait in
// record_.classLevels. A class never played may be stored as 0 and starts at 1.
void ServerPlayer::applyClassLevel() {
  std::uint8_t cls = currentClass.get();
  setLevel(std::max(1, record_.classLevels[cls]));
}

// Not a plain read: the result also replaces record_, so the next call builds on it. Starting from
// the old record keeps what isn't written here, such as the levels of the inactive classes, the
// titles and the return point.
CharacterRecord ServerPlayer::record() {
  CharacterRecord r = record_;
  r.currentClass = currentClass.get();
  r.classLevels[currentClass.get()] = level();
  r.gold = gold();
  r.coins = coins.get();
  r.inventory.clear();
  for (const ItemSlot& s : inventory) r.inventory.push_back(toStored(s));
  r.equipment.clear();
  for (const ItemSlot& s : equipment) r.equipment.push_back(toStored(s));
  storeLooks(r);
  CharacterEconomy::Store(*this, r, CharacterEconomy::UnixNow());
  r.itemCooldowns.clear();
  const double now = game().clock().unscaledTime();
  for (const auto& [category, end] : itemCooldowns.items()) {
    // Cooldowns that have run out are dropped, and once kMaxCooldowns entries are in the record
    // the remaining ones are left out.
    if (end - now > 0.0 && r.itemCooldowns.size() < CharacterStore::kMaxCooldowns) r.itemCooldowns.push_back({category, end - now});
  }
  r.xpBoost = brew_.Store(now);
  if (PlayerSyncToOwner* owner = syncToOwner()) {
    // Copies as many tracks as both sides have. Record entries beyond the live list keep their
    // earlier values instead of being cleared.
    for (std::size_t i = 0; i < r.experience.size() && i < owner->experienceSkillList.size(); ++i) {
      const Experience& e = owner->experienceSkillList[i];
      r.experience[i] = {e.level, e.experience};
    }
    for (std::size_t c = 0; c < r.spellExtra.size() && c < owner->spellExtra.size(); ++c) {
      r.spellExtra[c] = owner->spellExtra[c] != 0 ? 1 : 0;
    }
    r.bank.clear();
    for (const ItemSlot& b : owner->inventoryBank) r.bank.push_back(toStored(b));
    r.bankSize = owner->inventoryBankSize.get();
    r.goldBank = owner->goldBank.get();
  }
  r.stallSize = inventoryMerchantSize.get();
  // A character saved while dead or in a place it may not stay comes back at its start point.
  Vector2 p = position2D();
  // When this is false, positionX and positionY keep the values already in record_, which is the
  // last place that passed this check or the one that was loaded.
  bool keep = health() > 0 && !inCantSaveHereArea();
  if (keep) {
    r.positionX = p.x;
    r.positionY = p.y;
  }
  record_ = r;
  return r;
}

// A complete list is left untouched, so a second call doesn't reset skills in use. A name without
// data still gets an empty Skill, which keeps the skills after it at their fixed indexes.
void ServerPlayer::ensureSkills() {
  if (skills.size() >= 3u * kClassCount) return;
  skills.Clear();
  for (const auto& names : kClassSkills) {
    for (const char* name : names) {
      const ScriptableSkill* data = ScriptableSkill::Find(name);
      skills.Add(data != nullptr ? Skill::From(*data) : Skill{});
    }
  }
}

void ServerPlayer::Start() {
  Player::Start();
  if (!onServer()) return;
  if (ServerWorld* world = ServerWorld::of(game())) world->place(*this, ServerWorld::cellOf(*this));
}

// One timer is shared by class change, PvP timer and PvP mode, so using one delays the others.
// Passing the check starts the next wait at once; callers therefore test it last, so that a
// request refused for another reason costs no wait.
bool ServerPlayer::PassesRiskyThrottle() {
  double now = networkTime();
  if (now < nextRiskyActionTime.get()) return false;
  nextRiskyActionTime.set(now + kRiskyActionSeconds);
  return true;
}

void ServerPlayer::HandleCmdPlayerInit() {
  if (currentWorldTile != nullptr) SetZoneFlags(currentWorldTile->flags);
  TargetPvpTimer(pvpTimer());
}

// Only notes the goal; the path search waits for walkToPending in the next update. Several taps
// between two updates thus cost one search, and the last valid one wins.
void ServerPlayer::HandleCmdSetNewDestination(Vector2 point) {
  if (health() <= 0 || !finite(point) || isFreeze()) return;
  ServerWorld* world = ServerWorld::of(game());
  if (world == nullptr) return;
  Cell goal = Cell::Of(point);
  Cell here = ServerWorld::cellOf(*this);
  if (goal.distance(here) > kMaxPathCells || !world->map().isWalkable(goal)) return;
  pendingGoal_ = goal;
}

// The base method decides whether the target is accepted. Comparing target() with the requested
// entity makes sure the player walks only to an NPC that was really selected.
void ServerPlayer::HandleCmdSetTarget(Entity* entity) {
  Player::HandleCmdSetTarget(entity);
  Entity* t = target();
  if (t != nullptr && t == entity && t->isNpc() && health() > 0 && !isFreeze()) walkNextTo(*t);
}

// Searches a path to the NPC's own cell, then drops that cell: a path A, B, NPC becomes A, B. If
// the NPC's cell was the only one, nothing is left and the player stays where it is.
void ServerPlayer::walkNextTo(const Entity& npc) {
  ServerWorld* world = ServerWorld::of(game());
  if (world == nullptr || Npc::InReach(position2D(), npc.position2D())) return;
  const Cell goal = ServerWorld::cellOf(npc);
  if (goal.distance(ServerWorld::cellOf(*this)) > kMaxPathCells) return;
  std::vector<Cell> path = world->pathFor(*this, goal, true);
  if (path.empty()) return;
  path.pop_back();  // the NPC stands on the last cell; the one before is next to it
  pendingGoal_.reset();  // the tap on the NPC is the latest wish
  lastPath = path;
  if (!path.empty()) walker_.start(*this, std::move(path));
}

// The goal is cleared before the search, so an unreachable one is tried once and not again on
// every update.
void ServerPlayer::walkToPending() {
  ServerWorld* world = ServerWorld::of(game());
  if (!pendingGoal_ || world == nullptr) return;
  Cell goal = *pendingGoal_;
  pendingGoal_.reset();
  lastPath = world->pathFor(*this, goal, false);
  if (!lastPath.empty()) walker_.start(*this, lastPath);
}

void ServerPlayer::HandleCmdSetPosSelect(Vector2 position) {
  if (!finite(position)) return;
  if (Vector2::Distance(position, position2D()) > static_cast<float>(kMaxPathCells)) return;
  chosenPoint_ = position;
  chosenAt_ = networkTime();
  TargetSetIndicatorViaPosition(position);
}

// A chosen point is valid for kPointSeconds after it was set. Later, ApplySkill gets no point
// instead of an old one.
std::optional<Vector2> ServerPlayer::chosenPoint() const {
  if (!chosenPoint_ || networkTime() > chosenAt_ + SkillEffects::kPointSeconds) return std::nullopt;
  return chosenPoint_;
}

// The whole stamina cost is paid up front, and a sprint can't be extended while it runs.
// updateSprint ends it once sprintEnd_ is reached.
void ServerPlayer::HandleCmdSprint() {
  if (health() <= 0 || inSprint.get()) return;
  PlayerSyncToOwner* owner = syncToOwner();
  if (owner == nullptr || owner->stamina.get() < countStamina) return;
  owner->stamina.set(owner->stamina.get() - countStamina);
  sprintEnd_ = networkTime() + kSprintSeconds;
  inSprint.set(true);
  setSpeed(walkSpeed() * kSprintFactor);
}

void ServerPlayer::updateSprint(double now) {
  if (inSprint.get() && now >= sprintEnd_) {
    inSprint.set(false);
  }
  // The wanted speed is worked out on every update, so a change of gear or a buff takes effect
  // during a walk or sprint. It is set only when it differs from the current speed.
  float wanted = inSprint.get() ? walkSpeed() * kSprintFactor : walkSpeed();
  if (speed() != wanted) setSpeed(wanted);
}

// The client only names an object, so the server checks everything again: that it is a drop, not
// yet looted, within pickupRange and free to take. An owner of 0 means anyone may pick it up;
// otherwise it must match the player's netId.
void ServerPlayer::HandleCmdItemPickup(NetworkIdentity* item) {
  if (item == nullptr || health() <= 0) return;
  ItemDrop* drop = item->gameObject().GetComponent<ItemDrop>();
  if (drop == nullptr || drop->alreadyLooted || drop->data == nullptr) return;
  if (Vector2::Distance(drop->dropPosition(), position2D()) > pickupRange) return;
  NetworkIdentity* self = GetComponent<NetworkIdentity>();
  std::uint32_t owner = drop->playerAttribution();
  if (owner != 0 && (self == nullptr || owner != self->netId())) return;
  std::int32_t amount = std::max(1, drop->amount());
  if (drop->data->name() == "Gold") {
    // ShareGold returns this player's part of the pile, and only that part is added and shown. The
    // saturating sum stops at the limit instead of wrapping around.
    const std::int64_t mine = PartyRewards::ShareGold(*this, amount);
    setGold(SaturatingMath::Add(gold(), mine));
    TargetCoinsSound();
    TargetPopupUp(250, 210, 60, "+" + std::to_string(mine) + " gold");
  } else {
    Item copy(*drop->data);
    copy.level = drop->level;
    copy.rarety = drop->rarety;
    copy.linked = drop->linked;
    copy.classAttribution = drop->classAttribution();
    copy.UpdateSellPrice();
    PlayerItemUser user(*this);
    if (!user.InventoryAdd(copy, amount)) {
      TargetSoftPopup(255, 80, 80, "Inventory full");
      return;  // the drop stays for later
    }
    user.Commit();
    TargetLootSound();
    TargetPopupUp(255, 255, 255, "+" + (amount > 1 ? std::to_string(amount) + " " : std::string()) + drop->data->itemName);
  }
  // Set only after the gold or item was handed over. A further request that still finds this
  // object is turned away by the flag.
  drop->alreadyLooted = true;
  NetworkServer::Of(game()).Destroy(drop->gameObject());
  // What was picked up is the player's from now on, crash or not.
  InventoryChanged();
}

void ServerPlayer::HandleCmdSetClass(std::uint8_t chooseClass) {
  if (chooseClass >= kClassCount || chooseClass == currentClass.get() || health() <= 0) return;
  // No switching in the middle of a fight (a player never hit has no combat time).
  if ((lastCombatTime() > 0.0 && InCombatTimer()) || !PassesRiskyThrottle()) return;
  // The level of the old class must be stored before currentClass changes, or it would land under
  // the new one. A Warrior at 12 turning into a Hunter stored as 0 leaves classLevels[0] = 12 and
  // continues at level 1.
  record_.classLevels[currentClass.get()] = level();
  currentClass.set(chooseClass);
  applyClassLevel();
  // Health is only cut down to the new maximum, never refilled, so switching class is no way to
  // heal.
  setHealth(std::min(health(), healthMax()));
  setTarget(nullptr);
}

// Turns the player's PvP timer on (60 s, told to its client); not inside a village.
void ServerPlayer::HandleCmdActivePvp() {
  if (health() <= 0 || inVillageArea() || !PassesRiskyThrottle()) return;
  ResetPvpTimer();
}

// The PvP mode: 0 peaceful, 1 fights back at anyone who may be attacked.
void ServerPlayer::HandleCmdChangePvpState() {
  if (health() <= 0 || !PassesRiskyThrottle()) return;
  if (PlayerSyncToOwner* owner = syncToOwner()) owner->pvpState.set(owner->pvpState.get() == 0 ? 1 : 0);
}

// Coming back on the spot costs gold by level and gives back half the health; a player who
// cannot pay is told so and may still respawn for free.
void ServerPlayer::HandleCmdRevive() {
  // The price is paid here, but health returns in UpdateServer, which looks for the "Revive" event
  // while the state is DEAD.
  if (health() > 0 || state() != "DEAD") return;
  const std::int64_t price = RevivePrice();
  if (gold() < price) {
    TargetSoftPopup(214, 68, 43, "Not enough gold to revive");
    return;
  }
  setGold(gold() - price);
  cmdEvents.insert("Revive");
}

void ServerPlayer::HandleCmdRespawn() {
  if (health() <= 0) cmdEvents.insert("Respawn");
}

namespace {
// The span points into the synced list itself, so use it at once and don't keep it across a change
// of the list. The size is tested first because an empty list has no element 0 to take the address
// of.
std::span<const Experience> tracksOf(const Player& p) {
  PlayerSyncToOwner* owner = p.syncToOwner();
  if (owner == nullptr || owner->experienceSkillList.size() == 0) return {};
  return {&owner->experienceSkillList[0], owner->experienceSkillList.size()};
}
std::span<const ItemSlot> equipmentOf(const Player& p) {
  if (p.equipment.size() == 0) return {};
  return {&p.equipment[0], p.equipment.size()};
}
}  // namespace

std::int32_t ServerPlayer::actualClassStat() const {
  return PlayerStats::ActualClassStat(currentClass.get(), tracksOf(*this));
}
// The base chance is counted once, inside the equipment's sum.
float ServerPlayer::crit() const {
  return PlayerStats::Crit(equipmentOf(*this)) + BuffStats::Total(buffs, networkTime()).criticalChanceBonus;
}
// The floor keeps slowing buffs from stopping or reversing a player: gear speed 3.0 with a bonus
// of -2.8 gives 0.2, which becomes 0.5.
float ServerPlayer::walkSpeed() const {
  return std::max(0.5f, gearSpeed() + BuffStats::Total(buffs, networkTime()).speedBonus);
}
// Caches GetPlayerSpeed, as walkSpeed is asked on every update. The key is the level plus hash,
// level and rarity of each worn piece, with hash 0 for an empty slot. If the speed comes to depend
// on anything else, that must join the key, or the old value stays in use.
float ServerPlayer::gearSpeed() const {
  bool same = gearSpeedLevel_ == level() && gearSpeedKey_.size() == equipment.size();
  for (std::size_t i = 0; same && i < equipment.size(); ++i) {
    const ItemSlot& slot = equipment[i];
    same = gearSpeedKey_[i] == WornPiece{slot.amount > 0 ? slot.item.hash : 0, slot.item.level, slot.item.rarety};
  }
  if (same) return gearSpeed_;
  gearSpeedKey_.clear();
  for (const ItemSlot& slot : equipment) {
    gearSpeedKey_.push_back({slot.amount > 0 ? slot.item.hash : 0, slot.item.level, slot.item.rarety});
  }
  gearSpeedLevel_ = level();
  gearSpeed_ = GetPlayerSpeed();
  return gearSpeed_;
}
std::int32_t ServerPlayer::regenManaBonus() const { return PlayerStats::RegenManaBonus(equipmentOf(*this)); }
std::int32_t ServerPlayer::regenHealthBonus() const { return PlayerStats::RegenHealthBonus(equipmentOf(*this)); }

std::int32_t ServerPlayer::DealDamageAt(Entity* target, std::int32_t amount, float, std::int32_t divided) {
  if (target == nullptr || !CanAttack(*target)) return 0;
  // A divided hit is shared by whole-number division: 100 over 3 targets is 33 each. Values of 0
  // and 1 leave the amount as it is.
  std::int32_t share = divided > 1 ? amount / divided : amount;
  auto* victim = dynamic_cast<Player*>(target);
  // Read before the hit, since the hit may kill the victim and change the state this depends on.
  bool innocentVictim = victim != nullptr && victim->isInocent() && !victim->inFriendlyPvp();
  ServerCombat::Result r = ServerCombat::Hit(*this, *target, share, game().random());
  if (victim != nullptr && r.killed && innocentVictim) {
    // Killing an innocent outside a duel ring makes a player killer, for longer at each level.
    pvpLvl.set(static_cast<std::uint8_t>(std::min(pvpLvl.get() + 1, 255)));
    AddPvpTimerPK(pvpLvl.get());
  }
  return r.damage;
}

std::int32_t ServerPlayer::HealAt(Entity* target, std::int32_t amount, float, std::int32_t divided) {
  if (target == nullptr) return 0;
  return ServerCombat::Heal(*this, *target, divided > 1 ? amount / divided : amount, game().random());
}

bool ServerPlayer::ApplySkill(const ScriptableSkill& skill) { return SkillEffects::Apply(*this, skill, chosenPoint()); }

void ServerPlayer::FireProjectile(const ProjectileShot& shot) { SkillEffects::Fire(*this, shot); }

// UpdateServer calls this once per death, guarded by deathHandled_. Clearing the walk and the
// pending goal keeps a revived player from setting off towards an old destination.
void ServerPlayer::OnDeath() {
  Player::OnDeath();
  ApplyDeathPenalty();
  walker_.stop(*this);
  pendingGoal_.reset();
  if (PlayerSyncToOwner* owner = syncToOwner()) owner->timerRespawn.set(networkTime() + kRespawnSeconds);
}

// The world's cell and the movement manager's position are separate and must move together. The
// walk is stopped first, so that no later step continues the old path from the new place.
void ServerPlayer::TeleportTo(Cell cell) {
  walker_.stop(*this);
  pendingGoal_.reset();
  if (ServerWorld* world = ServerWorld::of(game())) world->place(*this, cell);
  if (MovementManager* m = movementManager.get()) {
    m->ResetDestination();
    m->Warp(cell.center());
  }
}

// Unlike TeleportTo, the warp goes to the cell the player has after place() rather than to the
// requested one. Clearing deathHandled_ lets the next death be handled again.
void ServerPlayer::respawn() {
  walker_.stop(*this);
  Vector2 to = RespawnPosition();
  if (ServerWorld* world = ServerWorld::of(game())) world->place(*this, Cell::Of(to));
  if (MovementManager* m = movementManager.get()) {
    m->ResetDestination();
    m->Warp(ServerWorld::cellOf(*this).center());
  }
  Revive(1.0f);
  deathHandled_ = false;
}

void ServerPlayer::credit(ExperienceType type, std::int64_t amount) {
  PlayerSyncToOwner* owner = syncToOwner();
  auto index = static_cast<std::size_t>(type);
  if (owner == nullptr || amount <= 0 || index >= owner->experienceSkillList.size()) return;
  Experience e = owner->experienceSkillList[index];
  if (e.level == 0) e.level = 1;
  e.experience = SaturatingMath::Add(e.experience, amount);
  // Carries the surplus through several levels. If level 1 needs 100 and level 2 needs 150, then
  // 80 + 250 = 330 leaves 230 at level 2 and 80 at level 3. A maximum of 0 or less ends the climb,
  // and the guard allows at most 1000 levels per call.
  for (int guard = 0; guard < 1000; ++guard) {
    std::int64_t max = ExperienceRules::GetExperienceMax(e, type);
    if (max <= 0 || e.experience < max) break;
    e.experience -= max;
    ++e.level;
  }
  owner->experienceSkillList.Set(index, e);
}

// The full amount goes to the Normal track and again to the track of the current class, each with
// its own brew bonus. The class track sets the character's level, which this method only ever
// raises.
void ServerPlayer::AddExperience(std::int64_t amount) {
  PlayerSyncToOwner* owner = syncToOwner();
  if (owner == nullptr || amount <= 0) return;
  const double now = game().clock().unscaledTime();
  credit(ExperienceType::Normal, brew_.Apply(amount, ExperienceType::Normal, now));
  if (auto track = ExperienceRules::ClassTrack(currentClass.get())) {
    credit(*track, brew_.Apply(amount, *track, now));
    auto index = static_cast<std::size_t>(*track);
    if (index >= owner->experienceSkillList.size()) return;
    std::int32_t classLevel = static_cast<std::int32_t>(owner->experienceSkillList[index].level);
    if (classLevel > level()) {
      // Kept from before setLevel so that the rating check sees the threshold being crossed, even
      // when several levels are gained at once.
      const std::int32_t before = level();
      setLevel(classLevel);
      setHealth(healthMax());
      setMana(manaMax());
      TargetPopupUp(250, 210, 60, "Level " + std::to_string(classLevel) + "!");
      // Far enough into the game to have an opinion: the platform may ask for a rating once.
      if (before < kRatingLevel && classLevel >= kRatingLevel) TargetTriggerRatePopup();
    }
  }
}

// Refuses an empty, overlong or already earned title, and any title once the list is full. New
// ones go to the end, and load shows the last entry, so the latest title is also the one shown
// after a login.
bool ServerPlayer::EarnTitle(const std::string& earned) {
  std::vector<std::string>& titles = record_.titles;
  if (earned.empty() || earned.size() > CharacterStore::kMaxTitleLength || titles.size() >= CharacterStore::kMaxTitles) return false;
  if (std::find(titles.begin(), titles.end(), earned) != titles.end()) return false;
  titles.push_back(earned);
  title.set(earned);
  return true;
}

std::optional<Vector2> ServerPlayer::returnPoint() const {
  if (!record_.returnPoint) return std::nullopt;
  return Vector2{record_.returnPoint->x, record_.returnPoint->y};
}

void ServerPlayer::setReturnPoint(std::optional<Vector2> at) {
  record_.returnPoint = at ? std::optional(StoredPoint{at->x, at->y}) : std::nullopt;
}

void ServerPlayer::AddDefenseExperience(std::int64_t damage) {
  if (damage <= 0) return;
  credit(ExperienceType::Defense, ExperienceRules::DefenseExperienceAmount(damage));
}

void ServerPlayer::ApplyDeathPenalty() {
  PlayerSyncToOwner* owner = syncToOwner();
  if (owner == nullptr) return;
  auto lose = [&](ExperienceType type) {
    auto index = static_cast<std::size_t>(type);
    if (index >= owner->experienceSkillList.size()) return;
    Experience e = owner->experienceSkillList[index];
    // The loss is a share of what the current level requires, not of what the player has
    // collected, and the clamp limits it to the latter. If the level needs 1000 and the share were
    // 0.05, the loss is 50, but a player with 30 loses just 30.
    const auto share = static_cast<std::int64_t>(static_cast<double>(ExperienceRules::GetExperienceMax(e, type)) *
                                                 static_cast<double>(kDeathExperienceShare));
    const std::int64_t taken = std::clamp<std::int64_t>(share, 0, e.experience);
    if (taken > 0) owner->experienceSkillList.Set(index, ExperienceRules::RemoveExperience(e, taken, type));
  };
  lose(ExperienceType::Normal);
  if (auto track = ExperienceRules::ClassTrack(currentClass.get())) lose(*track);
}

void ServerPlayer::regenerate(double now) {
  if (now < nextRegen_) return;
  nextRegen_ = now + 1.0;
  const BuffBonuses b = BuffStats::Total(buffs, now);
  // Flat and percentage bonuses add up: 2 per second plus 0.01 of 500 health gives 7. Less than 1
  // has no effect, and fractions are cut off. The cap of 1.0e9 keeps the double within the range
  // of the 32-bit cast.
  const double health = b.healthPerSecondBonus + static_cast<double>(b.healthPercentPerSecondBonus) * healthMax();
  const double mana = static_cast<double>(b.manaPercentPerSecondBonus) * manaMax();
  if (health >= 1.0 && this->health() < healthMax()) setHealth(this->health() + static_cast<std::int32_t>(std::min(health, 1.0e9)));
  if (mana >= 1.0 && this->mana() < manaMax()) setMana(this->mana() + static_cast<std::int32_t>(std::min(mana, 1.0e9)));
}

std::string ServerPlayer::UpdateServer() {
  // The economy goes first: if it returns a state, the rest of the update is skipped, including
  // death handling, recovery and walking.
  if (ServerEconomy* economy = ServerEconomy::of(game())) {
    if (std::optional<std::string> trading = economy->UpdatePlayer(*this)) return *trading;
  }
  double now = networkTime();
  double dt = game().clock().unscaledDeltaTime();
  if (state() == "DEAD") {
    // Revive is tested before respawn, so if both are waiting the player who paid gets up on the
    // spot.
    if (EventRevive()) {
      Revive(kReviveHealth);
      deathHandled_ = false;
      return "IDLE";
    }
    if (EventRespawn()) {
      respawn();
      return "IDLE";
    }
    return "DEAD";
  }
  // Stands before recovery and regeneration, so a player at zero health isn't healed back to life.
  // The flag keeps OnDeath, and with it the experience loss, to one run per death.
  if (EventDied()) {
    if (!deathHandled_) {
      deathHandled_ = true;
      OnDeath();
    }
    return "DEAD";
  }
  if (now >= nextRecover_) {
    nextRecover_ = now + kRecoverSeconds;
    Recover();
  }
  regenerate(now);
  if (EventTargetDied()) setTarget(nullptr);
  updateSprint(now);
  UpdatePvpTimer(dt);
  // Comes before the walker's step, so a new destination is already being walked to in the same
  // update and the returned state is right.
  walkToPending();
  if (ServerWorld* world = ServerWorld::of(game())) walker_.step(*this, *world, dt);
  return walker_.walking() ? "MOVING" : "IDLE";
}

}  // namespace tessera
