/*
 * Checks the life of skill effects: where they appear, what they follow or fly to, when they hit
 * and what ends them. The server fixture gives each test a caster at the origin and a monster five
 * units to its right, and Effect spawns an effect between them. Tests advance an effect directly
 * with Step or the whole world with Frames, and hold a Ref to see whether it was removed. The
 * later tests build their own worlds for effects that follow an entity and for a projectile as a
 * client sees it.
 */
#include "world/SkillEffect.hpp"

#include <gtest/gtest.h>

#include "MonsterFixture.hpp"
#include "data/Buff.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Animator.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/SortingGroup.hpp"
#include "engine/StableHash.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"
#include "world/AnimationEffect.hpp"
#include "world/BuffSkillEffect.hpp"
#include "world/Monster.hpp"
#include "world/MovementManager.hpp"
#include "world/OneTimeTargetSkillEffect.hpp"
#include "world/ProjectileSkillEffect.hpp"
#include "world/SkillEffectSpawner.hpp"
#include "world/SkillTemplates.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {
namespace {

using testing::CreatureContent;
using testing::CreatureWorld;
using testing::OpenerPlayer;

// Members are initialised in the order they are declared: the content and the world must come
// before the caster and target, which are made in that world.
class SkillEffectServerTest : public ::testing::Test {
 protected:
  CreatureContent content;
  CreatureWorld world;
  OpenerPlayer& caster = Alive(world.MakeSpawned<OpenerPlayer>({0, 0}, "caster"));
  Monster& target = SpawnMonster({5, 0});

  template <class E>
  static E& Alive(E& e) {
    e.setHealth(e.healthMax());
    return e;
  }
  // Health is filled before Spawn, so the monster enters the world alive.
  Monster& SpawnMonster(Vector2 at) {
    Monster& m = world.FromTemplate<Monster>(WorldTemplates::kMonster, at);
    m.setHealthMax(10);
    m.setHealth(10);
    world.Spawn(m);
    return m;
  }
  // Target and caster are set before Spawn, so the effect never runs without them. The reference
  // is good only while the effect lives; a test that expects its removal keeps a Ref as well.
  template <class T>
  T& Effect(const char* templateName, Vector2 at = {}) {
    T& e = world.FromTemplate<T>(templateName, at);
    e.setTarget(&target);
    e.setCaster(&caster);
    world.Spawn(e);
    return e;
  }
};

TEST_F(SkillEffectServerTest, AProjectileFliesToItsTargetAndHitsOnArrival) {
  auto& p = Effect<ProjectileSkillEffect>(WorldTemplates::kProjectile);
  std::vector<Entity*> hits;
  p.onHit = [&](ProjectileSkillEffect&, Entity& e) { hits.push_back(&e); };
  Ref<ProjectileSkillEffect> handle(p);
  // The speed works out at 25 units a second: 2.5 after the first step, 5 after the second. A
  // third step without a limit would reach 7.5, and the hit must still be reported just once.
  p.Step(0.1f);
  EXPECT_EQ(p.transform().position().xy(), (Vector2{2.5f, 0.0f}));
  p.Step(0.1f);
  p.Step(0.1f);  // never flies past its goal
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], &target);
  world.Frames(1);
  EXPECT_FALSE(handle);
}

TEST_F(SkillEffectServerTest, AVolleyShotLeavesTheCastersEffectMountAndIsSpawned) {
  GameObject& mount = world.scene().CreateObject("mount", &caster.transform());
  // The mount is a child of the caster, which stands at the origin, so this local offset is also
  // the world position expected of the shot.
  mount.transform().setLocalPosition({0.5f, 1.0f, 0.0f});
  caster._effectMount = mount;
  // The shot names its target by net id, and the projectile must turn that back into the entity
  // itself.
  ProjectileShot shot{ScriptableSkill::Find("Fireball"), WorldTemplates::kProjectile, target.netId(), {7, 7}, 3.5f, 2, 3};
  caster.FireProjectile(shot);
  auto fired = world.scene().FindObjectsOfType<ProjectileSkillEffect>();
  ASSERT_EQ(fired.size(), 1u);
  ProjectileSkillEffect& p = *fired[0];
  EXPECT_EQ(p.transform().position(), (Vector3{0.5f, 1.0f, 0.0f}));
  EXPECT_EQ(p.target(), &target);
  EXPECT_EQ(p.caster(), &caster);
  EXPECT_EQ(p.vector2Target(), (Vector2{7, 7}));
  EXPECT_EQ(p.damage, 3.5f);
  EXPECT_EQ(p.size, 2);
  EXPECT_EQ(p.totalTarget, 3);
  EXPECT_EQ(p.scriptableSkill, ScriptableSkill::Find("Fireball"));
  // A net id other than 0 shows that the projectile was spawned on the network and not merely
  // created.
  EXPECT_NE(p.netId(), 0u);

  // An unknown template yields nullptr and leaves nothing behind, so the count below is still the
  // first shot alone.
  shot.projectile = "NoSuchProjectile";
  EXPECT_EQ(ProjectileSkillEffect::Fire(caster, shot), nullptr);
  world.Frames(1);
  EXPECT_EQ(world.scene().FindObjectsOfType<ProjectileSkillEffect>().size(), 1u);
}

TEST_F(SkillEffectServerTest, AProjectileWhoseCasterIsGoneIsRemoved) {
  auto& p = Effect<ProjectileSkillEffect>(WorldTemplates::kProjectile);
  Ref<ProjectileSkillEffect> handle(p);
  // The target stays alive, so it is the loss of the caster that ends the projectile.
  NetworkServer::Of(world.game()).Destroy(caster.gameObject());
  world.Frames(2);
  EXPECT_FALSE(handle);
}

TEST_F(SkillEffectServerTest, ADirectionOnlyProjectileHitsWhatItTouchesIfTheCasterMayAttackIt) {
  auto& p = Effect<ProjectileSkillEffect>(WorldTemplates::kProjectile);
  p.setVector2Target({20, 0});
  int hits = 0;
  p.onHit = [&](ProjectileSkillEffect&, Entity&) { ++hits; };
  // The trigger is called by hand, so the colliders need not overlap. Touching its own caster must
  // not count as a hit.
  p.OnTriggerEnter2D(caster.gameObject().AddComponent<BoxCollider2D>());
  EXPECT_EQ(hits, 0);  // its own caster
  p.Step(0.1f);
  EXPECT_EQ(p.transform().position().xy(), (Vector2{2.5f, 0.0f}));  // toward the point, not the target
  // The projectile is far from its point at 20 here, so this hit comes from the touch and not from
  // arrival.
  p.OnTriggerEnter2D(*target.GetComponent<BoxCollider2D>());
  EXPECT_EQ(hits, 1);
}

TEST_F(SkillEffectServerTest, AOneTimeEffectSitsOnItsTargetForItsTime) {
  auto& e = Effect<OneTimeTargetSkillEffect>(WorldTemplates::kOneTimeTargetEffect);
  e.time = 0.5f;
  Ref<OneTimeTargetSkillEffect> handle(e);
  // Two frames make 0.2 seconds, within the effect's 0.5, so it can still be read. Six more bring
  // it to 0.8, past its end.
  world.Frames(2, 0.1);
  EXPECT_EQ(e.transform().position().xy(), (Vector2{5.5f, 0.5f}));  // centre of the target's body
  world.Frames(6, 0.1);
  EXPECT_FALSE(handle);
}

TEST_F(SkillEffectServerTest, ABuffEffectLastsWhileItsBuffRunsDown) {
  auto& e = Effect<BuffSkillEffect>(WorldTemplates::kBuffEffect);
  e.setBuffName("Shield");
  Buff shield;
  // The effect knows its buff by name and the buff carries the hash of that name, so both must use
  // the same string.
  shield.hash = GetStableHashCode("Shield");
  shield.buffTimeEnd = 10.0;
  // The buff has to be there before the first frame, or the effect would end at once like the one
  // for "Missing" below.
  target.buffs.Add(shield);
  Ref<BuffSkillEffect> handle(e);
  world.Frames(3, 0.1);
  ASSERT_TRUE(handle);
  EXPECT_LT(e.lastRemainingTime, 10.0f);
  // The remaining time now jumps above the effect's lastRemainingTime, whereas a buff that runs
  // down only lowers it. That rise is what tells a new cast from the old one.
  shield.buffTimeEnd = 20.0;  // given again: the new cast brings its own effect
  target.buffs.Set(0, shield);
  world.Frames(2, 0.1);
  EXPECT_FALSE(handle);

  auto& other = Effect<BuffSkillEffect>(WorldTemplates::kBuffEffect);
  other.setBuffName("Missing");
  Ref<BuffSkillEffect> second(other);
  world.Frames(2, 0.1);
  EXPECT_FALSE(second);
}

TEST(AnimationEffectTest, FollowsItsTargetDrawsBehindWhenItFacesUpAndEndsWithIt) {
  CreatureWorld world{false};
  auto& target = world.Make<OpenerPlayer>({3, 4}, "target");
  target.setHealth(target.healthMax());
  auto& move = target.gameObject().AddComponent<MovementManager>();
  target.movementManager = move;
  // The references and animator parameters are filled in by the creation callback, so the effect
  // has them before its first frame.
  GameObject& o = world.scene().CreateObject("effect", nullptr, [&](GameObject& g) {
    auto& fx = g.AddComponent<AnimationEffect>();
    fx.target = target;
    fx.animator = g.AddComponent<Animator>();
    fx.animator->AddParameter("LookX", Animator::ParameterType::Float);
    fx.animator->AddParameter("LookY", Animator::ParameterType::Float);
    fx.sortingGroup = g.AddComponent<SortingGroup>();
  });
  Ref<GameObject> handle(o);
  world.Frames(1);
  EXPECT_EQ(o.transform().position(), (Vector3{3, 4, 0}));
  EXPECT_EQ(o.GetComponent<SortingGroup>()->sortingOrder, 0);
  // Facing up turns the target's back to the viewer, so the effect moves from order 0 to
  // kBehindOrder and LookY follows the direction.
  move.direction = Vector2::up();
  world.Frames(1);
  EXPECT_EQ(o.GetComponent<SortingGroup>()->sortingOrder, AnimationEffect::kBehindOrder);
  EXPECT_EQ(o.GetComponent<Animator>()->GetFloat("LookY"), 1.0f);
  // The target object still exists; its death alone is enough to end the effect.
  target.setHealth(0);
  world.Frames(1);
  EXPECT_FALSE(handle);
}

// The effect a skill shows on its caster (a warrior's whirl) is such an effect, tied to the
// caster it was cast by.
TEST(AnimationEffectTest, ACasterEffectOfASkillFollowsItsCasterAndEndsWithIt) {
  CreatureContent content;
  CreatureWorld world{false};
  // The skill's effect templates must be in the scene before the spawner is asked for one.
  ASSERT_TRUE(SkillTemplates::Register(world.scene()));
  auto& caster = world.Make<OpenerPlayer>({2, 2}, "caster");
  caster.setHealth(caster.healthMax());
  const ScriptableSkill* spin = ScriptableSkill::Find("Fireball");  // "Glow" on its caster
  ASSERT_NE(spin, nullptr);
  GameObject* made = SkillEffectSpawner::SpawnEffectCaster(*spin, caster);
  ASSERT_NE(made, nullptr);
  Ref<GameObject> effect(made);
  ASSERT_NE(made->GetComponent<AnimationEffect>(), nullptr);
  EXPECT_EQ(made->GetComponent<AnimationEffect>()->target.get(), &caster);
  // The caster is moved after the effect was made, so reaching x = 6 shows that the effect follows
  // and was not just placed there once.
  caster.transform().setPosition({6, 2, 0});
  world.Frames(1);
  EXPECT_EQ(made->transform().position().x, 6.0f);
  caster.setHealth(0);
  world.Frames(1);
  EXPECT_FALSE(effect) << "the effect ends with its caster";
}

TEST(ProjectileClientTest, ClientsPlaceItAtTheCasterAndFlyItTurnedTowardItsGoal) {
  CreatureContent content;
  testing::CreatureNetwork net;
  ASSERT_TRUE(net.Start(1));
  // The net id is the link between the two sides: the server part stores it here, and the client
  // part finds its own copy by it.
  std::uint32_t id = 0;
  net.OnServer([&] {
    auto* casterId = NetworkServer::Of(*net.server).spawned().Find(net.Player(0)->netId());
    auto* caster = casterId->gameObject().GetComponent<OpenerPlayer>();
    GameObject& target = *net.server->scene().Instantiate(WorldTemplates::kMonster, Vector2{2, 6});
    target.GetComponent<Monster>()->setHealthMax(10);
    target.GetComponent<Monster>()->setHealth(10);
    NetworkServer::Of(*net.server).Spawn(target);
    // This position is far from the caster on purpose: a client copy found near (2, 4) cannot have
    // taken its place from the server's.
    GameObject& p = *net.server->scene().Instantiate(WorldTemplates::kProjectile, Vector2{50, 50});
    auto& fx = *p.GetComponent<ProjectileSkillEffect>();
    fx.setCaster(caster);
    fx.setTarget(target.GetComponent<Monster>());
    // At speed 0 the projectile neither reaches its target nor ends before the client has received
    // it.
    fx.speed = 0.0f;  // the server's copy waits
    NetworkServer::Of(*net.server).Spawn(p);
    id = fx.netId();
  });
  ProjectileSkillEffect* fx = nullptr;
  ASSERT_TRUE(net.Until([&] {
    NetworkIdentity* i = NetworkClient::Of(*net.clients[0]).spawned().Find(id);
    fx = i == nullptr ? nullptr : i->gameObject().GetComponent<ProjectileSkillEffect>();
    return fx != nullptr;
  }));
  // Placed at the caster (2, 4) when it arrived; it has flown on since, at its own speed.
  EXPECT_EQ(fx->goal(), (Vector2{2, 6}));
  EXPECT_GT(fx->transform().position().y, 4.0f);
  // Starting again from a known place makes one tick measurable. The goal is two units away, 0.2
  // seconds at speed 10, so a shorter tick ends between 4 and 6.
  fx->transform().setPosition(Vector2{2, 4});
  fx->speed = 10.0f;
  fx->orientationDynamic = true;
  net.Tick();
  EXPECT_GT(fx->transform().position().y, 4.0f);
  EXPECT_LT(fx->transform().position().y, 6.0f);
  EXPECT_EQ(fx->animator->GetFloat("DirectionX"), 0.0f);
  EXPECT_GT(fx->animator->GetFloat("DirectionY"), 0.0f);
  // From (2, 4) to (2, 6) the direction is (0, 1), which is 90 degrees from the x axis. A turn
  // about z leaves x and y of the quaternion at 0, so comparing z and w, both about 0.707, is
  // enough.
  Quaternion expected = Quaternion::AngleAxis(90.0f, {0, 0, 1});  // pointing up, at its goal
  Quaternion r = fx->transform().rotation();
  EXPECT_NEAR(r.z, expected.z, 1e-5f);
  EXPECT_NEAR(r.w, expected.w, 1e-5f);
}

}  // namespace
}  // namespace tessera
