/*
 * Runs a dropped item on both sides of the network. The server finds the item data by a hash of
 * the object's name, enters the drop in the registry and counts down its decay. A client finds the
 * data the same way, sets sprite, tint and amount, then shows or hides the drop each frame by whom
 * it is reserved for. Destruction takes it out of every list it may have joined.
 */
#include "world/ItemDrop.hpp"

#include "data/ScriptableItem.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Material.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/StableHash.hpp"
#include "engine/Text.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/LocalPlayer.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {

Vector2 ItemDrop::dropPosition() const { return transform().position().xy(); }

void ItemDrop::JoinLists(bool currencyLists) {
  WorldRegistry& registry = WorldRegistry::of(game());
  DropHandle self = DropHandle::Of(*this);
  WorldRegistry::AddOnce(registry.onlineItemDrop, self);
  if (!currencyLists) return;
  const std::string& name = gameObject().name();
  if (name == "Gold") WorldRegistry::AddOnce(registry.onlineGoldDrop, self);
  if (name == "Stamina") WorldRegistry::AddOnce(registry.onlineStaminaDrop, self);
}

void ItemDrop::OnStartServer() {
  data = ScriptableItem::Find(GetStableHashCode(gameObject().name()));
  // A name that matches no item ends the drop before it joins a list or starts to decay.
  if (data == nullptr) {
    DestroySelf();
    return;
  }
  JoinLists(true);
  if (decayActivated) {
    Game& g = game();
    // The callback holds a bare `this`, so it is scheduled with the component's lifetime.
    g.scheduler().Every(g.clock().time(), 1.0, 1.0, [this] { DecayTick(); }, lifetime());
  }
}

void ItemDrop::DecayTick() {
  decayTime -= 1.0f;
  // The reservation lapses once decayTime is below attributionTime: from 900 with attributionTime
  // at 600, that is tick 301, at 599. With onlyToOwner it stays until the drop is gone.
  if (playerAttribution() != 0 && decayTime < attributionTime && !onlyToOwner) setPlayerAttribution(0);
  if (decayTime <= 0.0f) DestroySelf();
}

void ItemDrop::DestroySelf() { DestroyNetworked(); }

// A single item shows no number; 2 and up do.
std::string ItemDrop::amountText() const { return amount() >= 2 ? std::to_string(amount()) : std::string(); }

void ItemDrop::OnStartClient() {
  JoinLists(false);
  data = ScriptableItem::Find(GetStableHashCode(gameObject().name()));
  if (data == nullptr || data->image.empty()) return;
  if (SpriteRenderer* s = itemSprite.get()) {
    s->sprite = data->image;
    // A copy per drop: the tint is this drop's class, not every drop's.
    auto tinted = material ? std::make_shared<Material>(*material) : std::make_shared<Material>();
    tinted->SetFloat("_HsvShift", static_cast<float>(classAttribution()) * kHsvShiftPerClass);
    s->setSharedMaterial(std::move(tinted));
  }
  if (Text* t = text.get()) t->text = amountText();
}

void ItemDrop::Update() {
  if (!game().clientActive()) return;
  std::uint32_t local = LocalPlayer::NetId(game());
  SpriteRenderer* s = itemSprite.get();
  // A net id of 0 means no local player yet, so nobody can be compared with the owner.
  if (local == 0 || s == nullptr) return;
  std::uint32_t owner = playerAttribution();
  // The sprite's alpha doubles as the record of whether the drop is shown, so colour and text
  // change only when that flips.
  bool opaque = s->color.a >= 1.0f;
  if ((owner == 0 || owner == local) && !opaque) {
    s->color = Color::white();
    if (Text* t = text.get()) t->text = amountText();
  } else if (owner != 0 && owner != local && opaque) {
    s->color = Color{1.0f, 1.0f, 1.0f, 0.0f};
    if (Text* t = text.get()) t->text.clear();
  }
}

void ItemDrop::OnDestroy() {
  WorldRegistry& registry = WorldRegistry::of(game());
  WorldRegistry::Remove(registry.onlineItemDrop, *this);
  WorldRegistry::Remove(registry.onlineGoldDrop, *this);
  WorldRegistry::Remove(registry.onlineStaminaDrop, *this);
}

}  // namespace tessera
