/*
 * Defines how the records a player replicates or sends are written to and read from the network,
 * and registers those functions. Each writer is paired with a reader that takes the same fields in
 * the same order and with the same types. The stream carries no field names here, so a change to
 * one side needs the same change to the other. Records that contain an item reuse the item
 * functions directly.
 */
#include "player/PlayerRecordTypes.hpp"

#include "data/Experience.hpp"
#include "data/ItemSlot.hpp"
#include "data/ItemVisual.hpp"
#include "data/Skill.hpp"
#include "net/Friend.hpp"
#include "net/ItemDelivery.hpp"
#include "net/ItemMerchant.hpp"
#include "net/ItemTrade.hpp"
#include "net/Party.hpp"
#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkType.hpp"
#include "netcode/NetworkWriter.hpp"

namespace tessera {
namespace {

template <class T>
void registerIfMissing(typename NetworkType<T>::Writer w, typename NetworkType<T>::Reader r) {
  // A type that already has a registration keeps it, which also makes repeated calls harmless.
  if (!IsNetworkTypeRegistered<T>()) RegisterNetworkType<T>(w, r);
}

// Item slots, visuals, merchant offers and deliveries all embed this layout, so a field added here
// changes each of those messages too.
void writeItem(NetworkWriter& w, const Item& v) {
  w.WriteInt(v.hash);
  w.WriteByte(v.linked);
  w.WriteUInt(v.level);
  w.WriteByte(v.classAttribution);
  w.WriteByte(v.rarety);
  w.WriteLong(v.sellPrice);
}
Item readItem(NetworkReader& r) {
  Item v;
  v.hash = r.ReadInt();
  v.linked = r.ReadByte();
  v.level = r.ReadUInt();
  v.classAttribution = r.ReadByte();
  v.rarety = r.ReadByte();
  v.sellPrice = r.ReadLong();
  return v;
}

void writeItemSlot(NetworkWriter& w, const ItemSlot& v) {
  writeItem(w, v.item);
  w.WriteInt(v.amount);
}
ItemSlot readItemSlot(NetworkReader& r) {
  // The item is read in its own statement because C++ does not fix the order in which function
  // arguments are evaluated. With both reads inside the constructor call, the amount could be
  // taken from the stream before the item.
  Item item = readItem(r);
  return ItemSlot(item, r.ReadInt());
}

void writeItemVisual(NetworkWriter& w, const ItemVisual& v) { writeItem(w, v.item); }
ItemVisual readItemVisual(NetworkReader& r) { return ItemVisual{readItem(r)}; }

void writeSkill(NetworkWriter& w, const Skill& v) {
  w.WriteInt(v.hash);
  w.WriteDouble(v.cooldownEnd);
}
Skill readSkill(NetworkReader& r) {
  Skill v;
  v.hash = r.ReadInt();
  v.cooldownEnd = r.ReadDouble();
  return v;
}

void writeParty(NetworkWriter& w, const Party& v) {
  w.WriteInt(v.partyId);
  // Must stay paired with ReadNullableArray in the reader, as the two sides have to agree on how
  // the member list is encoded.
  w.WriteNullableArray(v.members);
  w.WriteBool(v.shareExperience);
  w.WriteBool(v.shareGold);
}
Party readParty(NetworkReader& r) {
  Party v;
  v.partyId = r.ReadInt();
  v.members = r.ReadNullableArray<std::uint32_t>();
  v.shareExperience = r.ReadBool();
  v.shareGold = r.ReadBool();
  return v;
}

void writeMerchant(NetworkWriter& w, const ItemMerchant& v) {
  writeItem(w, v.item);
  w.WriteInt(v.amount);
  w.WriteLong(v.gold);
  w.WriteLong(v.coins);
}
ItemMerchant readMerchant(NetworkReader& r) {
  ItemMerchant v;
  v.item = readItem(r);
  v.amount = r.ReadInt();
  v.gold = r.ReadLong();
  v.coins = r.ReadLong();
  return v;
}

void writeTrade(NetworkWriter& w, const ItemTrade& v) {
  // Both fields are plain ints, so swapping them on one side would raise no type error and would
  // just exchange index and amount.
  w.WriteInt(v.index);
  w.WriteInt(v.amount);
}
ItemTrade readTrade(NetworkReader& r) {
  ItemTrade v;
  v.index = r.ReadInt();
  v.amount = r.ReadInt();
  return v;
}

void writeDelivery(NetworkWriter& w, const ItemDelivery& v) {
  writeItemSlot(w, v.itemSlot);
  // Gold is an int in a delivery but a long in a merchant offer; the reader has to use the
  // matching width for each.
  w.WriteInt(v.gold);
}
ItemDelivery readDelivery(NetworkReader& r) {
  ItemDelivery v;
  v.itemSlot = readItemSlot(r);
  v.gold = r.ReadInt();
  return v;
}

void writeFriend(NetworkWriter& w, const Friend& v) {
  w.WriteUInt(v.id);
  w.WriteBool(v.online);
  w.WriteString(v.name);
  w.WriteInt(v.level);
  w.WriteBool(v.ignored);
}
Friend readFriend(NetworkReader& r) {
  Friend v;
  v.id = r.ReadUInt();
  v.online = r.ReadBool();
  v.name = r.ReadString();
  v.level = r.ReadInt();
  v.ignored = r.ReadBool();
  return v;
}

void writeExperience(NetworkWriter& w, const Experience& v) {
  // The level is unsigned here, whereas a friend's level is written as a signed int, so the two
  // calls are not interchangeable.
  w.WriteUInt(v.level);
  w.WriteLong(v.experience);
}
Experience readExperience(NetworkReader& r) {
  Experience v;
  v.level = r.ReadUInt();
  v.experience = r.ReadLong();
  return v;
}

}  // namespace

// The order of these calls does not matter, since nested records call the item functions directly
// and do not look them up. For the same reason, an Item registration made elsewhere does not alter
// how the slots written here encode their item.
void PlayerRecordTypes::RegisterMissing() {
  registerIfMissing<Item>(writeItem, readItem);
  registerIfMissing<ItemSlot>(writeItemSlot, readItemSlot);
  registerIfMissing<ItemVisual>(writeItemVisual, readItemVisual);
  registerIfMissing<Skill>(writeSkill, readSkill);
  registerIfMissing<Party>(writeParty, readParty);
  registerIfMissing<ItemMerchant>(writeMerchant, readMerchant);
  registerIfMissing<ItemTrade>(writeTrade, readTrade);
  registerIfMissing<ItemDelivery>(writeDelivery, readDelivery);
  registerIfMissing<Friend>(writeFriend, readFriend);
  registerIfMissing<Experience>(writeExperience, readExperience);
}

}  // namespace tessera
