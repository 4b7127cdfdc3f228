/*
 * Builds a rentable stall from a template, keeps its rental in replicated fields and draws them.
 * ChangeMerchantPlayer, ShowGoods and Release write those fields; on a client, Refresh copies them
 * into sprites and text every frame. The end of a rental is stored as a point on the clock that
 * serverTime reads, so the time left is finishTime minus serverTime on either side.
 */
#include "world/MerchantPlace.hpp"

#include <cmath>
#include <cstdio>

#include "data/ScriptableItem.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Text.hpp"
#include "netcode/Guid.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/NetworkName.hpp"

namespace tessera {

namespace {

// Shared by the built object's identity and the template entry, which must agree. It has to stay a
// well-formed id, because the parsed result is dereferenced directly.
constexpr const char* kMerchantPlaceAsset = "6d61726b-6574-4000-8000-000000000001";

GameObject& child(GameObject& parent, std::string name, Vector3 at) {
  GameObject& c = parent.scene().CreateObject(std::move(name), &parent.transform());
  c.transform().setLocalPosition(at);
  return c;
}

// The counter stands on the ground, under the characters walking past.
void buildMerchantPlace(GameObject& o) {
  o.AddComponent<NetworkIdentity>().setAssetId(*Guid::Parse(kMerchantPlaceAsset));
  o.AddComponent<NetworkName>();
  MerchantPlace& place = o.AddComponent<MerchantPlace>();
  GameObject& counter = child(o, "Counter", {0.0f, 0.0f, 0.0f});
  auto& sprite = counter.AddComponent<SpriteRenderer>();
  sprite.sprite = place.emptySprite;
  sprite.sortingOrder = -5;
  counter.transform().setLocalScale({2.0f, 1.0f, 1.0f});
  place.placeSprite = Ref<SpriteRenderer>(&sprite);
  for (std::size_t i = 0; i < MerchantPlace::kGoodsShown; ++i) {
    // Centres four goods on the counter, at x -0.675, -0.225, 0.225 and 0.675. The 1.5 is half of
    // kGoodsShown - 1 and has to change with it.
    const float x = (static_cast<float>(i) - 1.5f) * 0.45f;
    GameObject& g = child(o, "Goods" + std::to_string(i), {x, 0.12f, 0.0f});
    g.transform().setLocalScale({0.4f, 0.4f, 1.0f});
    auto& r = g.AddComponent<SpriteRenderer>();
    // One above the counter's -5, so the goods are drawn over it.
    r.sortingOrder = -4;
    place.goods.push_back(Ref<SpriteRenderer>(&r));
  }
  GameObject& name = child(o, "Renter", {0.0f, 0.85f, 0.0f});
  Text& text = name.AddComponent<Text>();
  text.fontSize = 11;
  text.align = TextAlign::MiddleCenter;
  place.nameText = Ref<Text>(&text);
}

}  // namespace

double MerchantPlace::serverTime() const {
  Game& g = game();
  // The server role is asked first, so a game that is both server and client uses the server's own
  // time. Without the matching service the local clock stands in.
  if (g.serverActive()) {
    if (NetworkServer* server = g.findService<NetworkServer>()) return server->time();
  } else if (g.clientActive()) {
    if (NetworkClient* client = g.findService<NetworkClient>()) return client->serverTime();
  }
  return g.clock().time();
}

void MerchantPlace::ChangeMerchantPlayer(std::uint32_t id, const std::string& playerName,
                                         const std::vector<ItemMerchant>& entries, double timer) {
  inventoryMerchant.Clear();
  namePlayer.set(playerName);
  playerId.set(id);
  // A two-hour rental passes 7200; begun at server time 1000 it ends at 8200.
  finishTime.set(serverTime() + timer);
  for (const ItemMerchant& e : entries) inventoryMerchant.Add(e);
}

void MerchantPlace::ShowGoods(const std::vector<ItemMerchant>& entries) {
  // Unchanged goods send nothing.
  bool same = entries.size() == inventoryMerchant.size();
  // Order counts: the same goods in another order are sent again. The size check comes first,
  // which keeps the index within both lists.
  for (std::size_t i = 0; same && i < entries.size(); ++i) same = entries[i] == inventoryMerchant[i];
  if (same) return;
  inventoryMerchant.Clear();
  for (const ItemMerchant& e : entries) inventoryMerchant.Add(e);
}

void MerchantPlace::Release() {
  inventoryMerchant.Clear();
  namePlayer.set("");
  playerId.set(0);
  finishTime.set(0.0);
}

std::string MerchantPlace::TimeLeft(double seconds) {
  const long total = static_cast<long>(std::fabs(seconds));
  char text[16];
  // Whole days drop out: 90061 seconds, a day plus 1:01:01, reads "01:01:01". Each field stays at
  // two digits, which fits the buffer.
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", (total / 3600) % 24, (total / 60) % 60, total % 60);
  return text;
}

bool MerchantPlace::RegisterTemplate(Scene& scene) {
  TemplateRegistry& r = scene.templates();
  // Looking the name up first lets this be called repeatedly for a scene without registering
  // twice.
  if (r.FindByName(kTemplate) == nullptr) r.Register({kTemplate, kMerchantPlaceAsset, buildMerchantPlace});
  return r.FindByName(kTemplate) != nullptr;
}

MerchantPlace* MerchantPlace::Find(Scene& scene, std::int32_t index) {
  for (MerchantPlace* p : scene.FindObjectsOfType<MerchantPlace>()) {
    if (p->index.get() == index) return p;
  }
  return nullptr;
}

void MerchantPlace::Refresh() {
  for (std::size_t i = 0; i < goods.size(); ++i) {
    SpriteRenderer* r = goods[i].get();
    if (r == nullptr) continue;
    const ScriptableItem* data =
        i < inventoryMerchant.size() ? ScriptableItem::Find(inventoryMerchant[i].item.hash) : nullptr;
    r->sprite = data != nullptr ? data->image : std::string();
  }
  if (SpriteRenderer* s = placeSprite.get()) s->sprite = inventoryMerchant.size() > 0 ? busySprite : emptySprite;
  if (namePlayer.get() != cacheName) {
    cacheName = namePlayer.get();
    if (Text* t = nameText.get()) t->text = cacheName;
  }
}

void MerchantPlace::Update() {
  if (game().clientActive()) Refresh();
}

}  // namespace tessera
