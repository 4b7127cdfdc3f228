/*
 * Keeps one item lying at a cell on the active server, placing it at start and again `respawn`
 * after it is gone. SpawnItem() records the object in drop_, which Update() watches.
 */
#include "server/ItemSpawner.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/AddonItemDrop.hpp"
#include "world/ItemDrop.hpp"
#include "world/NetworkNow.hpp"

namespace tessera {

void ItemSpawner::Start() {
  if (game().serverActive()) SpawnItem();
}

void ItemSpawner::Update() {
  if (!game().serverActive()) return;
  const double now = NetworkNow::Of(game());
  GameObject* lying = drop_.get();
  if (lying != nullptr && !lying->destroyRequested()) return;
  // Negative means no wait is running; the first update that finds the item gone starts one.
  if (nextSpawn_ < 0.0) {
    nextSpawn_ = now + respawn;
    return;
  }
  if (now >= nextSpawn_) SpawnItem();
}

void ItemSpawner::SpawnItem() {
  // Reset before the prefab check, so a missing prefab leads to another full wait instead of a
  // retry on each update.
  nextSpawn_ = -1.0;
  const ObjectTemplate* prefab = AddonItemDrop::ItemPrefab(scene());
  if (prefab == nullptr) return;
  Vector2 c = cell.center();
  GameObject& o = scene().Instantiate(*prefab, Vector3(c.x, c.y, 0.0f), Quaternion::identity());
  o.setName(item);
  if (ItemDrop* drop = o.GetComponent<ItemDrop>()) drop->setAmount(amount);
  NetworkServer::Of(game()).Spawn(o);
  drop_ = Ref<GameObject>(o);
}

}  // namespace tessera
