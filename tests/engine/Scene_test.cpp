/*
 * Pins down the life cycle of objects and components: creation, phases, activation, lookup and
 * destruction. Probe components write "id:phase" entries into a vector owned by the test, which is
 * then compared in order or counted. Their onUpdate and onDestroy hooks let a test change the
 * scene in the middle of a phase, where ordering matters most. Creation and activation act at
 * once, Start and the updates wait for Game::Frame, and destroyed objects go at the end of that
 * frame.
 */
#include "engine/Scene.hpp"

#include <gtest/gtest.h>

#include "engine/Game.hpp"
#include "engine/Ref.hpp"

namespace tessera {
namespace {

// Records every phase it sees into a shared journal.
class Probe : public Component {
 public:
  // The journal is borrowed from the test; the id tells several probes apart in one list.
  explicit Probe(std::vector<std::string>* journal, std::string id = "p") : journal_(journal), id_(std::move(id)) {}
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onDestroy;

 protected:
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void Update() override {
    note("Update");
    // The entry is written before the hook runs, so it stands even if the hook switches off or
    // destroys the object. An unset hook is skipped, since calling an empty std::function throws.
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { note("LateUpdate"); }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override {
    note("OnDestroy");
    if (onDestroy) onDestroy(*this);
  }

 private:
  void note(const char* phase) { journal_->push_back(id_ + ":" + phase); }
  std::vector<std::string>* journal_;
  std::string id_;
};

TEST(Scene, PhasesRunInFrameOrder) {
  Game game;
  std::vector<std::string> j;
  game.scene().CreateObject("a", nullptr, [&](GameObject& o) { o.AddComponent<Probe>(&j); });
  // Awake and OnEnable run within CreateObject, while Start waits for the next frame.
  EXPECT_EQ(j, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
  game.Frame(0.1);
  game.Frame(0.1);
  EXPECT_EQ(j, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:LateUpdate", "p:Update",
                                         "p:LateUpdate"}));
}

TEST(Scene, TemplateComponentsAllExistBeforeAnyAwakes) {
  Game game;
  std::vector<std::string> j;
  bool sawSecond = false;
  class Peek : public Component {
   public:
    explicit Peek(bool* saw) : saw_(saw) {}
   protected:
    // Looks for its sibling while awaking. Peek is added before Probe, so if components awoke as
    // they were added, this would find nothing.
    void Awake() override { *saw_ = GetComponent<Probe>() != nullptr; }
   private:
    bool* saw_;
  };
  game.scene().templates().Register({"thing", "0123456789abcdef0123456789abcdef", [&](GameObject& o) {
                                       o.AddComponent<Peek>(&sawSecond);
                                       o.AddComponent<Probe>(&j);
                                     }});
  GameObject* o = game.scene().Instantiate("thing", {3, 4, 0});
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(sawSecond);
  EXPECT_EQ(o->transform().position(), (Vector3{3, 4, 0}));
  EXPECT_EQ(game.scene().Instantiate("missing"), nullptr);
  EXPECT_TRUE(game.log().contains("no template named 'missing'"));
  // A name that is already taken is refused; the first registration stays in use.
  EXPECT_FALSE(game.scene().templates().Register({"thing", "other", {}}));
  EXPECT_NE(game.scene().templates().FindByAssetId("0123456789abcdef0123456789abcdef"), nullptr);
}

TEST(Scene, DestructionIsDeferredToTheEndOfTheFrameAndHandlesGoEmpty) {
  Game game;
  std::vector<std::string> j;
  Probe* victim = nullptr;
  GameObject& a = game.scene().CreateObject("a", nullptr, [&](GameObject& o) { victim = &o.AddComponent<Probe>(&j, "v"); });
  GameObject& child = game.scene().CreateObject("child", &a.transform());
  // A Ref turns empty when its target is destroyed, so it can be tested later, when the raw victim
  // pointer would dangle.
  Ref<Probe> handle(victim);
  Ref<GameObject> childHandle(child);
  bool stillThereInLateUpdate = false;
  game.scene().CreateObject("killer", nullptr, [&](GameObject& o) {
    auto& k = o.AddComponent<Probe>(&j, "k");
    k.onUpdate = [&](Probe& self) {
      // The handle is tested before it is followed, as the hook would run again in any later
      // frame.
      if (handle) self.scene().Destroy(handle->gameObject());
      // Read straight after the call, still within Update: Destroy only marks the object, which
      // stays usable until the frame ends.
      stillThereInLateUpdate = static_cast<bool>(handle);
    };
  });
  game.Frame(0.1);
  EXPECT_TRUE(stillThereInLateUpdate);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childHandle) << "children go with their parent";
  EXPECT_EQ(game.scene().Find("a"), nullptr);
  // Counting exactly one guards against telling a component twice that it goes away.
  EXPECT_EQ(std::count(j.begin(), j.end(), "v:OnDestroy"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "v:OnDisable"), 1);
}

TEST(Scene, DestroyDuringOnDestroyIsFlushedInTheSameFrame) {
  Game game;
  std::vector<std::string> j;
  GameObject& second = game.scene().CreateObject("second", nullptr, [&](GameObject& o) { o.AddComponent<Probe>(&j, "s"); });
  game.scene().CreateObject("first", nullptr, [&](GameObject& o) {
    // Queues another object while the flush is already under way. The reference to second is still
    // good, because nothing else has destroyed it.
    o.AddComponent<Probe>(&j, "f").onDestroy = [&](Probe& self) { self.scene().Destroy(second); };
  });
  game.scene().Destroy(*game.scene().Find("first"));
  game.Frame(0.1);
  // One frame removes both, so the flush must go on until the queue is empty; a single pass over
  // the initial list would leave second behind.
  EXPECT_EQ(game.scene().objectCount(), 0u);
  EXPECT_EQ(std::count(j.begin(), j.end(), "s:OnDestroy"), 1);
}

TEST(Scene, InactiveObjectsWaitForAwakeAndSkipUpdates) {
  Game game;
  std::vector<std::string> j;
  GameObject& o = game.scene().CreateObject("o");
  // Switched off before the probe is added, so Awake is held back too, not just the updates.
  o.SetActive(false);
  o.AddComponent<Probe>(&j);
  game.Frame(0.1);
  EXPECT_TRUE(j.empty());
  // Find passes over inactive objects, so the direct reference is needed to switch it on again.
  EXPECT_EQ(game.scene().Find("o"), nullptr);
  o.SetActive(true);
  game.Frame(0.1);
  EXPECT_EQ(j, (std::vector<std::string>{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:LateUpdate"}));
  o.SetActive(false);
  // OnDisable arrives within SetActive, without waiting for a frame.
  EXPECT_EQ(j.back(), "p:OnDisable");
}

// The start pass looks only at objects with something left to start: a component enabled or
// added after its object's others started must still start, once, before its first Update.
TEST(Scene, ComponentsEnabledOrAddedLaterStillStartOnce) {
  Game game;
  std::vector<std::string> j;
  GameObject& o = game.scene().CreateObject("o");
  o.AddComponent<Probe>(&j, "a");
  Probe& late = o.AddComponent<Probe>(&j, "b");
  // Disabled before the first frame, so a starts without b, and the object is left with a
  // component that still has to start.
  late.setEnabled(false);
  game.Frame(0.1);
  game.Frame(0.1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "b:Start"), 0);
  late.setEnabled(true);
  o.AddComponent<Probe>(&j, "c");
  // Drops the earlier entries so that the counts below cover just the next two frames.
  j.clear();
  game.Frame(0.1);
  game.Frame(0.1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "a:Start"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "b:Start"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "c:Start"), 1);
  // Two updates in two frames: the late Start comes before Update in the same frame and costs no
  // update.
  EXPECT_EQ(std::count(j.begin(), j.end(), "b:Update"), 2);
}

// A component switching off its own parent mid-phase stops the rest of the object at once.
TEST(Scene, SwitchingOffTheParentMidPhaseSkipsTheRestOfTheChild) {
  Game game;
  std::vector<std::string> j;
  GameObject& parent = game.scene().CreateObject("parent");
  GameObject& child = game.scene().CreateObject("child", &parent.transform());
  game.Frame(0.1);
  child.AddComponent<Probe>(&j, "first").onUpdate = [&](Probe&) {
    // Frame 1 ran before the probes existed and frame 2 lets them start normally, so the switch
    // happens in frame 3, the only one left in the journal after the clear.
    if (game.clock().frameCount() == 3) parent.SetActive(false);
  };
  child.AddComponent<Probe>(&j, "second");
  game.Frame(0.1);
  j.clear();
  game.Frame(0.1);
  // The entry for first is there because it was written before its hook switched the parent off.
  // Active state must then be checked again before second, which shares the object.
  EXPECT_EQ(std::count(j.begin(), j.end(), "first:Update"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "second:Update"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "second:LateUpdate"), 0);
}

TEST(Scene, ObjectsCreatedDuringUpdateStartNextFrame) {
  Game game;
  std::vector<std::string> j;
  game.scene().CreateObject("spawner", nullptr, [&](GameObject& o) {
    o.AddComponent<Probe>(&j, "s").onUpdate = [&](Probe& self) {
      // Limits spawning to the first frame; otherwise a new object would appear in each frame and
      // blur the counts.
      if (self.game().clock().frameCount() == 1) {
        self.scene().CreateObject("new", nullptr, [&](GameObject& n) { n.AddComponent<Probe>(&j, "n"); });
      }
    };
  });
  game.Frame(0.1);
  // The new object is not updated in the frame that made it, so it never sees an Update without
  // its Start.
  EXPECT_EQ(std::count(j.begin(), j.end(), "n:Update"), 0);
  game.Frame(0.1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "n:Start"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "n:Update"), 1);
}

TEST(Scene, FindByNameAndTagAndTransformHierarchy) {
  Game game;
  GameObject& parent = game.scene().CreateObject("parent");
  parent.setTag("Enemy");
  parent.transform().setPosition({10, 0, 0});
  GameObject& child = game.scene().CreateObject("child", &parent.transform());
  child.transform().setLocalPosition({1, 2, 0});
  // World position is the parent's plus the local one: 10 + 1 and 0 + 2.
  EXPECT_EQ(child.transform().position(), (Vector3{11, 2, 0}));
  EXPECT_EQ(game.scene().FindWithTag("Enemy"), &parent);
  EXPECT_EQ(game.scene().Find("child"), &child);
  // Accepting this would make the two each other's ancestor, and a walk up the parents would never
  // end.
  EXPECT_FALSE(parent.transform().SetParent(&child.transform())) << "a cycle is refused";
  child.transform().SetParent(nullptr);
  // Detaching keeps the world position, so the local one is rewritten from (1, 2) to (11, 2).
  EXPECT_EQ(child.transform().position(), (Vector3{11, 2, 0}));
}

// The phases call only what a class overrides, however it overrides it.
class UpdatesPrivately : public Component {
  // Members of a class are private by default, so detection has to work for an override that
  // outside code cannot name.
  void Update() override {}
};
class LateUpdatesPublicly : public Component {
 public:
  void LateUpdate() override {}
};
// Has no override of its own and must still count the one it inherits.
class InheritsAnUpdate : public UpdatesPrivately {};
class FixedOnTopOfUpdate : public InheritsAnUpdate {
 protected:
  // Adds one phase to an inherited one; both bits must be set, not just the one declared here.
  void FixedUpdate() override {}
};
class NoPhases : public Component {
 protected:
  // Start is not one of the phases in the mask, so this class gives 0.
  void Start() override {}
};
// These are checked while compiling, so a wrong mask stops the build before a test can run. A
// missing bit would mean that an override is never called.
static_assert(GameObject::PhasesOf<UpdatesPrivately>() == Component::kUpdatePhase);
static_assert(GameObject::PhasesOf<LateUpdatesPublicly>() == Component::kLateUpdatePhase);
static_assert(GameObject::PhasesOf<InheritsAnUpdate>() == Component::kUpdatePhase);
static_assert(GameObject::PhasesOf<FixedOnTopOfUpdate>() == (Component::kUpdatePhase | Component::kFixedUpdatePhase));
static_assert(GameObject::PhasesOf<NoPhases>() == 0);
static_assert(GameObject::PhasesOf<Probe>() == (Component::kUpdatePhase | Component::kLateUpdatePhase));

// Lookups by type are kept between frames: every kind of change must show in the next answer.
TEST(Scene, LookupsByTypeFollowEveryChange) {
  Game game;
  Scene& scene = game.scene();
  std::vector<std::string> j;
  GameObject& a = scene.CreateObject("a");
  Probe& pa = a.AddComponent<Probe>(&j, "a");
  GameObject& c = scene.CreateObject("c", &a.transform());
  Probe& pc = c.AddComponent<Probe>(&j, "c");
  GameObject& b = scene.CreateObject("b");
  Probe& pb = b.AddComponent<Probe>(&j, "b");
  // Asks the scene afresh on each call, so a kept answer that was not dropped after a change shows
  // up at once.
  auto found = [&] { return scene.FindObjectsOfType<Probe>(); };
  using Found = std::vector<Probe*>;
  EXPECT_EQ(found(), (Found{&pa, &pc, &pb}));
  pc.setEnabled(false);
  EXPECT_EQ(found(), (Found{&pa, &pb}));
  pc.setEnabled(true);
  a.SetActive(false);
  // Only b is left: switching off a hides the probe on its child c as well.
  EXPECT_EQ(found(), (Found{&pb}));
  EXPECT_FALSE(c.activeInHierarchy());
  a.SetActive(true);
  c.transform().SetParent(&b.transform());
  b.SetActive(false);
  // c now hangs under b, so switching off b hides it although its own flag and its old parent are
  // on.
  EXPECT_EQ(found(), (Found{&pa}));
  b.SetActive(true);
  Probe& pb2 = b.AddComponent<Probe>(&j, "b2");
  // c is a child of b by now and still comes before it: the order is that of creation, not of the
  // hierarchy. The second probe on b follows the first.
  EXPECT_EQ(found(), (Found{&pa, &pc, &pb, &pb2}));
  scene.Destroy(pb2);
  EXPECT_EQ(found(), (Found{&pa, &pc, &pb})) << "a destroyed component is not found, even before the flush";
  scene.Destroy(a);
  game.Frame(0.1);
  // The probe on c survives because c was moved out from under a before a was destroyed.
  EXPECT_EQ(found(), (Found{&pc, &pb}));
  scene.CreateObject("d", nullptr, [&](GameObject& o) { o.AddComponent<Probe>(&j, "d"); });
  EXPECT_EQ(found().size(), 3u);
}

// A child switched off with its parent asks, while it is being switched off, whether it is
// active (it still is then); the answer afterwards must not be the one it got meanwhile.
TEST(Scene, ActiveInHierarchyAfterSwitchingOffIsNotTheAnswerGivenDuringIt) {
  class AskOnDisable : public Component {
   public:
    bool sawActive = false;
   protected:
    // Asks in the middle of being switched off, when the object still counts as active. An answer
    // stored at this moment would be out of date as soon as the switch is complete.
    void OnDisable() override { sawActive = gameObject().activeInHierarchy(); }
  };
  Game game;
  GameObject& parent = game.scene().CreateObject("parent");
  GameObject& child = game.scene().CreateObject("child", &parent.transform());
  auto& ask = child.AddComponent<AskOnDisable>();
  EXPECT_TRUE(child.activeInHierarchy());
  parent.SetActive(false);
  EXPECT_TRUE(ask.sawActive);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_FALSE(parent.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_TRUE(child.activeInHierarchy());
}

TEST(Scene, DelayedDestroyWaitsForItsTime) {
  Game game;
  GameObject& o = game.scene().CreateObject("o");
  Ref<GameObject> h(o);
  game.scene().Destroy(o, 0.25);
  game.Frame(0.1);
  // Two frames add up to 0.2, short of the delay of 0.25; the third brings 0.3 and the object
  // goes.
  game.Frame(0.1);
  EXPECT_TRUE(h);
  game.Frame(0.1);
  EXPECT_FALSE(h);
}

}  // namespace
}  // namespace tessera
