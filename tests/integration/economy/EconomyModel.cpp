#include "EconomyModel.hpp"

#include <sstream>

#include "data/ScriptableItem.hpp"
#include "economy/EconomyRegistry.hpp"
#include "economy/EconomyServerRules.hpp"
#include "economy/ShopRules.hpp"
#include "data/SmithCosts.hpp"
#include "economy/CraftRules.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "server/ServerPlayer.hpp"
#include "server/economy/ShopService.hpp"
#include "server/store/Store.hpp"
#include "world/Npc.hpp"

namespace tessera::test {

namespace {

using Key = std::tuple<std::int32_t, std::uint32_t, std::uint8_t>;

void countSlot(const StoredItemSlot& s, Holdings& h) {
  if (s.amount > 0) h.items[{s.itemHash, s.level, s.rarity}] += s.amount;
}

EconomyServerRules& rules(EconomyModel& m) { return *EconomyRegistry::of(m.server().game()).rules; }

Npc* npcNamed(EconomyModel& m, const std::string& name) {
  for (Npc* n : m.server().game().scene().FindObjectsOfType<Npc>()) {
    if (n->gameObject().name() == name) return n;
  }
  return nullptr;
}

// Brings the two players together beside the shop, so trades, purchases and sales can happen.
void gather(EconomyModel& m, ServerPlayer& a, ServerPlayer& b) {
  Npc* shop = npcNamed(m, "Merchant");
  if (shop == nullptr) return;
  const Cell at = Cell::Of(shop->position2D());
  if (a.state() != "TRADING") a.TeleportTo(Cell{at.x + 1, at.y});
  if (b.state() != "TRADING") b.TeleportTo(Cell{at.x + 1, at.y + 1});
}

int anySlot(EconomyModel& m, ServerPlayer& p) { return m.uniform(-1, PlayerInventory::UsableSlots(p)); }

int filledSlot(EconomyModel& m, ServerPlayer& p) {
  std::vector<int> filled;
  for (int i = 0; i < PlayerInventory::UsableSlots(p); ++i) {
    if (p.inventory[static_cast<std::size_t>(i)].amount > 0) filled.push_back(i);
  }
  if (filled.empty()) return anySlot(m, p);
  return filled[static_cast<std::size_t>(m.uniform(0, static_cast<int>(filled.size()) - 1))];
}

std::vector<Holdings> none() { return {}; }

Holdings itemDelta(const Item& item, std::int64_t amount) {
  Holdings h;
  h.items[{item.hash, item.level, item.rarety}] = amount;
  return h;
}

}  // namespace

Holdings Holdings::operator+(const Holdings& d) const {
  Holdings out = *this;
  for (const auto& [k, v] : d.items) {
    out.items[k] += v;
    if (out.items[k] == 0) out.items.erase(k);
  }
  out.gold += d.gold;
  out.gems += d.gems;
  return out;
}

std::string Holdings::describe() const {
  std::ostringstream s;
  s << "gold " << gold << ", gems " << gems << ", items {";
  for (const auto& [k, v] : items) s << " " << std::get<0>(k) << "/" << std::get<1>(k) << "/" << int(std::get<2>(k)) << "=" << v;
  s << " }";
  return s.str();
}

std::vector<EconomyModel::Counter>& EconomyModel::Counters() {
  static std::vector<Counter> counters = {
      [](const CharacterRecord& r, Holdings& h) {
        for (const auto& s : r.inventory) countSlot(s, h);
        for (const auto& s : r.equipment) countSlot(s, h);
        for (const auto& s : r.bank) countSlot(s, h);
        if (r.craft.itemHash != 0) h.items[{r.craft.itemHash, r.craft.level, r.craft.rarity}] += 1;
        h.gold += r.gold + r.goldBank;
        h.gems += r.coins;
      },
  };
  return counters;
}

std::vector<EconomyModel::Action>& EconomyModel::Actions() {
  static std::vector<Action> actions = {
      {"request", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer& b) {
         gather(m, a, b);
         rules(m).TradeRequestSend(a, b.id.get());
         return none();
       }},
      {"request accept", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeRequestAccept(a); return none(); }},
      {"request decline", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeRequestDecline(a); return none(); }},
      {"offer item", 6, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         const int slot = filledSlot(m, a);
         const std::int32_t held = slot >= 0 && slot < static_cast<int>(a.inventory.size()) ? a.inventory[static_cast<std::size_t>(slot)].amount : 1;
         rules(m).TradeOfferItemInventory(a, slot, m.uniform(0, held + 2));
         return none();
       }},
      {"offer item at", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         rules(m).TradeOfferItem(a, filledSlot(m, a), m.uniform(0, 5), m.uniform(-1, 6));
         return none();
       }},
      {"untrade", 2, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).UntradeItem(a, m.uniform(-1, 6), true); return none(); }},
      {"offer gold", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         rules(m).TradeOfferGold(a, m.uniform(-1, static_cast<int>(std::min<std::int64_t>(a.gold() + 10, 5000))));
         return none();
       }},
      {"offer gems", 2, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         rules(m).TradeOfferGem(a, m.uniform(-1, static_cast<int>(std::min<std::int64_t>(a.coins.get() + 10, 2000))));
         return none();
       }},
      {"lock", 5, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeOfferLock(a); return none(); }},
      {"cancel lock", 2, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeCancelLock(a); return none(); }},
      {"accept", 6, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeOfferAccept(a); return none(); }},
      {"cancel", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).TradeCancel(a); return none(); }},
      {"retarget", 2, [](EconomyModel&, ServerPlayer& a, ServerPlayer& b) { a.HandleCmdSetTarget(&b); return none(); }},
      {"move", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         a.HandleCmdSwapInventoryInventory(anySlot(m, a), anySlot(m, a));
         return none();
       }},
      {"sort", 1, [](EconomyModel&, ServerPlayer& a, ServerPlayer&) { a.HandleCmdSortInventory(); return none(); }},
      {"sell", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer& b) {
         gather(m, a, b);
         if (Npc* shop = npcNamed(m, "Merchant"); shop != nullptr && a.state() != "TRADING") a.setTarget(shop);
         const int slot = filledSlot(m, a);
         const std::int32_t n = m.uniform(0, 4);
         std::vector<Holdings> allowed;
         if (slot >= 0 && slot < PlayerInventory::UsableSlots(a) && a.inventory[static_cast<std::size_t>(slot)].amount > 0) {
           const ItemSlot s = a.inventory[static_cast<std::size_t>(slot)];
           Holdings d = itemDelta(s.item, -n);
           d.gold = ShopRules::SaleTotal(s.item.sellPrice, n);
           allowed.push_back(d);
         }
         rules(m).SellItem(a, slot, n);
         return allowed;
       }},
      {"buy", 3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer& b) {
         gather(m, a, b);
         Npc* shop = npcNamed(m, "Merchant");
         std::vector<Holdings> allowed;
         if (shop == nullptr) return allowed;
         if (a.state() != "TRADING") a.setTarget(shop);
         const int index = m.uniform(-1, static_cast<int>(shop->saleItems.size()));
         if (index >= 0 && index < static_cast<int>(shop->saleItems.size())) {
           const ScriptableItemSell& e = shop->saleItems[static_cast<std::size_t>(index)];
           const ShopRules::Price price = ShopRules::BundlePrice(*e.item.get(), e.amount);
           Holdings d = itemDelta(Item(*e.item.get()), e.amount);
           d.gold = -price.gold;
           d.gems = -price.gems;
           allowed.push_back(d);
         }
         rules(m).BuyItem(a, index, m.uniform(0, 10));
         return allowed;
       }},
      {"craft", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         const int slot = filledSlot(m, a);
         std::vector<Holdings> allowed;
         if (slot >= 0 && slot < PlayerInventory::UsableSlots(a)) {
           const Item copy = a.inventory[static_cast<std::size_t>(slot)].item;
           Holdings d = itemDelta(copy, -CraftRules::kCopies) + itemDelta(CraftRules::Fused(copy), 1);
           if (const ScriptableItem* o = ScriptableItem::Find(CraftRules::kFusionMaterial)) d = d + itemDelta(Item(*o), -SmithCosts::FusionMaterialCount(copy));
           allowed.push_back(d);
         }
         rules(m).Craft(a, slot);
         return allowed;
       }},
      {"withdraw", 1, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) { rules(m).CraftWithDraw(a); return none(); }},
      {"disconnect", 0.3, [](EconomyModel& m, ServerPlayer& a, ServerPlayer&) {
         m.reconnect(m.indexOf(a));
         return none();
       }},
      {"restart", 0.05, [](EconomyModel& m, ServerPlayer&, ServerPlayer&) {
         m.restart();
         return none();
       }},
  };
  return actions;
}

EconomyModel::EconomyModel(std::uint32_t seed) : rng_(seed) {
  settings_ = ServerSettings::Defaults();
  settings_.httpPort = 0;
  settings_.tcpPort = 0;
  settings_.enetPort = 0;
  settings_.databasePath = dir_.file("data/server.db");
  settings_.sharedSecretsFile = dir_.file("config/shared-secrets.json");
  settings_.saveInterval = 3600.0;
  clients_.resize(kPlayers);
  start();
}

EconomyModel::~EconomyModel() {
  clients_.clear();
  server_.reset();
}

void EconomyModel::start() {
  server_ = std::make_unique<GameServer>(settings_);
  server_->start();
  for (int i = 0; i < kPlayers; ++i) connect(i);
  // Some gold and gems to move about, given once per character (a restart keeps what is stored).
  Game::Scope scope(server_->game());
  for (int i = 0; i < kPlayers; ++i) {
    ServerPlayer* p = player(i);
    ASSERT_NE(p, nullptr);
  }
}

void EconomyModel::connect(int i) {
  clients_[static_cast<std::size_t>(i)] =
      std::make_unique<HeadlessClient>(HeadlessClient::Options{.account = "econ" + std::to_string(i)});
  HeadlessClient& c = *clients_[static_cast<std::size_t>(i)];
  ASSERT_TRUE(c.connect(server_->tcpPort()));
  ASSERT_TRUE(Eventually([&] { return c.inWorld() && player(i) != nullptr; }, [this] { frame(); }, 20.0));
}

void EconomyModel::restart() {
  for (auto& c : clients_) c.reset();
  server_.reset();
  start();
}

void EconomyModel::reconnect(int i) {
  if (i < 0) return;
  clients_[static_cast<std::size_t>(i)]->disconnect();
  const std::uint32_t gone = clients_[static_cast<std::size_t>(i)]->player() ? 0u : 0u;
  (void)gone;
  // The server lets the character go (saving it) once it hears of the disconnection.
  for (int k = 0; k < 20; ++k) frame();
  connect(i);
}

void EconomyModel::frame(double seconds) {
  server_->tick(seconds);
  for (auto& c : clients_) {
    if (c) c->tick(seconds);
  }
}

ServerPlayer* EconomyModel::player(int i) {
  HeadlessClient* c = clients_[static_cast<std::size_t>(i)].get();
  if (c == nullptr || c->player() == nullptr) return nullptr;
  NetworkIdentity* id = NetworkServer::Of(server_->game()).spawned().Find(c->player()->netIdentity()->netId());
  return id != nullptr ? id->gameObject().GetComponent<ServerPlayer>() : nullptr;
}

int EconomyModel::indexOf(ServerPlayer& p) const {
  for (int i = 0; i < kPlayers; ++i) {
    if (const_cast<EconomyModel*>(this)->player(i) == &p) return i;
  }
  return -1;
}

Holdings EconomyModel::storedHoldings() {
  Holdings h;
  Store& store = server_->store();
  SqlRows rows = store.connection().query("SELECT id FROM characters ORDER BY id");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto record = store.characters().load(rows.int64(i, 0));
    if (!record) continue;
    for (const Counter& count : Counters()) count(*record, h);
  }
  return h;
}

std::string EconomyModel::memoryMatchesStore() {
  Game::Scope scope(server_->game());
  for (int i = 0; i < kPlayers; ++i) {
    ServerPlayer* p = player(i);
    if (p == nullptr) continue;
    const CharacterRecord live = p->record();
    const auto stored = server_->store().characters().load(p->characterId());
    if (!stored) return "player " + std::to_string(i) + " is not stored";
    if (live.inventory != stored->inventory || live.equipment != stored->equipment || live.bank != stored->bank)
      return "player " + std::to_string(i) + "'s items differ from the store";
    if (live.gold != stored->gold || live.coins != stored->coins || live.goldBank != stored->goldBank)
      return "player " + std::to_string(i) + "'s gold or gems differ from the store";
    if (live.craft.itemHash != stored->craft.itemHash) return "player " + std::to_string(i) + "'s craft differs from the store";
    if (p->gold() < 0 || p->coins.get() < 0 || p->dailycoins() < 0) return "player " + std::to_string(i) + " holds a negative balance";
    for (const ItemSlot& s : p->inventory) {
      if (s.amount < 0) return "player " + std::to_string(i) + " holds a negative stack";
    }
  }
  return "";
}

std::string EconomyModel::check(const Holdings& before, const std::vector<Holdings>& allowed, const char* action) {
  const Holdings after = storedHoldings();
  if (after.gold < 0 || after.gems < 0) return std::string(action) + ": a negative total";
  bool ok = after == before;
  for (const Holdings& d : allowed) ok = ok || after == before + d;
  if (!ok) return std::string(action) + ": holdings went from " + before.describe() + " to " + after.describe();
  return memoryMatchesStore();
}

bool EconomyModel::Step() {
  const std::vector<Action>& actions = Actions();
  double total = 0.0;
  for (const Action& a : actions) total += a.weight;
  double pick = std::uniform_real_distribution<double>(0.0, total)(rng_);
  const Action* chosen = &actions.back();
  for (const Action& a : actions) {
    if ((pick -= a.weight) <= 0.0) {
      chosen = &a;
      break;
    }
  }
  const int i = uniform(0, kPlayers - 1);
  const int j = (i + uniform(1, kPlayers - 1)) % kPlayers;
  const Holdings before = storedHoldings();
  std::vector<Holdings> allowed;
  {
    Game::Scope scope(server_->game());
    ServerPlayer* a = player(i);
    ServerPlayer* b = player(j);
    if (a == nullptr || b == nullptr) {
      failure_ = "a player is missing";
      return false;
    }
    trail_.push_back(std::string(chosen->name) + " by " + std::to_string(i));
    if (trail_.size() > 40) trail_.erase(trail_.begin());
    allowed = chosen->run(*this, *a, *b);
  }
  frame(0.3);
  failure_ = check(before, allowed, chosen->name);
  return failure_.empty();
}

}  // namespace tessera::test
