/*
 * Puts entities and drops into the fixture's scene, positioned before their component is added.
 */
#include "WorldFixture.hpp"

#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"

namespace tessera::testing {

Vector2 TestDrop::dropPosition() const { return transform().position().xy(); }

// Health and mana start full. Kind is assigned after AddComponent returns, and healthMaxOverride
// is still unset here, so a test that changes it later must set health itself.
TestEntity& WorldFixture::Spawn(TestEntity::Kind kind, Vector2 at, std::string name) {
  GameObject& o = game_->scene().CreateObject(std::move(name));
  o.transform().setPosition(at);
  auto& e = o.AddComponent<TestEntity>();
  e.kind = kind;
  e.setHealth(e.healthMax());
  e.setMana(e.manaMax());
  return e;
}

TestDrop& WorldFixture::Drop(Vector2 at, std::uint32_t attribution) {
  GameObject& o = game_->scene().CreateObject("Gold");
  o.transform().setPosition(at);
  auto& d = o.AddComponent<TestDrop>();
  d.attribution = attribution;
  return d;
}

}  // namespace tessera::testing
