/*
 * Carries out what a player does with items: dropping them, colouring, wearing and buying outfits,
 * and using scrolls, potions, kits and vouchers. UseServerItem() picks a handler by the item's
 * concrete type; the handler checks its conditions, applies the effect and spends the item through
 * consumeOne(), which also starts the cooldown. A false from a handler means the item was kept.
 * Changes go straight to the player's synced fields, so the refusals have to come before the first
 * of them.
 */
#include "server/ServerInventory.hpp"

#include <algorithm>
#include <array>

#include "data/ScriptableItem.hpp"
#include "data/BuffSkill.hpp"
#include "data/ExtendBankItem.hpp"
#include "data/LaunchSpellItem.hpp"
#include "data/LearnTitleItem.hpp"
#include "data/LearnVisualItem.hpp"
#include "data/PotionXpItem.hpp"
#include "data/SummonObjectItem.hpp"
#include "data/WarpItem.hpp"
#include "data/ScriptableSkill.hpp"
#include "data/ScrollItem.hpp"
#include "data/MoneyItem.hpp"
#include "data/SaturatingMath.hpp"
#include "data/UsableItem.hpp"
#include "data/VisualEquipmentItem.hpp"
#include "economy/PlayerBank.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Guid.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/ColorPalettes.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerItemUser.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/ServerPlayer.hpp"
#include "server/ServerWorld.hpp"
#include "server/WorldMap.hpp"
#include "server/SkillEffects.hpp"
#include "server/social/ServerSocial.hpp"
#include "social/SocialRegistry.hpp"
#include "server/store/CharacterStore.hpp"
#include "ui/OutfitPieces.hpp"
#include "world/AddonItemDrop.hpp"
#include "world/AreaTrap.hpp"
#include "world/ObjectAreaHeal.hpp"
#include "world/ItemDrop.hpp"

namespace tessera {

namespace {


// which counts from 1 and cls from 0, in the order Warrior, Hunter, Mage, Priest: which 2 with cls
// 2 gives color2Mage. Anything outside the table gives null, which the callers must test.
SyncVar<std::uint8_t>* colorVar(Player& p, std::uint8_t which, std::uint8_t cls) {
  SyncVar<std::uint8_t>* table[3][4] = {
      {&p.color1Warrior, &p.color1Hunter, &p.color1Mage, &p.color1Priest},
      {&p.color2Warrior, &p.color2Hunter, &p.color2Mage, &p.color2Priest},
      {&p.color3Warrior, &p.color3Hunter, &p.color3Mage, &p.color3Priest},
  };
  if (which < 1 || which > 3 || cls > 3) return nullptr;
  return table[which - 1][cls];
}

}  // namespace

bool ServerInventory::OwnedByEveryone(std::string_view name) { return OutfitPieces::OwnedByEveryone(name); }

bool ServerInventory::TakesOff(const VisualEquipmentItem& piece) { return OutfitPieces::TakesOff(piece); }

// Moves pieces from a slot to the ground. index must already be in range, as both callers see to.
// Every refusal comes before list.Set(), so a failed drop leaves the slot as it was.
bool ServerInventory::dropSlot(std::int32_t amount, bool fromEquipment, std::int32_t index) {
  SyncList<ItemSlot>& list = fromEquipment ? player_.equipment : player_.inventory;
  const ItemSlot slot = list[static_cast<std::size_t>(index)];
  const ScriptableItem* data = ScriptableItem::Find(slot.item.hash);
  // An empty slot, an unknown item, a linked one or one that is not destroyable cannot be dropped.
  if (slot.amount <= 0 || data == nullptr || slot.item.linked != 0 || !data->destroyable) return false;
  // -1 stands for the whole stack. From a stack of 5, -1 drops 5, 2 leaves 3, and 0 or 6 is
  // refused.
  const std::int32_t count = amount == -1 ? slot.amount : amount;
  if (count < 1 || count > slot.amount) return false;
  ItemSlot left = slot;
  left.amount -= count;
  if (fromEquipment) {
    // FitsWith() is asked about a copy of the equipment as it would be after the drop, while the
    // real list is still untouched.
    std::vector<ItemSlot> equipment = player_.equipment.items();
    equipment[static_cast<std::size_t>(index)] = left;
    if (!PlayerInventory::FitsWith(player_, player_.inventory.items(), equipment)) return false;
  }
  const ObjectTemplate* prefab = AddonItemDrop::ItemPrefab(player_.scene());
  ServerWorld* world = ServerWorld::of(player_.game());
  // The throttle is asked last, so a drop refused for another reason never reaches it.
  if (prefab == nullptr || world == nullptr || !player_.PassesRiskyThrottle()) return false;
  list.Set(static_cast<std::size_t>(index), left);
  const Vector2 at = world->randomWalkableNear(ServerWorld::cellOf(player_), 1).center();
  GameObject& object = player_.scene().Instantiate(*prefab, Vector3(at.x, at.y, 0.0f), Quaternion::identity());
  object.setName(data->name());
  if (ItemDrop* drop = object.GetComponent<ItemDrop>()) {
    drop->rarety = slot.item.rarety;
    drop->level = slot.item.level;
    drop->linked = slot.item.linked;
    // DeleteGroundItems() passes over drops without a uniqueId, so each drop gets a fresh one.
    drop->uniqueId = NewGuid();
    drop->setClassAttribution(slot.item.classAttribution);
    drop->setAmount(count);
    drop->decayActivated = true;
  }
  // Spawned only after the drop's fields are filled in.
  NetworkServer::Of(player_.game()).Spawn(object);
  return true;
}

bool ServerInventory::DropFromInventory(std::int32_t index, std::int32_t amount) {
  if (!PlayerInventory::OperationsAllowed(player_) || player_.health() <= 0) return false;
  // The limit is the number of usable slots, not the length of the inventory list.
  if (index < 0 || index >= PlayerInventory::UsableSlots(player_)) return false;
  return dropSlot(amount, false, index);
}

bool ServerInventory::DropFromEquipment(std::int32_t equipmentIndex) {
  if (!PlayerInventory::OperationsAllowed(player_) || player_.health() <= 0) return false;
  if (equipmentIndex < 0 || static_cast<std::size_t>(equipmentIndex) >= player_.equipment.size()) return false;
  // Equipment leaves as a whole slot, hence -1.
  return dropSlot(-1, true, equipmentIndex);
}

bool ServerInventory::Unlock(std::int32_t index) {
  (void)index;
  return false;
}

int ServerInventory::DeleteGroundItems() {
  // Refused below kStaffLevel with a warning in the log; the 0 returned then looks the same as
  // finding nothing to delete.
  if (player_.adminLevel.get() < kStaffLevel) {
    player_.game().log().warn("Ground items delete refused for " + player_.nameShow.get() + " (admin level " +
                              std::to_string(player_.adminLevel.get()) + ")");
    return 0;
  }
  NetworkServer& server = NetworkServer::Of(player_.game());
  int deleted = 0;
  for (ItemDrop* drop : player_.scene().FindObjectsOfType<ItemDrop>()) {
    // Only drops tagged "Item" that carry a uniqueId are deleted and counted; others stay on the
    // ground.
    if (drop->gameObject().tag() != "Item" || drop->uniqueId.empty()) continue;
    server.Destroy(drop->gameObject());
    ++deleted;
  }
  player_.game().log().info(player_.nameShow.get() + " deleted every ground item (" + std::to_string(deleted) + ")");
  PlayerItemUser(player_).ChatMessage("All items have been deleted from the database!", UsableItem::ChatColor());
  return deleted;
}

bool ServerInventory::UpdateColor(std::uint8_t which, std::uint8_t paletteIndex) {
  // The player's grade takes part in deciding which palette entries are accepted.
  if (player_.health() <= 0 || !ColorPalettes::Accepts(which, player_.grade.get(), paletteIndex)) return false;
  SyncVar<std::uint8_t>* colour = colorVar(player_, which, player_.currentClass.get());
  // Choosing the colour already set returns false, so true means something changed.
  if (colour == nullptr || colour->get() == paletteIndex) return false;
  colour->set(paletteIndex);
  return true;
}

// A slider chooses along the palette of its part (head wear: colour 1, armour: colour 2, skin:
// colour 3) of the current class; the value itself is kept so the slider reopens where it was.
bool ServerInventory::UpdateHue(const std::string& category, std::int32_t value) {
  if (player_.health() <= 0 || value < 0 || value > kHueMax) return false;
  const int part = category == "Head" ? 0 : category == "Armor" ? 1 : category == "Skin" ? 2 : -1;
  if (part < 0) return false;
  // SetHue() counts parts from 0 and the palettes from 1: "Armor" is part 1 and colour 2.
  const auto which = static_cast<std::uint8_t>(part + 1);
  const std::uint8_t index = ColorPalettes::IndexForSlider(ColorPalettes::PaletteFor(which, player_.grade.get()), value);
  SyncVar<std::uint8_t>* colour = colorVar(player_, which, player_.currentClass.get());
  // The slider value and the palette index are compared separately, because the slider can move
  // without reaching another palette entry. Either change makes the result true.
  bool changed = player_.SetHue(part, value);
  if (colour != nullptr && colour->get() != index) {
    colour->set(index);
    changed = true;
  }
  return changed;
}

// Pieces everyone owns are settled first; for the others the player's bankVisuals must hold the
// name, and without owner data the answer is no.
bool ServerInventory::owns(const std::string& name) const {
  if (OwnedByEveryone(name)) return true;
  PlayerSyncToOwner* owner = player_.syncToOwner();
  if (owner == nullptr) return false;
  return std::find(owner->bankVisuals.begin(), owner->bankVisuals.end(), name) != owner->bankVisuals.end();
}

// A piece replaces the worn one of its category for the same classes.
void ServerInventory::wear(const VisualEquipmentItem& piece) {
  for (std::size_t i = 0; i < player_.visualEquipment.size(); ++i) {
    const auto* worn = dynamic_cast<const VisualEquipmentItem*>(ScriptableItem::Find(player_.visualEquipment[i].item.hash));
    // Both category and classType must match, so a piece of the same category for other classes
    // stays on.
    if (worn != nullptr && worn->category == piece.category && worn->classType == piece.classType) {
      player_.visualEquipment.Set(i, ItemVisual{Item(piece)});
      return;
    }
  }
  player_.visualEquipment.Add(ItemVisual{Item(piece)});
}

// Works as a toggle: a piece already worn comes off if TakesOff() allows it, and any other is
// bought if needed and then worn. The name must belong to a visual equipment item, and the player
// must be alive.
bool ServerInventory::EquipOrBuyVisual(const std::string& name) {
  const auto* piece = dynamic_cast<const VisualEquipmentItem*>(ScriptableItem::Find(std::string_view(name)));
  PlayerSyncToOwner* owner = player_.syncToOwner();
  if (piece == nullptr || owner == nullptr || player_.health() <= 0) return false;
  const ItemVisual asWorn{Item(*piece)};
  const auto worn = std::find(player_.visualEquipment.begin(), player_.visualEquipment.end(), asWorn);
  if (worn != player_.visualEquipment.end()) {
    if (!TakesOff(*piece)) return false;
    player_.visualEquipment.RemoveAt(static_cast<std::size_t>(worn - player_.visualEquipment.begin()));
    return true;
  }
  if (!owns(name)) {
    // Only pieces on sale (priced 1 or more) are sold, for the price the catalogue says.
    const std::int64_t price = piece->itemMallPrice;
    // Having exactly the price is enough: 100 coins buy a piece for 100 and leave 0. The throttle
    // is again asked last, just before the coins are taken.
    if (price < 1 || player_.coins.get() < price || !player_.PassesRiskyThrottle()) return false;
    player_.coins.set(player_.coins.get() - price);
    // Recorded as owned, so owns() finds it next time and it is not paid for twice.
    owner->bankVisuals.Add(name);
  }
  wear(*piece);
  return true;
}

void ServerInventory::startCooldown(const UsableItem& item) {
  // The cooldown is set for the item's category, so items that share a category share the wait.
  if (item.cooldown > 0.0f) PlayerItemUser(player_).SetItemCooldown(item.cooldownCategory(), item.cooldown);
}

// Takes one piece from the slot and commits the change. Call it only once the use is certain,
// since nothing here gives the item back. A stack of 3 becomes 2; a stack of 1 reaches 0 and has
// the slots updated, after which slot is not touched again.
void ServerInventory::consumeOne(const UsableItem& item, int index) {
  PlayerItemUser user(player_);
  ItemSlot& slot = user.inventorySlot(index);
  slot.DecreaseAmount(1);
  if (slot.amount == 0) user.UpdateInventorySlots();
  startCooldown(item);
  user.Commit();
}

void ServerInventory::tell(const std::string& text, bool refusal) {
  PlayerItemUser(player_).TargetSoftPopup(text, refusal ? UsableItem::RefusalColor() : Color::FromBytes(90, 220, 110));
}

// A scroll whose place is off the map or in a wall stays in the bag: the content is wrong, not
// the player.
bool ServerInventory::leadsSomewhere(const UsableItem& item, Vector2 to) {
  ServerWorld* world = ServerWorld::of(player_.game());
  // Without a world no place counts as walkable, so the scroll is kept then too.
  if (world != nullptr && world->map().isWalkable(Cell::Of(to))) return true;
  player_.game().log().warn("The scroll " + item.name() + " leads to a place nobody can stand on");
  tell("This scroll leads nowhere", true);
  return false;
}

void ServerInventory::travel(const UsableItem& item, int index, Vector2 to) {
  // The scroll is spent with no further test, so callers must have checked the destination before.
  consumeOne(item, index);
  player_.TeleportTo(Cell::Of(to));
  PlayerItemUser(player_).ClearTarget();
}

bool ServerInventory::warpTo(const UsableItem& item, int index, Vector2 to) {
  if (!leadsSomewhere(item, to)) return false;
  travel(item, index, to);
  return true;
}

// A return scroll takes its reader to its place and keeps the way back open; another one read
// while the way is open takes the reader back instead. The character is saved whole after a use,
// the way back with it.
bool ServerInventory::readReturnScroll(const ScrollItem& scroll, int index) {
  // Taken before any teleport, because this cell may become the way back.
  const Cell here = ServerWorld::cellOf(player_);
  if (const std::optional<Vector2> back = player_.returnPoint()) {
    ServerWorld* world = ServerWorld::of(player_.game());
    if (world != nullptr && world->map().isWalkable(Cell::Of(*back))) {
      // Cleared before the trip, so a way back serves once and the next return scroll opens a new
      // one.
      player_.setReturnPoint(std::nullopt);
      travel(scroll, index, *back);
      tell("The scroll takes you back", false);
      return true;
    }
    // The way back was built over since: the scroll reads as a first one.
    player_.game().log().warn(player_.nameShow.get() + "'s way back is blocked now; forgotten");
    player_.setReturnPoint(std::nullopt);
  }
  if (!leadsSomewhere(scroll, scroll.positionScroll)) return false;
  // A reader within kReturnNear of the destination keeps the scroll, and no way back is recorded.
  if (here.distance(Cell::Of(scroll.positionScroll)) <= kReturnNear) {
    tell("You are there already", true);
    return false;
  }
  // Where nobody may be saved (a boss's lair), nobody may come back to by scroll either.
  if (!player_.inCantSaveHereArea()) player_.setReturnPoint(here.center());
  travel(scroll, index, scroll.positionScroll);
  // Any earlier way back has been used or forgotten by now, so a return point found here is the
  // one just set.
  tell(player_.returnPoint() ? "Read another return scroll to come back here" : "There is no way back to where you were", false);
  return true;
}

// Gives the buff to every living player online, or to those of one guild; returns how many.
int ServerInventory::shareBuff(const BuffSkill& buff, const std::string& guild) {
  // Without the server's social rules there is no list of players, and nobody gets the buff.
  auto* social = dynamic_cast<ServerSocial*>(SocialRegistry::of(player_.game()).rules);
  if (social == nullptr) return 0;
  int given = 0;
  for (Player* other : social->online().All()) {
    // An empty guild name lets everyone through; otherwise the guild must match exactly.
    if (other == nullptr || other->health() <= 0 || (!guild.empty() && other->guild.get() != guild)) continue;
    SkillEffects::GiveBuff(player_, *other, buff, 1);
    // The giver gets the buff and is counted, but needs no message about sharing it.
    if (other != &player_) {
      PlayerItemUser(*other).TargetSoftPopup(player_.nameShow.get() + " shares " + buff.name() + " with you",
                                             Color::FromBytes(90, 220, 110));
    }
    ++given;
  }
  return given;
}

// Finds out what the scroll can do, refuses where it must, then applies the effects. The skill
// goes first because it can still fail; once it has landed, the buffs follow and the scroll is
// spent or put on cooldown.
bool ServerInventory::launchSpell(const LaunchSpellItem& spell, int index) {
  auto buffNamed = [](const std::string& name) {
    // A name that is empty, unknown or not a buff gives null, and that effect counts as absent.
    return name.empty() ? nullptr : dynamic_cast<const BuffSkill*>(ScriptableSkill::Find(std::string_view(name)));
  };
  const BuffSkill* own = buffNamed(spell.buff);
  const BuffSkill* guild = buffNamed(spell.buffOnGuild);
  const BuffSkill* everyone = buffNamed(spell.BuffOnEveryOneServer);
  // A skill counts only with ApplySkillDirectly set; naming one is not enough.
  const bool casts = !spell.skill.empty() && spell.ApplySkillDirectly;
  const bool inGuild = !player_.guild.get().empty();
  if (own == nullptr && everyone == nullptr && !casts && guild == nullptr) return false;
  if (spell.notMurderers && player_.pvpLvl.get() > 0) {
    tell("Not for murderers", true);
    return false;
  }
  // A guild scroll that can do nothing else waits for its user to join a guild.
  if (guild != nullptr && !inGuild && own == nullptr && everyone == nullptr && !casts) {
    tell("You are not in a guild", true);
    return false;
  }
  // The scroll's skill takes effect as the player's own cast would, without its mana or
  // cooldown; one that finds nothing to land on keeps the scroll and gives nothing else.
  if (casts) {
    const ScriptableSkill* skill = ScriptableSkill::Find(spell.skill);
    if (skill == nullptr) {
      player_.game().log().warn("The scroll " + spell.name() + " casts no known skill: '" + spell.skill + "'");
      return false;
    }
    if (!player_.ApplySkill(*skill)) {
      tell("Nothing to cast this at", true);
      return false;
    }
    if (!skill->animationName.empty()) PlayerItemUser(player_).PlayAttackAnimation(skill->animationName);
  }
  if (own != nullptr) SkillEffects::GiveBuff(player_, player_, *own, 1);
  // A user without a guild still gets the scroll's other effects; only this one is left out.
  if (guild != nullptr && inGuild) shareBuff(*guild, player_.guild.get());
  if (everyone != nullptr) {
    const int given = shareBuff(*everyone, "");
    player_.game().log().info(player_.nameShow.get() + " gave " + everyone->name() + " to every player online (" +
                              std::to_string(given) + ")");
  }
  // consumeOne() starts the cooldown itself, so only a scroll that is kept needs it started here.
  if (spell.unconsume) {
    startCooldown(spell);
  } else {
    consumeOne(spell, index);
  }
  if (!spell.messageOnUse.empty()) tell(spell.messageOnUse, false);
  return true;
}

// One brew at a time: a second one waits until the first has worn off.
bool ServerInventory::drinkBrew(const PotionXpItem& potion, int index) {
  const double now = player_.game().clock().unscaledTime();
  if (player_.brew().active(now)) {
    tell("A brew is at work already", true);
    return false;
  }
  const ExperienceBrew brew = ExperienceBrew::Of(potion, now);
  // A brew that would not be active even now has nothing to give, so the potion is kept without a
  // message.
  if (!brew.active(now)) return false;
  player_.setBrew(brew);
  consumeOne(potion, index);
  tell(brew.Describe(now), false);
  return true;
}

bool ServerInventory::earnTitle(const LearnTitleItem& charter, int index) {
  if (charter.title.empty()) return false;
  // A false from EarnTitle() is read as the title being held already, and the charter stays in the
  // bag.
  if (!player_.EarnTitle(charter.title)) {
    tell("You bear this title already", true);
    return false;
  }
  consumeOne(charter, index);
  player_.game().log().info(player_.nameShow.get() + " earned the title " + charter.title);
  tell("You earn the title " + charter.title, false);
  return true;
}

// The kit's object stands where its user stands, as the user's own (a fire warms its owner's
// allies); the kit goes only when the content says it is used up.
bool ServerInventory::summon(const SummonObjectItem& kit, int index) {
  // The object is looked up by name before anything is created; an unknown name is logged and the
  // kit kept.
  const ObjectTemplate* prefab = player_.scene().templates().FindByName(kit.gobToSpawn);
  if (prefab == nullptr) {
    player_.game().log().warn("The kit " + kit.name() + " names no object: '" + kit.gobToSpawn + "'");
    return false;
  }
  const Vector2 at = ServerWorld::cellOf(player_).center();
  GameObject& object = player_.scene().Instantiate(*prefab, Vector3(at.x, at.y, 0.0f), Quaternion::identity());
  Entity& owner = player_;
  // The owner is entered before the object is spawned. A trap gets the owner's network id as well
  // as the reference, and an object with neither component is spawned without an owner.
  if (auto* area = object.GetComponent<ObjectAreaHeal>()) area->entityOwner = Ref<Entity>(owner);
  if (auto* trap = object.GetComponent<AreaTrap>()) {
    trap->entityOwner = Ref<Entity>(owner);
    trap->networkId = owner.netId();
  }
  NetworkServer::Of(player_.game()).Spawn(object);
  if (kit.consumeObject) {
    consumeOne(kit, index);
  } else {
    // A kit that is kept still has its cooldown, so it cannot be used again at once when it has
    // one.
    startCooldown(kit);
  }
  return true;
}

// True means the item was used, false that it was refused, and nullopt that its type is not
// handled here, which leaves the decision to the caller. The first matching type wins.
std::optional<bool> ServerInventory::UseServerItem(const UsableItem& item, int index) {
  if (const auto* warp = dynamic_cast<const WarpItem*>(&item)) return warpTo(item, index, warp->position);
  if (const auto* scroll = dynamic_cast<const ScrollItem*>(&item)) {
    // Only scrolls marked returnBack remember a way back; the others are plain one-way trips.
    return scroll->returnBack ? readReturnScroll(*scroll, index) : warpTo(item, index, scroll->positionScroll);
  }
  if (const auto* spell = dynamic_cast<const LaunchSpellItem*>(&item)) return launchSpell(*spell, index);
  if (const auto* brew = dynamic_cast<const PotionXpItem*>(&item)) return drinkBrew(*brew, index);
  if (const auto* charter = dynamic_cast<const LearnTitleItem*>(&item)) return earnTitle(*charter, index);
  if (const auto* kit = dynamic_cast<const SummonObjectItem*>(&item)) return summon(*kit, index);
  if (const auto* money = dynamic_cast<const MoneyItem*>(&item)) {
    // Type 0 pays gold and type 1 pays coins. Another type, or a value of 0 or less, is refused
    // and the item kept.
    if (money->value <= 0 || (money->type != 0 && money->type != 1)) return false;
    if (money->type == 0) {
      player_.setGold(SaturatingMath::Add(player_.gold(), static_cast<std::int64_t>(money->value)));
    } else {
      player_.coins.set(SaturatingMath::Add(player_.coins.get(), static_cast<std::int64_t>(money->value)));
    }
    consumeOne(item, index);
    return true;
  }
  if (const auto* voucher = dynamic_cast<const LearnVisualItem*>(&item)) {
    PlayerSyncToOwner* owner = player_.syncToOwner();
    if (owner == nullptr) return false;
    std::string learned;
    for (const ItemReference& ref : voucher->visualItems) {
      const auto* piece = ref.as<VisualEquipmentItem>();
      // References to anything but an outfit, and outfits already owned, are skipped. Of three
      // outfits with one owned, two are learned for one voucher.
      if (piece == nullptr || owns(piece->name())) continue;
      owner->bankVisuals.Add(piece->name());
      // Ownership goes by name(), while the message shows itemName.
      learned += (learned.empty() ? "" : ", ") + piece->itemName;
    }
    // The voucher is spent only if it taught at least one outfit.
    if (learned.empty()) {
      PlayerItemUser(player_).TargetSoftPopup("You own these outfits already", UsableItem::RefusalColor());
      return false;
    }
    consumeOne(item, index);
    PlayerItemUser(player_).TargetSoftPopup("Learned: " + learned, Color::FromBytes(90, 220, 110));
    return true;
  }
  if (const auto* extension = dynamic_cast<const ExtendBankItem*>(&item)) {
    PlayerSyncToOwner* owner = player_.syncToOwner();
    if (owner == nullptr || extension->extendValue <= 0) return false;
    const auto cap = static_cast<std::int64_t>(CharacterStore::kMaxSlots);
    const std::int64_t size = owner->inventoryBankSize.get();
    // A bank already at the cap refuses the item, so it is not wasted on no growth.
    if (size >= cap) {
      PlayerItemUser(player_).TargetSoftPopup("The bank cannot grow any more", UsableItem::RefusalColor());
      return false;
    }
    // Growth stops at the cap: were it 100, a bank of 95 extended by 10 would end at 100. The sum
    // is made in 64 bits, so it cannot overflow before it is cut down.
    owner->inventoryBankSize.set(static_cast<std::int32_t>(std::min(cap, size + extension->extendValue)));
    // The new slots are there at once, not at the next bank move.
    PlayerBank(player_).EnsureSize();
    consumeOne(item, index);
    return true;
  }
  return std::nullopt;
}

}  // namespace tessera
