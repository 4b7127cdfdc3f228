/*
 * Turns the game's records into bytes and back, with a matching writer and reader for each record
 * type. Fixed-size stretches are reserved in one step with Append or Take and filled through a
 * moving pointer, while records with strings or arrays go field by field through the writer and
 * reader. The item layout is shared by the slot, visual, merchant, delivery and auction records,
 * so a change to it shifts them too. Register hands the pairs to the networking layer by type.
 */
#include "net/GameSerializers.hpp"

namespace tessera {

namespace {

// Records of fixed size take all their bytes at once and store or load their fields through a
// pointer; each helper returns the byte after the record.
constexpr std::size_t kItemBytes = 19;
// The 4 extra bytes hold the slot's int32 amount, which makes 23 in all.
constexpr std::size_t kItemSlotBytes = kItemBytes + 4;

// Each Store returns the position after the value it wrote, so the field types set the layout:
// hash at 0, linked at 4, level at 5, classAttribution at 9, rarety at 10 and sellPrice at 11,
// ending at 19. Widening a field means changing kItemBytes and the offsets in LoadItem as well.
std::uint8_t* StoreItem(std::uint8_t* at, const Item& v) {
  at = NetworkWriter::Store(at, v.hash);
  at = NetworkWriter::Store(at, v.linked);
  at = NetworkWriter::Store(at, v.level);
  at = NetworkWriter::Store(at, v.classAttribution);
  at = NetworkWriter::Store(at, v.rarety);
  return NetworkWriter::Store(at, v.sellPrice);
}
// The offsets are written out by hand and must match the order and widths of StoreItem. The
// pointer must have kItemBytes readable bytes behind it; the readers below get them from Take.
const std::uint8_t* LoadItem(const std::uint8_t* at, Item& v) {
  v.hash = NetworkReader::Load<std::int32_t>(at);
  v.linked = at[4];
  v.level = NetworkReader::Load<std::uint32_t>(at + 5);
  v.classAttribution = at[9];
  v.rarety = at[10];
  v.sellPrice = NetworkReader::Load<std::int64_t>(at + 11);
  return at + kItemBytes;
}

// StoreItem runs first, and the position it returns, 19 bytes on, is where the amount goes.
std::uint8_t* StoreItemSlot(std::uint8_t* at, const ItemSlot& v) {
  return NetworkWriter::Store(StoreItem(at, v.item), v.amount);
}
const std::uint8_t* LoadItemSlot(const std::uint8_t* at, ItemSlot& v) {
  at = LoadItem(at, v.item);
  v.amount = NetworkReader::Load<std::int32_t>(at);
  return at + 4;
}

}  // namespace

void GameSerializers::WriteItem(NetworkWriter& w, const Item& v) { StoreItem(w.Append(kItemBytes), v); }
Item GameSerializers::ReadItem(NetworkReader& r) {
  Item v;
  LoadItem(r.Take(kItemBytes), v);
  return v;
}

void GameSerializers::WriteItemSlot(NetworkWriter& w, const ItemSlot& v) { StoreItemSlot(w.Append(kItemSlotBytes), v); }
ItemSlot GameSerializers::ReadItemSlot(NetworkReader& r) {
  ItemSlot v;
  LoadItemSlot(r.Take(kItemSlotBytes), v);
  return v;
}

// On the wire a visual is the bare item, so it takes the same 19 bytes.
void GameSerializers::WriteItemVisual(NetworkWriter& w, const ItemVisual& v) { WriteItem(w, v.item); }
ItemVisual GameSerializers::ReadItemVisual(NetworkReader& r) {
  ItemVisual v;
  v.item = ReadItem(r);
  return v;
}

// The 20 bytes after the item are an int32 amount and the int64 gold and coins, 4 + 8 + 8, for 39
// in all.
void GameSerializers::WriteItemMerchant(NetworkWriter& w, const ItemMerchant& v) {
  std::uint8_t* at = StoreItem(w.Append(kItemBytes + 20), v.item);
  at = NetworkWriter::Store(at, v.amount);
  at = NetworkWriter::Store(at, v.gold);
  NetworkWriter::Store(at, v.coins);
}
ItemMerchant GameSerializers::ReadItemMerchant(NetworkReader& r) {
  ItemMerchant v;
  const std::uint8_t* at = LoadItem(r.Take(kItemBytes + 20), v.item);
  v.amount = NetworkReader::Load<std::int32_t>(at);
  // Offsets here count from the end of the item, which LoadItem returned: gold follows the 4-byte
  // amount, and coins follows gold at 4 + 8 = 12.
  v.gold = NetworkReader::Load<std::int64_t>(at + 4);
  v.coins = NetworkReader::Load<std::int64_t>(at + 12);
  return v;
}

// Three int64 values of 8 bytes each follow the 23-byte slot, so the record takes 47 bytes.
void GameSerializers::WriteItemDelivery(NetworkWriter& w, const ItemDelivery& v) {
  std::uint8_t* at = StoreItemSlot(w.Append(kItemSlotBytes + 24), v.itemSlot);
  at = NetworkWriter::Store(at, v.gold);
  at = NetworkWriter::Store(at, v.coins);
  NetworkWriter::Store(at, v.id);
}
ItemDelivery GameSerializers::ReadItemDelivery(NetworkReader& r) {
  ItemDelivery v;
  const std::uint8_t* at = LoadItemSlot(r.Take(kItemSlotBytes + 24), v.itemSlot);
  v.gold = NetworkReader::Load<std::int64_t>(at);
  v.coins = NetworkReader::Load<std::int64_t>(at + 8);
  v.id = NetworkReader::Load<std::int64_t>(at + 16);
  return v;
}

void GameSerializers::WriteItemAuctionHouse(NetworkWriter& w, const ItemAuctionHouse& v) {
  // The calls run from the inside out: id lands at 0, the slot at 4 and the price at 27, which
  // fills the 31 reserved bytes.
  NetworkWriter::Store(StoreItemSlot(NetworkWriter::Store(w.Append(4 + kItemSlotBytes + 4), v.id), v.itemSlot), v.price);
  // The owner's length varies, so it cannot be part of the fixed block. The block is finished
  // before the writer is used again, so its pointer is not needed after this point.
  w.WriteString(v.owner);
  w.WriteUInt(v.secondEnd);
}
ItemAuctionHouse GameSerializers::ReadItemAuctionHouse(NetworkReader& r) {
  ItemAuctionHouse v;
  const std::uint8_t* at = r.Take(4 + kItemSlotBytes + 4);
  v.id = NetworkReader::Load<std::uint32_t>(at);
  // LoadItemSlot does two jobs here: it fills v.itemSlot and returns the position after the slot,
  // where the price starts.
  v.price = NetworkReader::Load<std::uint32_t>(LoadItemSlot(at + 4, v.itemSlot));
  v.owner = r.ReadString();
  v.secondEnd = r.ReadUInt();
  return v;
}

void GameSerializers::WriteItemTrade(NetworkWriter& w, const ItemTrade& v) {
  NetworkWriter::Store(NetworkWriter::Store(w.Append(8), v.index), v.amount);
}
ItemTrade GameSerializers::ReadItemTrade(NetworkReader& r) {
  const std::uint8_t* at = r.Take(8);
  ItemTrade v;
  v.index = NetworkReader::Load<std::int32_t>(at);
  v.amount = NetworkReader::Load<std::int32_t>(at + 4);
  return v;
}

// The 12 bytes are a 4-byte hash and an 8-byte double.
void GameSerializers::WriteSkill(NetworkWriter& w, const Skill& v) {
  NetworkWriter::Store(NetworkWriter::Store(w.Append(12), v.hash), v.cooldownEnd);
}
Skill GameSerializers::ReadSkill(NetworkReader& r) {
  const std::uint8_t* at = r.Take(12);
  Skill v;
  v.hash = NetworkReader::Load<std::int32_t>(at);
  // Offset 4 is not a multiple of 8, so the double may be misaligned in the buffer; it goes
  // through Load and not through a cast pointer.
  v.cooldownEnd = NetworkReader::Load<double>(at + 4);
  return v;
}

// The layout is hash at 0, level at 4, buffTimeEnd at 8 and giverEntity at 16, 20 bytes in all.
void GameSerializers::WriteBuff(NetworkWriter& w, const Buff& v) {
  std::uint8_t* at = NetworkWriter::Store(NetworkWriter::Store(w.Append(20), v.hash), v.level);
  NetworkWriter::Store(NetworkWriter::Store(at, v.buffTimeEnd), v.giverEntity);
}
Buff GameSerializers::ReadBuff(NetworkReader& r) {
  const std::uint8_t* at = r.Take(20);
  Buff v;
  v.hash = NetworkReader::Load<std::int32_t>(at);
  v.level = NetworkReader::Load<std::int32_t>(at + 4);
  v.buffTimeEnd = NetworkReader::Load<double>(at + 8);
  v.giverEntity = NetworkReader::Load<std::uint32_t>(at + 16);
  return v;
}

// The 4-byte level comes first and the 8-byte experience follows at offset 4.
void GameSerializers::WriteExperience(NetworkWriter& w, const Experience& v) {
  NetworkWriter::Store(NetworkWriter::Store(w.Append(12), v.level), v.experience);
}
Experience GameSerializers::ReadExperience(NetworkReader& r) {
  const std::uint8_t* at = r.Take(12);
  Experience v;
  v.level = NetworkReader::Load<std::uint32_t>(at);
  v.experience = NetworkReader::Load<std::int64_t>(at + 4);
  return v;
}

// The number of members varies, so this record has no fixed block and each call moves the writer
// on. The reader names the element type itself, and it must stay the same as that of the members
// written here.
void GameSerializers::WriteParty(NetworkWriter& w, const Party& v) {
  w.WriteInt(v.partyId);
  w.WriteNullableArray(v.members);
  w.WriteBool(v.shareExperience);
  w.WriteBool(v.shareGold);
}
Party GameSerializers::ReadParty(NetworkReader& r) {
  Party v;
  v.partyId = r.ReadInt();
  v.members = r.ReadNullableArray<std::uint32_t>();
  v.shareExperience = r.ReadBool();
  v.shareGold = r.ReadBool();
  return v;
}

void GameSerializers::WriteFriend(NetworkWriter& w, const Friend& v) {
  w.WriteUInt(v.id);
  w.WriteBool(v.online);
  w.WriteString(v.name);
  w.WriteInt(v.level);
  w.WriteBool(v.ignored);
}
Friend GameSerializers::ReadFriend(NetworkReader& r) {
  Friend v;
  v.id = r.ReadUInt();
  v.online = r.ReadBool();
  // The name's length decides where level and ignored lie, so the reads must keep the order of the
  // writes.
  v.name = r.ReadString();
  v.level = r.ReadInt();
  v.ignored = r.ReadBool();
  return v;
}

// Amount and bonus are written alike, so swapping them on one side only would still read without
// an error and just exchange the two values.
void GameSerializers::WriteShopAttribute(NetworkWriter& w, const ShopAttribute& v) {
  w.WriteString(v.name);
  w.WriteInt(v.amount);
  w.WriteInt(v.bonus);
}
ShopAttribute GameSerializers::ReadShopAttribute(NetworkReader& r) {
  ShopAttribute v;
  v.name = r.ReadString();
  v.amount = r.ReadInt();
  v.bonus = r.ReadInt();
  return v;
}

void GameSerializers::WriteScoreLeaderBoard(NetworkWriter& w, const ScoreLeaderBoard& v) {
  w.WriteUInt(v.level);
  w.WriteString(v.name);
}
ScoreLeaderBoard GameSerializers::ReadScoreLeaderBoard(NetworkReader& r) {
  ScoreLeaderBoard v;
  v.level = r.ReadUInt();
  v.name = r.ReadString();
  return v;
}

void GameSerializers::WriteGuildMember(NetworkWriter& w, const GuildMember& v) {
  w.WriteUInt(v.id);
  w.WriteString(v.name);
  w.WriteInt(v.level);
  w.WriteBool(v.online);
  w.WriteString(v.lastSaveDiff);
  w.WriteByte(static_cast<std::uint8_t>(v.rank));
}
GuildMember GameSerializers::ReadGuildMember(NetworkReader& r) {
  GuildMember v;
  v.id = r.ReadUInt();
  v.name = r.ReadString();
  v.level = r.ReadInt();
  v.online = r.ReadBool();
  v.lastSaveDiff = r.ReadString();
  // The byte stays a plain number until it has been compared with Master, which the check takes to
  // be the highest rank value.
  std::uint8_t rank = r.ReadByte();
  // A rank this build does not know reads as the lowest, never as a master.
  v.rank = rank <= static_cast<std::uint8_t>(GuildRank::Master) ? static_cast<GuildRank>(rank) : GuildRank::Member;
  return v;
}

// Item and ItemSlot also hand over their size and pointer helpers, so kItemBytes and
// kItemSlotBytes must equal what those helpers store and load. The other records register only a
// writer and a reader, even where their size is fixed. A new record type needs its own entry here.
void GameSerializers::Register() {
  RegisterFixedNetworkType<Item>(&WriteItem, &ReadItem, kItemBytes, &StoreItem, &LoadItem);
  RegisterFixedNetworkType<ItemSlot>(&WriteItemSlot, &ReadItemSlot, kItemSlotBytes, &StoreItemSlot, &LoadItemSlot);
  RegisterNetworkType<ItemVisual>(&WriteItemVisual, &ReadItemVisual);
  RegisterNetworkType<ItemMerchant>(&WriteItemMerchant, &ReadItemMerchant);
  RegisterNetworkType<ItemDelivery>(&WriteItemDelivery, &ReadItemDelivery);
  RegisterNetworkType<ItemAuctionHouse>(&WriteItemAuctionHouse, &ReadItemAuctionHouse);
  RegisterNetworkType<ItemTrade>(&WriteItemTrade, &ReadItemTrade);
  RegisterNetworkType<Skill>(&WriteSkill, &ReadSkill);
  RegisterNetworkType<Buff>(&WriteBuff, &ReadBuff);
  RegisterNetworkType<Experience>(&WriteExperience, &ReadExperience);
  RegisterNetworkType<Party>(&WriteParty, &ReadParty);
  RegisterNetworkType<Friend>(&WriteFriend, &ReadFriend);
  RegisterNetworkType<ShopAttribute>(&WriteShopAttribute, &ReadShopAttribute);
  RegisterNetworkType<ScoreLeaderBoard>(&WriteScoreLeaderBoard, &ReadScoreLeaderBoard);
  RegisterNetworkType<GuildMember>(&WriteGuildMember, &ReadGuildMember);
}

}  // namespace tessera
