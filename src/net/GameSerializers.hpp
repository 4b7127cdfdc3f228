#pragma once

#include "data/Buff.hpp"
#include "data/Experience.hpp"
#include "data/Item.hpp"
#include "data/ItemSlot.hpp"
#include "data/ItemVisual.hpp"
#include "data/Skill.hpp"
#include "economy/ItemAuctionHouse.hpp"
#include "economy/ItemDelivery.hpp"
#include "economy/ItemMerchant.hpp"
#include "economy/ItemTrade.hpp"
#include "economy/ShopAttribute.hpp"
#include "netcode/NetworkReader.hpp"
#include "netcode/NetworkWriter.hpp"
#include "social/Friend.hpp"
#include "social/GuildMember.hpp"
#include "social/Party.hpp"
#include "social/ScoreLeaderBoard.hpp"

namespace tessera {

// The writer and reader of every record of the game protocol, side by side, fields in wire
// order with nested records inline. Register() enters them all in the networking layer's
// per-type tables; call it once at start-up, before the first connection. Enumerations
// (DamageType, TradeStatus, ChatType, SceneOperation) need no entry: they travel as their
// underlying integer type.
class GameSerializers {
 public:
  static void Register();

  static void WriteItem(NetworkWriter& w, const Item& v);
  static Item ReadItem(NetworkReader& r);
  static void WriteItemSlot(NetworkWriter& w, const ItemSlot& v);
  static ItemSlot ReadItemSlot(NetworkReader& r);
  static void WriteItemVisual(NetworkWriter& w, const ItemVisual& v);
  static ItemVisual ReadItemVisual(NetworkReader& r);
  static void WriteItemMerchant(NetworkWriter& w, const ItemMerchant& v);
  static ItemMerchant ReadItemMerchant(NetworkReader& r);
  static void WriteItemDelivery(NetworkWriter& w, const ItemDelivery& v);
  static ItemDelivery ReadItemDelivery(NetworkReader& r);
  static void WriteItemAuctionHouse(NetworkWriter& w, const ItemAuctionHouse& v);
  static ItemAuctionHouse ReadItemAuctionHouse(NetworkReader& r);
  static void WriteItemTrade(NetworkWriter& w, const ItemTrade& v);
  static ItemTrade ReadItemTrade(NetworkReader& r);
  static void WriteSkill(NetworkWriter& w, const Skill& v);
  static Skill ReadSkill(NetworkReader& r);
  static void WriteBuff(NetworkWriter& w, const Buff& v);
  static Buff ReadBuff(NetworkReader& r);
  static void WriteExperience(NetworkWriter& w, const Experience& v);
  static Experience ReadExperience(NetworkReader& r);
  static void WriteParty(NetworkWriter& w, const Party& v);
  static Party ReadParty(NetworkReader& r);
  static void WriteFriend(NetworkWriter& w, const Friend& v);
  static Friend ReadFriend(NetworkReader& r);
  static void WriteShopAttribute(NetworkWriter& w, const ShopAttribute& v);
  static ShopAttribute ReadShopAttribute(NetworkReader& r);
  static void WriteScoreLeaderBoard(NetworkWriter& w, const ScoreLeaderBoard& v);
  static ScoreLeaderBoard ReadScoreLeaderBoard(NetworkReader& r);
  static void WriteGuildMember(NetworkWriter& w, const GuildMember& v);
  static GuildMember ReadGuildMember(NetworkReader& r);
};

}  // namespace tessera
