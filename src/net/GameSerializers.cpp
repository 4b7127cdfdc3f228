#include "net/GameSerializers.hpp"

namespace tessera {

void GameSerializers::WriteItem(NetworkWriter& w, const Item& v) {
  w.WriteInt(v.hash);
  w.WriteByte(v.linked);
  w.WriteUInt(v.level);
  w.WriteByte(v.classAttribution);
  w.WriteByte(v.rarety);
  w.WriteLong(v.sellPrice);
}
Item GameSerializers::ReadItem(NetworkReader& r) {
  Item v;
  v.hash = r.ReadInt();
  v.linked = r.ReadByte();
  v.level = r.ReadUInt();
  v.classAttribution = r.ReadByte();
  v.rarety = r.ReadByte();
  v.sellPrice = r.ReadLong();
  return v;
}

void GameSerializers::WriteItemSlot(NetworkWriter& w, const ItemSlot& v) {
  WriteItem(w, v.item);
  w.WriteInt(v.amount);
}
ItemSlot GameSerializers::ReadItemSlot(NetworkReader& r) {
  ItemSlot v;
  v.item = ReadItem(r);
  v.amount = r.ReadInt();
  return v;
}

void GameSerializers::WriteItemVisual(NetworkWriter& w, const ItemVisual& v) { WriteItem(w, v.item); }
ItemVisual GameSerializers::ReadItemVisual(NetworkReader& r) {
  ItemVisual v;
  v.item = ReadItem(r);
  return v;
}

void GameSerializers::WriteItemMerchant(NetworkWriter& w, const ItemMerchant& v) {
  WriteItem(w, v.item);
  w.WriteInt(v.amount);
  w.WriteLong(v.gold);
  w.WriteLong(v.coins);
}
ItemMerchant GameSerializers::ReadItemMerchant(NetworkReader& r) {
  ItemMerchant v;
  v.item = ReadItem(r);
  v.amount = r.ReadInt();
  v.gold = r.ReadLong();
  v.coins = r.ReadLong();
  return v;
}

void GameSerializers::WriteItemDelivery(NetworkWriter& w, const ItemDelivery& v) {
  WriteItemSlot(w, v.itemSlot);
  w.WriteInt(v.gold);
}
ItemDelivery GameSerializers::ReadItemDelivery(NetworkReader& r) {
  ItemDelivery v;
  v.itemSlot = ReadItemSlot(r);
  v.gold = r.ReadInt();
  return v;
}

void GameSerializers::WriteItemAuctionHouse(NetworkWriter& w, const ItemAuctionHouse& v) {
  w.WriteUInt(v.id);
  WriteItemSlot(w, v.itemSlot);
  w.WriteUInt(v.price);
  w.WriteString(v.owner);
  w.WriteUInt(v.secondEnd);
}
ItemAuctionHouse GameSerializers::ReadItemAuctionHouse(NetworkReader& r) {
  ItemAuctionHouse v;
  v.id = r.ReadUInt();
  v.itemSlot = ReadItemSlot(r);
  v.price = r.ReadUInt();
  v.owner = r.ReadString();
  v.secondEnd = r.ReadUInt();
  return v;
}

void GameSerializers::WriteItemTrade(NetworkWriter& w, const ItemTrade& v) {
  w.WriteInt(v.index);
  w.WriteInt(v.amount);
}
ItemTrade GameSerializers::ReadItemTrade(NetworkReader& r) {
  ItemTrade v;
  v.index = r.ReadInt();
  v.amount = r.ReadInt();
  return v;
}

void GameSerializers::WriteSkill(NetworkWriter& w, const Skill& v) {
  w.WriteInt(v.hash);
  w.WriteDouble(v.cooldownEnd);
}
Skill GameSerializers::ReadSkill(NetworkReader& r) {
  Skill v;
  v.hash = r.ReadInt();
  v.cooldownEnd = r.ReadDouble();
  return v;
}

void GameSerializers::WriteBuff(NetworkWriter& w, const Buff& v) {
  w.WriteInt(v.hash);
  w.WriteInt(v.level);
  w.WriteDouble(v.buffTimeEnd);
  w.WriteUInt(v.giverEntity);
}
Buff GameSerializers::ReadBuff(NetworkReader& r) {
  Buff v;
  v.hash = r.ReadInt();
  v.level = r.ReadInt();
  v.buffTimeEnd = r.ReadDouble();
  v.giverEntity = r.ReadUInt();
  return v;
}

void GameSerializers::WriteExperience(NetworkWriter& w, const Experience& v) {
  w.WriteUInt(v.level);
  w.WriteLong(v.experience);
}
Experience GameSerializers::ReadExperience(NetworkReader& r) {
  Experience v;
  v.level = r.ReadUInt();
  v.experience = r.ReadLong();
  return v;
}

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
  v.name = r.ReadString();
  v.level = r.ReadInt();
  v.ignored = r.ReadBool();
  return v;
}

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
  std::uint8_t rank = r.ReadByte();
  // A rank this build does not know reads as the lowest, never as a master.
  v.rank = rank <= static_cast<std::uint8_t>(GuildRank::Master) ? static_cast<GuildRank>(rank) : GuildRank::Member;
  return v;
}

void GameSerializers::Register() {
  RegisterNetworkType<Item>(&WriteItem, &ReadItem);
  RegisterNetworkType<ItemSlot>(&WriteItemSlot, &ReadItemSlot);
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
