/*
 * Builds small scenes in a Game owned by the fixture, runs SceneDrawCollector::Collect over them
 * and checks the DrawList that comes out. Objects must be set up before Collect is called, because
 * the tests compare the list with the scene as it stood then. The cases cover which renderers are
 * left out, how a 3D transform becomes a flat position, scale, flip and angle, and how layers,
 * groups and depth decide the drawing order.
 */
#include "frontend/SceneDrawCollector.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"
#include "engine/Material.hpp"
#include "engine/RectTransform.hpp"
#include "engine/SortingGroup.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Text.hpp"
#include "engine/TileMap.hpp"
#include "frontend/DrawList.hpp"

namespace tessera {
namespace {

class SceneDrawCollectorTest : public ::testing::Test {
 protected:
  // CreateObject hands back the object, not the component, so the setup callback stores the
  // renderer's address in r. The object's name doubles as its sprite key, which is what find()
  // searches for; an empty name therefore makes a renderer without a sprite.
  SpriteRenderer& sprite(const std::string& name, Vector3 at, Transform* parent = nullptr) {
    SpriteRenderer* r = nullptr;
    GameObject& o = game_.scene().CreateObject(name, parent, [&](GameObject& g) { r = &g.AddComponent<SpriteRenderer>(); });
    o.transform().setPosition(at);
    r->sprite = name;
    return *r;
  }
  // Returns the first match, or null when the sprite was not collected. The pointer leads into
  // list.sprites, so it holds only while that vector is left unchanged.
  const SpriteDraw* find(const DrawList& list, const std::string& name) {
    for (const auto& s : list.sprites) {
      if (s.sprite == name) return &s;
    }
    return nullptr;
  }

  Game game_;
  // Declared after game_ on purpose: members are destroyed in reverse order, so the scope ends
  // before the game it refers to.
  Game::Scope scope_{game_};
};

TEST_F(SceneDrawCollectorTest, ReadsRenderersWithTheirTransformAndMaterial) {
  SpriteRenderer& hero = sprite("Characters/Mage_Left", {2.5f, 3.5f, -1.0f});
  hero.sortingOrder = -350;
  hero.color = Color::FromBytes(255, 255, 255, 128);
  auto shared = std::make_shared<Material>("Sprite");
  shared->SetFloat("_HsvShift", 50.0f);
  shared->SetFloat("_HsvBright", 1.5f);
  hero.setSharedMaterial(shared);
  hero.transform().setLocalScale({2.0f, 2.0f, 1.0f});  // a mini boss
  SpriteRenderer& right = sprite("Monsters/Wolf", {0.0f, 0.0f, 0.0f});
  // A half turn about Y points the sprite's x axis the other way. The list has to express that as
  // flipX with a scale of +1 and an angle of 0, not as a negative scale or a rotation.
  right.transform().setRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));  // turned to face right
  SpriteRenderer& hidden = sprite("Monsters/Bat", {});
  // Of the five sprites made here only two may be collected: this one is disabled, the next sits
  // on an inactive object and the last has an empty sprite name.
  hidden.setEnabled(false);
  sprite("Monsters/Slime", {}).gameObject().SetActive(false);
  sprite("", {});  // no sprite set: nothing to draw

  DrawList list;
  SceneDrawCollector::Collect(game_.scene(), list);
  ASSERT_EQ(list.sprites.size(), 2u);
  const SpriteDraw* h = find(list, "Characters/Mage_Left");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->position, (Vector3{2.5f, 3.5f, -1.0f}));
  EXPECT_EQ(h->sortingOrder, -350);
  EXPECT_EQ(h->color.a, hero.color.a);
  // The third value stays 0 because the material sets only the shift and the brightness.
  EXPECT_EQ(h->material, (MaterialParams{50.0f, 1.5f, 0.0f}));
  EXPECT_EQ(h->scale, (Vector2{2.0f, 2.0f}));
  EXPECT_FALSE(h->flipX);
  EXPECT_FALSE(hero.hasPrivateMaterial()) << "reading must not give the renderer its own material";

  const SpriteDraw* w = find(list, "Monsters/Wolf");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->flipX);
  EXPECT_NEAR(w->scale.x, 1.0f, 1e-5f);
  EXPECT_NEAR(w->rotationDegrees, 0.0f, 1e-3f);
}

TEST_F(SceneDrawCollectorTest, TurnsTiltsAndLayersReachTheDrawList) {
  SpriteRenderer& turned = sprite("Effects/Arrow", {});
  turned.transform().setRotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
  SpriteRenderer& tilted = sprite("Monsters/Golem", {});
  // Tilting about X shortens the sprite's height by the cosine of the angle: cos 20° is 0.9396926,
  // the scale.y expected below.
  tilted.transform().setRotation(Quaternion::Euler(20.0f, 0.0f, 0.0f));  // the hit tilt
  tilted.sortingLayerName = "Foreground";
  SpriteRenderer& unknown = sprite("Items/Gold", {});
  // A layer name that is not known falls back to layer 0, while "Foreground" gives 1.
  unknown.sortingLayerName = "NoSuchLayer";

  DrawList list;
  SceneDrawCollector::Collect(game_.scene(), list);
  EXPECT_NEAR(find(list, "Effects/Arrow")->rotationDegrees, 90.0f, 1e-3f);
  EXPECT_NEAR(find(list, "Monsters/Golem")->scale.y, 0.9396926f, 1e-4f);
  EXPECT_EQ(find(list, "Monsters/Golem")->sortingLayer, 1);
  EXPECT_EQ(find(list, "Items/Gold")->sortingLayer, 0);
}

TEST_F(SceneDrawCollectorTest, ASortingGroupDrawsItsChildrenAsOneUnit) {
  GameObject& player = game_.scene().CreateObject("Player", nullptr, [](GameObject& g) {
    // The group's order of 10 is what counts against the rest of the scene; the children's 2 and 1
    // only sort them among themselves. Compared directly with the tree's 10, both children would
    // come before the tree, and the expected order would not hold.
    g.AddComponent<SortingGroup>().sortingOrder = 10;
  });
  SpriteRenderer& body = sprite("Characters/Priest_Down", {}, &player.transform());
  body.sortingOrder = 2;
  SpriteRenderer& weapon = sprite("Items/Mace", {}, &player.transform());
  weapon.sortingOrder = 1;
  SpriteRenderer& tree = sprite("Obstacles/Tree", {});
  tree.sortingOrder = 10;  // same order as the group: added last, drawn first by depth tie rules
  tree.transform().setPosition({0.0f, 0.0f, 1.0f});

  DrawList list;
  SceneDrawCollector::Collect(game_.scene(), list);
  std::vector<std::string> order;
  // Each ordered item carries an index into the list's own vector; reading list.sprites directly
  // works here because the scene holds sprites only.
  for (const auto& item : list.Ordered()) order.push_back(list.sprites[item.index].sprite);
  EXPECT_EQ(order, (std::vector<std::string>{"Obstacles/Tree", "Items/Mace", "Characters/Priest_Down"}));
}

TEST_F(SceneDrawCollectorTest, WorldTextsAndTileLayersAreCollectedButInterfaceTextIsNot) {
  game_.scene().CreateObject("Floor", nullptr, [](GameObject& g) {
    auto& map = g.AddComponent<TileMap>();
    map.sortingOrder = -100;
    map.SetTile({0, 0}, {1, "Tiles/Grass"});
  });
  GameObject& label = game_.scene().CreateObject("Name", nullptr, [](GameObject& g) {
    auto& t = g.AddComponent<Text>();
    t.text = "Aria";
    t.fontSize = 10;
  });
  label.transform().setPosition({4.0f, 5.0f, 0.0f});
  // The RectTransform on the parent marks the interface: "Title" has a Text like "Name" does, but
  // it hangs below this window and so must stay out of list.texts.
  GameObject& window = game_.scene().CreateObject("Window", nullptr, [](GameObject& g) { g.AddComponent<RectTransform>(); });
  game_.scene().CreateObject("Title", &window.transform(), [](GameObject& g) { g.AddComponent<Text>().text = "Bag"; });

  DrawList list;
  SceneDrawCollector::Collect(game_.scene(), list);
  ASSERT_EQ(list.tileLayers.size(), 1u);
  EXPECT_EQ(list.tileLayers[0].sortingOrder, -100);
  ASSERT_EQ(list.texts.size(), 1u);
  EXPECT_EQ(list.texts[0].text, "Aria");
  EXPECT_EQ(list.texts[0].position, (Vector2{4.0f, 5.0f}));
  EXPECT_EQ(list.texts[0].pixelSize, 10);
}

}  // namespace
}  // namespace tessera
