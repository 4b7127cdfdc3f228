/*
 * Checks what a client shows and plays when something happens to an entity: popup numbers, tilt
 * and blink, sounds, animation triggers, skill effects and corpses. Tests call the receiving
 * handlers directly, with no network between, then search the scene for the newest object of a
 * template or count the clips in the recording audio backend. The world holds a monster, the local
 * player and another player, because the outcome depends on who was hit and who is watching. The
 * last test uses a server world, where a popup must not appear.
 */
#include "world/CombatFeedback.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "MonsterFixture.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Animator.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Log.hpp"
#include "engine/Mathf.hpp"
#include "engine/Material.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/StableHash.hpp"
#include "engine/Text.hpp"
#include "world/CurveVelocity.hpp"
#include "world/FollowEntity.hpp"
#include "world/Monster.hpp"
#include "world/WorldRegistry.hpp"
#include "world/WorldTemplates.hpp"

namespace tessera {
namespace {

using testing::CreatureContent;
using testing::CreatureWorld;
using testing::OpenerPlayer;
using Kind = RecordingAudioBackend::Kind;

// Differs from every colour the tests expect the code to set, so finding it proves that the
// template's colour was left alone.
const Color kTemplateColour = Color::FromBytes(10, 20, 30);

class CombatFeedbackTest : public ::testing::Test {
 protected:
  CreatureContent content;
  CreatureWorld world{false};
  Monster* monster = nullptr;
  OpenerPlayer* local = nullptr;
  OpenerPlayer* other = nullptr;

  void SetUp() override {
    // Templates are registered before the creatures are made, because the creatures' popup prefabs
    // are looked up by name.
    TemplateRegistry& t = world.scene().templates();
    t.Register({"Popup", "", [](GameObject& o) {
                  // The text sits on a child object, so the tests search the popup's children for
                  // it. Size 20 is the base against which a critical hit's 30 stands out.
                  Text& text = o.scene().CreateObject("Text", &o.transform()).AddComponent<Text>();
                  text.color = kTemplateColour;
                  text.fontSize = 20;
                  o.AddComponent<CurveVelocity>();
                }});
    for (const char* name : {"Boom", "Glow", "Corpse"}) {
      // The follow component lets a test read which entity an effect was attached to.
      t.Register({name, "", [](GameObject& o) { o.AddComponent<FollowEntity>(); }});
    }
    monster = &world.FromTemplate<Monster>(WorldTemplates::kMonster, {2, 3});
    monster->setHealthMax(100);
    monster->setHealth(100);
    monster->damagePopupPrefab = t.FindByName("Popup");
    local = &MakePlayer({0, 0});
    other = &MakePlayer({5, 5});
    // This entry is what makes one of two otherwise equal players the local one.
    WorldRegistry::of(world.game()).localPlayer = local;
  }
  OpenerPlayer& MakePlayer(Vector2 at) {
    OpenerPlayer& p = world.Make<OpenerPlayer>(at, "player");
    p.damagePopupPrefab = world.scene().templates().FindByName("Popup");
    p.upPopupPrefab = world.scene().templates().FindByName(WorldTemplates::kUpPopup);
    p.audioSource = p.gameObject().AddComponent<AudioSource>();
    p.hitSound = "hit.wav";
    return p;
  }
  // The newest object made from a template.
  GameObject* Newest(const char* name) {
    // Searches from the back, where newly created objects are, and skips objects already marked
    // for destruction, since those can still be in the list. Instances are matched by their
    // template's name.
    const auto& objects = world.scene().objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      if ((*it)->name() == name && !(*it)->destroyRequested()) return it->get();
    }
    return nullptr;
  }
  Text* PopupText() {
    GameObject* p = Newest("Popup");
    return p == nullptr ? nullptr : p->GetComponentInChildren<Text>();
  }
  // Counts from the start of the test and is never reset, so expected values are running totals.
  std::size_t Sounds(const std::string& clip) {
    std::size_t n = 0;
    for (const auto& e : world.audio().events) n += e.kind == Kind::PlayOneShot && e.clip == clip ? 1 : 0;
    return n;
  }
};

TEST_F(CombatFeedbackTest, EachDamageTypeHasItsTextAndColour) {
  struct Case {
    DamageType type;
    std::int32_t amount;
    const char* text;
    Color colour;
  };
  // A negative amount keeps its sign, a miss shows a word in place of its number, experience gets
  // a suffix and stamina a plus sign. None of these is a critical hit, so the font size stays at
  // 20.
  const Case cases[] = {
      {DamageType::Normal, 12, "12", kTemplateColour},
      {DamageType::Normal, -4, "-4", kTemplateColour},
      {DamageType::Miss, 0, "Miss", kTemplateColour},
      {DamageType::Heal, 7, "7", Color::FromBytes(58, 241, 75)},
      {DamageType::Experience, 150, "150xp", Color::FromBytes(217, 214, 26)},
      {DamageType::Mana, 9, "9", Color::FromBytes(58, 90, 241)},
      {DamageType::Stamina, 3, "+3", Color::FromBytes(46, 197, 91)},
  };
  for (const Case& c : cases) {
    monster->HandleRpcOnDamageReceived(c.amount, c.type);
    Text* text = PopupText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, c.text);
    EXPECT_EQ(text->color, c.colour) << c.text;
    EXPECT_EQ(text->fontSize, 20) << c.text;
  }
}

TEST_F(CombatFeedbackTest, AHealCritKeepsWhatTheTemplateSays) {
  Text* before = nullptr;
  monster->HandleRpcOnDamageReceived(5, DamageType::HealCrit);
  before = PopupText();
  ASSERT_NE(before, nullptr);
  // SetUp gives the template a colour but no text, so a popup that was left alone is blank in that
  // colour.
  EXPECT_EQ(before->text, "");
  EXPECT_EQ(before->color, kTemplateColour);
}

TEST_F(CombatFeedbackTest, HitsOnTheLocalPlayerAreWhiteOrYellowWithTheHitSound) {
  local->HandleRpcOnDamageReceived(8, DamageType::Normal);
  EXPECT_EQ(PopupText()->color, Color::FromBytes(255, 255, 255));
  EXPECT_EQ(Sounds("hit.wav"), 1u);
  local->HandleTargetOnDamageReceived(9, DamageType::Crit);
  EXPECT_EQ(PopupText()->color, Color::FromBytes(255, 255, 0));
  EXPECT_EQ(PopupText()->fontSize, 30);
  EXPECT_EQ(Sounds("hit.wav"), 2u);

  // On another player a critical hit still gets the larger font, but neither the yellow nor the
  // sound; the total stays at 2.
  other->HandleRpcOnDamageReceived(9, DamageType::Crit);
  EXPECT_EQ(PopupText()->color, kTemplateColour);
  EXPECT_EQ(PopupText()->fontSize, 30);
  EXPECT_EQ(Sounds("hit.wav"), 2u);
}

TEST_F(CombatFeedbackTest, AHiddenAdministratorShowsNothingAndDoesNotTilt) {
  other->setAdminHide(true);
  other->HandleRpcOnDamageReceived(8, DamageType::Normal);
  // This player has a popup template like the other one, so the missing popup comes from the hide
  // flag.
  EXPECT_EQ(Newest("Popup"), nullptr);
  EXPECT_EQ(other->transform().rotation(), Quaternion::identity());
}

TEST_F(CombatFeedbackTest, AHitTiltsTheEntityAndBlinksAMonsterForATenthOfASecond) {
  world.Frames(1, 0.0);  // the monster's first frame resets its sprite parameters
  monster->HandleRpcOnDamageReceived(8, DamageType::Normal);
  Material& m = monster->spritEntityRO()->material();
  EXPECT_EQ(monster->transform().rotation(), Entity::quaterionDamage);
  EXPECT_EQ(m.GetFloat("_HitEffectBlend"), 100.0f);
  // 0.05 s into the blink the effect is still on; the two frames after this check bring it to 0.15
  // s, past the tenth of a second, and both tilt and blink are undone.
  world.Frames(1, 0.05);
  EXPECT_EQ(m.GetFloat("_HitEffectBlend"), 100.0f);
  world.Frames(2, 0.05);
  EXPECT_EQ(monster->transform().rotation(), Entity::quaterionVirgin);
  EXPECT_EQ(m.GetFloat("_HitEffectBlend"), 0.0f);

  // A miss shows a number popup's text but must not make the monster blink.
  monster->HandleRpcOnDamageReceived(0, DamageType::Miss);
  EXPECT_EQ(m.GetFloat("_HitEffectBlend"), 0.0f);
}

TEST_F(CombatFeedbackTest, TheNumberFliesUpToASideAlongACurveInHalfASecond) {
  // The end point varies from popup to popup, so the limits are tried on twenty of them.
  for (int i = 0; i < 20; ++i) {
    monster->HandleRpcOnDamageReceived(1, DamageType::Normal);
    GameObject* popup = Newest("Popup");
    // The start is the monster's position (2, 3) plus (0.5, 1.5). The end lies 0.25 to 1.25 above
    // that position and at most 1 to either side; the 1e-5 allows for float rounding.
    EXPECT_EQ(popup->transform().position(), (Vector3{2.5f, 4.5f, 0.0f}));
    CurveVelocity& curve = *popup->GetComponent<CurveVelocity>();
    Vector2 end = curve.endingPoint;
    EXPECT_GE(end.y, 3.25f);
    EXPECT_LE(end.y, 4.25f + 1e-5f);
    EXPECT_LE(std::fabs(end.x - 2.0f), 1.0f + 1e-5f);
    world.Frames(1, 0.0);  // starts it
    // Six steps of 0.1 s are 0.6 s, a little more than the half-second flight, so the popup must
    // have arrived.
    world.Frames(6, 0.1);
    EXPECT_GE(curve.count, 1.0f);
    EXPECT_TRUE(Mathf::PositionsEqual(popup->transform().position().xy(), end));
    // The control point is the midpoint of start and end raised by 2: an end of (3, 4) gives the
    // midpoint (2.75, 4.25) and the control point (2.75, 6.25).
    EXPECT_EQ(curve.controlPoint, ((Vector2{2.5f, 4.5f} + end) * 0.5f + Vector2{0.0f, 2.0f}));
  }
}

TEST_F(CombatFeedbackTest, TheBezierPointClampsItsParameter) {
  Vector3 a{0, 0, 0}, b{1, 2, 0}, c{2, 0, 4};
  EXPECT_EQ(CombatFeedback::GetPointDamagePopup(a, b, c, -1.0f), a);
  EXPECT_EQ(CombatFeedback::GetPointDamagePopup(a, b, c, 2.0f), c);
  // Halfway along, the weights are 1/4, 1/2 and 1/4: x = 0.5 + 0.5, y = 1 + 0 and z = 0 + 1, so
  // the point is (1, 1, 1).
  EXPECT_EQ(CombatFeedback::GetPointDamagePopup(a, b, c, 0.5f), (Vector3{1.0f, 1.0f, 1.0f}));
  // The same curve is computed in two classes, and this keeps their results equal.
  EXPECT_EQ(CurveVelocity::GetPoint(a, b, c, 0.5f), CombatFeedback::GetPointDamagePopup(a, b, c, 0.5f));
}

TEST_F(CombatFeedbackTest, UpPopupShowsTheTextAndAPlayerPlaysItsLevelUpSound) {
  other->HandleRpcShowUpPopup("Level up!", 1, 2, 3);
  GameObject* popup = Newest(WorldTemplates::kUpPopup);
  ASSERT_NE(popup, nullptr);
  // The player stands at (5, 5); the offset is again (0.5, 1.5).
  EXPECT_EQ(popup->transform().position(), (Vector3{5.5f, 6.5f, 0.0f}));
  Text& text = *popup->GetComponentInChildren<Text>();
  EXPECT_EQ(text.text, "Level up!");
  EXPECT_EQ(text.color, Color::FromBytes(1, 2, 3));
  CombatFeedback::ShowUpPopup(*other, "Level up!", 1, 2, 3, "levelup.wav");
  EXPECT_EQ(Sounds("levelup.wav"), 1u);
  // The same call on a monster must leave the sound count at one.
  CombatFeedback::ShowUpPopup(*monster, "Grr", 1, 2, 3, "levelup.wav");
  EXPECT_EQ(Sounds("levelup.wav"), 1u);
}

TEST_F(CombatFeedbackTest, AnimationTriggersSkipTheLocalPlayersCastAnimation) {
  Animator& a = local->gameObject().AddComponent<Animator>();
  // Both parameters are declared first, so a count of zero means that the trigger was skipped and
  // not that it was unknown.
  a.AddParameter("Cast", Animator::ParameterType::Trigger);
  a.AddParameter("Attack", Animator::ParameterType::Trigger);
  local->HandleRpcPlayTriggerAnim("Cast");
  EXPECT_EQ(a.TriggerCount("Cast"), 0);
  local->HandleRpcTriggerAttack("Attack");
  EXPECT_EQ(a.TriggerCount("Attack"), 1);
  Animator& b = other->gameObject().AddComponent<Animator>();
  b.AddParameter("Cast", Animator::ParameterType::Trigger);
  other->HandleRpcPlayTriggerAnim("Cast");
  EXPECT_EQ(b.TriggerCount("Cast"), 1);
}

TEST_F(CombatFeedbackTest, CastSoundsComeFromTheSkillByName) {
  other->HandleRpcTriggerSound("Fireball");
  EXPECT_EQ(Sounds("fire.wav"), 1u);
  other->HandleRpcTriggerSound("Slash");  // no sound
  other->HandleRpcTriggerSound("Unknown");
  // Counting every clip, not just fire.wav, shows that the silent skill and the unknown name
  // played nothing at all.
  EXPECT_EQ(world.audio().count(Kind::PlayOneShot), 1u);
}

TEST_F(CombatFeedbackTest, EffectsSpawnTurnedTowardTheTargetWhenTheSkillAsks) {
  const std::size_t before = world.scene().objectCount();
  // An unknown skill hash and a null target are both ignored; the object count proves that nothing
  // was made.
  other->HandleRpcSpawnEffect(GetStableHashCode("Unknown"), {1, 1});
  other->HandleRpcSpawnEffectTarget(GetStableHashCode("Fireball"), nullptr);
  EXPECT_EQ(world.scene().objectCount(), before);

  local->HandleRpcSpawnEffect(GetStableHashCode("Fireball"), {1, 1});
  GameObject* boom = Newest("Boom");
  ASSERT_NE(boom, nullptr);
  EXPECT_EQ(boom->transform().position(), (Vector3{1, 1, 0}));
  // From the caster at (0, 0) to (1, 1) the direction is 45 degrees, applied as a turn about z.
  // The skill also puts a second effect on the caster, which follows it.
  EXPECT_EQ(boom->transform().rotation(), Quaternion::AngleAxis(45.0f, {0, 0, 1}));
  GameObject* glow = Newest("Glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->GetComponent<FollowEntity>()->entity.get(), local);

  local->HandleRpcSpawnEffect(GetStableHashCode("Slash"), {1, 1});
  // The Boom turned by 45 degrees is still in the scene, so this holds only if Slash made a new
  // one and left it unturned.
  EXPECT_EQ(Newest("Boom")->transform().rotation(), Quaternion::identity());

  local->HandleRpcSpawnEffectTarget(GetStableHashCode("Fireball"), monster);
  boom = Newest("Boom");
  EXPECT_EQ(boom->transform().position(), (Vector3{2, 3, 0}));
  EXPECT_EQ(boom->GetComponent<FollowEntity>()->entity.get(), monster);
}

TEST_F(CombatFeedbackTest, ACorpseIsLeftWhereTheServerSays) {
  // Without a deadPrefab the message does nothing. Once it is set, the corpse appears at the sent
  // position (4, 4), not at the player's own (5, 5).
  other->HandleRpcDeadObject({4, 4});
  EXPECT_EQ(Newest("Corpse"), nullptr);
  other->deadPrefab = world.scene().templates().FindByName("Corpse");
  other->HandleRpcDeadObject({4, 4});
  ASSERT_NE(Newest("Corpse"), nullptr);
  EXPECT_EQ(Newest("Corpse")->transform().position(), (Vector3{4, 4, 0}));
}

TEST(CombatFeedbackSideTest, NumbersAreShownOnlyByAClient) {
  CreatureWorld server;
  OpenerPlayer& p = server.Make<OpenerPlayer>({}, "player");
  // The prefab is set, so the popup fails to appear because of the side the call runs on, not for
  // want of a template.
  p.damagePopupPrefab = server.scene().templates().FindByName(WorldTemplates::kDamagePopup);
  const std::size_t before = server.scene().objectCount();
  CombatFeedback::ShowDamagePopup(p, 5, DamageType::Normal);
  EXPECT_EQ(server.scene().objectCount(), before);
  EXPECT_TRUE(server.game().log().contains(
      "[Client] function 'System.Void Entity::ShowDamagePopup(System.Int32,DamageType)' called when client was not "
      "active"));
}

}  // namespace
}  // namespace tessera
