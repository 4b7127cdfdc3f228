/*
 * Runs a chest from opening to loot to return. CmdChestOpen only notes the opener and sets health
 * to zero; the next server update in "IDLE" sees the death, and OnDeath sets the timers, rolls
 * gold and items into the chest's own inventory and runs the hooks, one of which scatters them as
 * networked objects. "DEAD" then waits on the two timers. The killer's id must be set before that
 * update, because every drop is attributed to it.
 */
#include "world/Chest.hpp"

#include <algorithm>
#include <limits>

#include "data/Item.hpp"
#include "data/ScriptableItem.hpp"
#include "engine/Cell.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Guid.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/SideGuard.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/AddonItemDrop.hpp"
#include "world/ItemDrop.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {

namespace {
struct OnlineChests {
  std::vector<Ref<Entity>> list;
};

// Snaps a position to the middle of its cell: cell (3, 7) gives (3.5, 7.5).
Vector3 cellCentre(Vector2 p) {
  Cell c = Cell::Of(p);
  return {static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f, 0.0f};
}
}  // namespace

std::vector<Ref<Entity>>& Chest::onlineChests(Game& game) { return game.service<OnlineChests>().list; }

HookSet<Chest>& Chest::ChestHooks() {
  // The set is built once and never deleted, so it stays usable while other statics are destroyed
  // at exit.
  static HookSet<Chest>& hooks = (new HookSet<Chest>())->add("OnDeath_ItemDrop", &Chest::OnDeath_ItemDrop);
  return hooks;
}

bool Chest::HasLoot() const {
  if (gold() > 0) return true;
  return std::any_of(inventory.begin(), inventory.end(), [](const ItemSlot& s) { return s.amount > 0; });
}

void Chest::Awake() {
  Entity::Awake();
  ChestHooks().Run(*this, "Awake_");
}

void Chest::OnStartServer() {
  setHealth(healthMax());
  setMana(manaMax());
  ChestHooks().Run(*this, "OnStartServer_");
  // The default of -1 means the chest does not die by itself. A positive value sets health to zero
  // later, and the normal death path then follows.
  if (deadInTimer > 0.0f) {
    Game& g = game();
    g.scheduler().After(g.clock().time(), deadInTimer, [this] { setHealth(0); }, lifetime());
  }
}

void Chest::Start() {
  Entity::Start();
  startPosition = position2D();
  ChestHooks().Run(*this, "Start_");
  WorldRegistry::AddOnce(onlineChests(game()), *this);
}

void Chest::OnDestroy() { WorldRegistry::Remove(onlineChests(game()), *this); }

std::string Chest::UpdateServer() {
  if (state() == "IDLE") return UpdateServer_IDLE();
  if (state() == "DEAD") return UpdateServer_DEAD();
  game().log().error("invalid state:" + state());
  return "IDLE";
}

std::string Chest::UpdateServer_IDLE() {
  if (EventDied()) {
    OnDeath();
    return "DEAD";
  }
  if (EventTargetDied()) setTarget(nullptr);
  return "IDLE";
}

std::string Chest::UpdateServer_DEAD() {
  // Respawn is tested before the death time because both hold once it is due. Emptying gold and
  // inventory here keeps the next opening from dropping this one's loot again.
  if (EventRespawnTimeElapsed()) {
    setGold(0);
    inventory.Clear();
    Show();
    Revive(1.0f);
    killerNetID = 0;
    return "IDLE";
  }
  if (EventDeathTimeElapsed()) {
    if (respawn) {
      // Repeated on each update until the respawn. A hidden chest has to go on updating to come
      // back, which Entity::IsWorthUpdating grants to ForceHidden entities.
      Hide();
    } else {
      DestroyNetworked();
    }
  }
  return "DEAD";
}

void Chest::OnDeath() {
  if (!RequireServer("System.Void Chest::OnDeath()")) return;
  Entity::OnDeath();
  double now = networkTime();
  deathTimeEnd = now + deathTime;
  // With the defaults, a death at 100 hides the chest at 130 and brings it back at 140.
  respawnTimeEnd = now + deathTime + respawnTime;
  setGold(game().random().Range(lootGoldMin, lootGoldMax));
  // The loot must be rolled before the hooks run, since OnDeath_ItemDrop reads the gold and
  // inventory filled here.
  RollLoot();
  ChestHooks().Run(*this, "OnDeath_");
}

void Chest::RollLoot() {
  Random& random = game().random();
  if (onlyOneLoot) {
    if (dropChances.empty()) return;
    // In this mode the entry's probability is not consulted.
    AddLoot(dropChances[static_cast<std::size_t>(random.Range(0, static_cast<std::int32_t>(dropChances.size())))]);
    return;
  }
  for (const ItemDropChance& entry : dropChances) {
    // Entries are rolled independently, so several or none may drop: a probability of 0.25 accepts
    // a draw of 0.2 and refuses 0.3.
    if (entry.probability >= random.value()) AddLoot(entry);
  }
}

void Chest::AddLoot(const ItemDropChance& entry) {
  // An entry naming an item the catalogue lacks is content gone stale: it drops nothing.
  if (const ScriptableItem* data = entry.item.get()) inventory.Add(ItemSlot(Item(*data), 1));
}

void Chest::OnDeath_ItemDrop() { ScatterLoot(); }

void Chest::ScatterLoot() {
  const ObjectTemplate* prefab = AddonItemDrop::ItemPrefab(scene());
  if (prefab == nullptr) return;
  Vector3 at = cellCentre(position2D());
  // Gold is 64 bits wide but a drop's amount is 32, so 3000000000 is cut to 2147483647 instead of
  // wrapping.
  const std::int64_t goldAmount = std::clamp<std::int64_t>(gold(), 0, std::numeric_limits<std::int32_t>::max());
  for (const ItemSlot& slot : inventory) {
    const ScriptableItem* data = ScriptableItem::Find(slot.item.hash);
    if (data == nullptr || data->image.empty()) continue;
    GameObject& object = scene().Instantiate(*prefab, at, Quaternion::identity());
    object.setName(data->name());
    if (ItemDrop* drop = object.GetComponent<ItemDrop>()) {
      drop->rarety = slot.item.rarety;
      drop->level = slot.item.level;
      drop->uniqueId = NewGuid();
      // Only the item named "Gold" carries the rolled sum; another item drops as a single piece.
      drop->setAmount(data->name() == "Gold" ? static_cast<std::int32_t>(goldAmount) : 1);
      drop->setPlayerAttribution(killerNetID);
    }
    NetworkServer::Of(game()).Spawn(object);
  }
}

void Chest::CmdChestOpen(Entity& opener, NetworkIdentity* identity) {
  if (identity == nullptr) return;
  Chest* chest = identity->gameObject().GetComponent<Chest>();
  // A chest already at zero health is left alone, so a second opener cannot take over the
  // attribution of the first.
  if (chest == nullptr || chest->health() == 0) return;
  chest->killerNetID = opener.netId();
  chest->setHealth(0);
}

}  // namespace tessera
