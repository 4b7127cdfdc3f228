#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Ref.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "world/WorldDrop.hpp"

namespace tessera {

class Collider2D;
class Material;
class ScriptableItem;
class SpriteRenderer;
class Text;

// An item lying on a cell. The server decays it and, after a while, lets anyone take what was
// first reserved for one player; a client draws it, and hides drops reserved for others.
class ItemDrop : public NetworkBehaviour, public WorldDrop {
 public:
  static constexpr float kHsvShiftPerClass = 25.0f;

  // Replicated, in this order.
  std::uint8_t classAttribution() const { return classAttribution_.get(); }
  void setClassAttribution(std::uint8_t v) { classAttribution_.set(v); }
  std::int32_t amount() const { return amount_.get(); }
  void setAmount(std::int32_t v) { amount_.set(v); }
  std::uint32_t playerAttribution() const { return playerAttribution_.get(); }
  void setPlayerAttribution(std::uint32_t v) { playerAttribution_.set(v); }

  const ScriptableItem* data = nullptr;
  std::uint8_t rarety = 0;
  std::uint8_t linked = 0;
  std::uint32_t level = 0;
  std::string uniqueId;
  bool onlyToOwner = false;
  std::shared_ptr<Material> material;
  Ref<Collider2D> itemCollider;
  Ref<SpriteRenderer> itemSprite;
  Ref<Text> text;
  float decayTime = 900.0f;
  float attributionTime = 900.0f;
  bool decayActivated = false;
  bool alreadyLooted = false;

  // Server: one second of decay.
  void DecayTick();

  std::uint32_t playerAttributionId() const override { return playerAttribution(); }
  Vector2 dropPosition() const override;

 protected:
  void OnStartServer() override;
  void OnStartClient() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void JoinLists(bool currencyLists);
  void DestroySelf();
  std::string amountText() const;

  SyncLevel syncLevel_{this};
  SyncVar<std::uint8_t> classAttribution_{this, 0};
  SyncVar<std::int32_t> amount_{this, 0};
  SyncVar<std::uint32_t> playerAttribution_{this, 0};
};

}  // namespace tessera
