/*
 * Plays through a table of skills, class by class, using simulated taps, and passes a skill when
 * its effect is seen on screen. Update is a state machine on phase_: switch class, approach a
 * monster, press the skill button, choose a point if the skill needs one, then watch for the sign.
 * A seen cast leads to the next one, through Finish and SwitchClass when the class differs; an
 * unseen one goes back to Approach. Next must follow each change of phase, because the timers are
 * measured from it. The quarry is shared by the phases through quarryId_.
 */
#include "frontend/SkillPlayTest.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "data/Buff.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Slider.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/StableHash.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/PlayInput.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/HudCanvas.hpp"
#include "player/Player.hpp"
#include "player/PlayerRegistry.hpp"
#include "ui/ClientApp.hpp"
#include "ui/ClientServices.hpp"
#include "ui/UIPopupNew.hpp"
#include "world/Monster.hpp"

namespace tessera {

namespace {

constexpr double kStepLimit = 60.0;   // a class switch waits out the fight before it
constexpr double kWatchSeconds = 5.0;  // what a cast shows arrives well within this
constexpr int kTries = 6;  // a quick bolt can fly and hit between two frames of a busy machine
// Indexed by a cast's class number. The same words name the buttons in the "Classes" window, so
// order and spelling both matter.
const char* const kClassNames[] = {"Warrior", "Hunter", "Mage", "Priest"};

GameObject* Child(GameObject* parent, const std::string& name) {
  // A null parent is accepted, so a lookup can be chained onto a HUD root that may be absent.
  if (parent == nullptr) return nullptr;
  for (Transform* c : parent->transform().children()) {
    if (c->gameObject().name() == name) return &c->gameObject();
  }
  return nullptr;
}

nlohmann::json RectOf(const GameObject* o, int pixelHeight) {
  const RectTransform* rt = o != nullptr ? o->GetComponent<RectTransform>() : nullptr;
  if (rt == nullptr || !o->activeInHierarchy()) return nullptr;
  const Rect r = rt->screenRect();
  // As a screenshot reads it: from the upper-left corner.
  return {{"x", r.x}, {"y", static_cast<float>(pixelHeight) - r.y - r.height}, {"w", r.width}, {"h", r.height}};
}

// Both signs are asked for, so an entity already in the "DEAD" state is left out whatever its
// health says.
bool Alive(const Entity& e) { return e.health() > 0 && e.state() != "DEAD"; }

}  // namespace

// The list holds class, button, moment name, reach, whether a point is chosen, the kind of sign
// and the name to look for. A reach of 0 means that no monster is needed. Casts of one class stand
// together, because each change of class costs a finished fight and a switch.
const std::vector<SkillPlayTest::Cast>& SkillPlayTest::Casts() {
  // The Priest early: its heal keeps the player standing through the fights after it.
  static const std::vector<Cast> casts = {
      {2, "Attack", "mage_bolt", 3.5f, false, Sign::Object, "MagicBoltProjectile"},
      {2, "Spell", "mage_blast", 4.5f, true, Sign::Object, "ExplosionEffect"},
      {2, "SpellExtra", "mage_fire_area", 4.5f, true, Sign::Object, "FireArea"},
      {3, "Attack", "priest_smite", 1.3f, false, Sign::TargetHurt, ""},
      {3, "Spell", "priest_heal", 0.0f, false, Sign::Buff, "Blessed"},
      {3, "SpellExtra", "priest_sanctuary", 0.0f, false, Sign::Object, "HealArea"},
      {1, "Attack", "hunter_arrow", 4.5f, false, Sign::Object, "ArrowProjectile"},
      {1, "Spell", "hunter_volley", 4.5f, false, Sign::Object, "ArrowProjectile"},
      {1, "SpellExtra", "hunter_trap", 4.0f, false, Sign::Object, "Trap"},
      {0, "Attack", "warrior_slash", 1.3f, false, Sign::Object, "SlashEffect"},
      {0, "Spell", "warrior_whirl", 1.3f, false, Sign::Object, "WhirlEffect"},
      {0, "SpellExtra", "warrior_shield", 0.0f, false, Sign::Buff, "Shield"},
  };
  return casts;
}

SkillPlayTest::SkillPlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts, Transcript transcript)
    : client_(client), app_(app), artefacts_(std::move(artefacts)), transcript_(std::move(transcript)),
      input_(std::make_unique<PlayInput>(app)) {
  std::filesystem::create_directories(artefacts_);
}

SkillPlayTest::~SkillPlayTest() = default;

void SkillPlayTest::BeginFrame() { input_->BeginFrame(); }

void SkillPlayTest::Next(const std::string& said) {
  // An empty text changes phase without a line in the transcript.
  if (transcript_ && !said.empty()) transcript_(said);
  phaseTime_ = 0.0;
  // phaseTime_ starts again from 0, so old time marks must go too. At -10 the first action of a
  // phase is allowed at once, since 0 - (-10) exceeds each waiting time; a mark left at 20 would
  // block it for more than 20 seconds.
  actedAt_ = -10.0;
  walkedAt_ = -10.0;
}

void SkillPlayTest::Fail(const std::string& why) {
  failure_ = why;
  done_ = true;
  // Only the screenshot is requested here; no JSON note goes with it.
  app_.RequestScreenshot(artefacts_ / "failure.png");
  if (transcript_) transcript_("skill test failed: " + why);
}

bool SkillPlayTest::CloseNotice() {
  // A tap that met the player's own figure opens its inspect window: closed as a person would.
  if (GameObject* inspect = client_.services().hud().Root("Inspect"); inspect != nullptr && inspect->activeInHierarchy()) {
    if (GameObject* close = Child(inspect, "Close"); close != nullptr && input_->idle()) {
      if (transcript_) transcript_("closing the inspect window");
      input_->ClickWidget(*close);
    }
    // True holds Update back for as long as the window is open, also in frames where no click
    // could be queued.
    return true;
  }
  for (UIPopupNew* notice : client_.game().scene().FindObjectsOfType<UIPopupNew>()) {
    GameObject* panel = notice->panel.get();
    if (panel == nullptr || !panel->activeInHierarchy()) continue;
    if (Button* ok = panel->GetComponentInChildren<Button>(); ok != nullptr && input_->idle()) {
      if (transcript_) transcript_("closing the notice over the world");
      input_->ClickWidget(ok->gameObject());
    }
    return true;
  }
  return false;
}

GameObject* SkillPlayTest::SkillButton(const std::string& name) const {
  return Child(client_.services().hud().Root("Skills"), name);
}

// The monster being fought while it lives, else the nearest living one of the lowest level in
// sight.
Monster* SkillPlayTest::Quarry(const Player& player) {
  if (quarryId_ != 0) {
    // The monster is remembered by network id and looked up each time, so no pointer is kept from
    // one frame to the next. While it lives it stays the quarry, however far away it gets.
    NetworkIdentity* id = NetworkClient::Of(client_.game()).spawned().Find(quarryId_);
    Monster* m = id != nullptr ? id->gameObject().GetComponent<Monster>() : nullptr;
    if (m != nullptr && Alive(*m)) return m;
  }
  Monster* best = nullptr;
  for (Monster* m : client_.game().scene().FindObjectsOfType<Monster>()) {
    // Chests and bosses are not picked, nor is a monster without a network identity, since there
    // would be no id to remember it by.
    if (!Alive(*m) || m->isChestMonster || m->isBoss() || m->netIdentity() == nullptr) continue;
    const float d = Vector2::Distance(m->position2D(), player.position2D());
    if (d > 14.0f) continue;
    // Level comes before distance: a level 3 monster 10 units away beats a level 5 one 2 units
    // away. Distance decides only between equal levels.
    if (best == nullptr || m->level() < best->level() ||
        (m->level() == best->level() && d < Vector2::Distance(best->position2D(), player.position2D()))) {
      best = m;
    }
  }
  // 0 stands for no quarry, so a search that finds nothing also clears the old id.
  quarryId_ = best != nullptr ? best->netIdentity()->netId() : 0;
  if (best != nullptr && transcript_) {
    transcript_("going for " + best->gameObject().name() + " (level " + std::to_string(best->level()) + ")");
  }
  return best;
}

bool SkillPlayTest::Clickable(Vector2 world) const {
  const Vector2 at = app_.camera().WorldToScreen(world);
  const float w = static_cast<float>(app_.window().pixelWidth()), h = static_cast<float>(app_.window().pixelHeight());
  const float margin = 24.0f * client_.services().hud().scale();
  if (at.x < margin || at.y < margin || at.x > w - margin || at.y > h - margin) return false;
  // Only the direct children of the HUD are tested, each by its own rectangle widened by the
  // margin. An inactive one does not block the tap.
  for (Transform* root : client_.services().hud().transform().children()) {
    const GameObject& o = root->gameObject();
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (rt == nullptr || !o.activeInHierarchy()) continue;
    const Rect r = rt->screenRect();
    const float top = h - r.y - r.height;
    if (at.x >= r.x - margin && at.x <= r.x + r.width + margin && at.y >= top - margin && at.y <= top + r.height + margin) {
      return false;
    }
  }
  return true;
}

// The farthest point on the way that can be clicked, as a person taps toward where they go.
void SkillPlayTest::ClickToward(Vector2 from, Vector2 to) {
  // Ten points are tried, from the goal itself back to a tenth of the way. From (0, 0) to (10, 0)
  // that is 10, 9, 8 and so on. If a window covers them all, no click is made.
  for (float t = 1.0f; t > 0.05f; t -= 0.1f) {
    const Vector2 at = from + (to - from) * t;
    if (Clickable(at)) return input_->ClickWorld(at);
  }
}

// Taps the monster until it is the target, and walks up until it is within `reach`. True once
// both hold.
bool SkillPlayTest::Approach(Player& player, Monster& monster, float reach) {
  const Vector2 gap = monster.position2D() - player.position2D();
  const bool near = gap.magnitude() <= reach;
  // One action a second at most: a tap needs time to take effect, and repeating it each frame
  // would restart it. In between, only the current state is reported.
  if (phaseTime_ - actedAt_ < 1.0 || !input_->idle()) return near && player.target() == &monster;
  // On the monster's far side, so a monster beside the player is not taken for the player.
  const Vector2 tap = monster.position2D() + (gap.magnitude() > 0.01f ? gap.normalized() * 0.3f : Vector2{0.0f, 0.3f});
  if (player.target() != &monster && Clickable(tap)) {
    input_->ClickWorld(tap);
    actedAt_ = phaseTime_;
    // False even when the monster is near, because the tap has only been queued; a later call sees
    // whether it became the target.
    return false;
  }
  if (!near && !player.IsMoving()) {
    // The open cell before the monster, on the side the player comes from.
    const float stand = std::max(1.0f, reach - 0.5f);
    // The spot lies on the line between the two, half a unit inside the reach but at least 1 from
    // the monster. Reach 4.5 gives 4.0, and reach 1.3 gives 1.0. The smaller of that and the gap
    // keeps the spot from falling behind the player.
    const Vector2 spot = monster.position2D() - gap.normalized() * std::min(stand, gap.magnitude());
    const Cell cell = Cell::Of(spot);
    // The cell's centre is preferred; if the client counts that cell as blocked, the exact spot is
    // used instead.
    ClickToward(player.position2D(), client_.blocked(cell) ? spot : cell.center());
    actedAt_ = phaseTime_;
  }
  return near && player.target() == &monster;
}

// Returns the object that proves the cast worked, or null while there is nothing to see. Moment
// then describes that same object, so each kind of sign has to yield one.
GameObject* SkillPlayTest::Shown(const Cast& cast, const Player& player) const {
  switch (cast.sign) {
    case Sign::Object:
      for (SpriteRenderer* r : client_.game().scene().FindObjectsOfType<SpriteRenderer>()) {
        if (r->gameObject().name() == cast.shown && r->gameObject().activeInHierarchy()) return &r->gameObject();
      }
      return nullptr;
    case Sign::Buff: {
      // Buffs carry the hash of their name, so the expected name is hashed once and compared as a
      // number.
      const std::int32_t hash = GetStableHashCode(cast.shown);
      std::size_t index = 0;
      for (const Buff& b : player.buffs) {
        if (b.hash == hash) {
          // The position in the player's list picks the HUD slot: the third buff has index 2 and
          // is expected in "Buff2". Having the buff is not enough; its slot must be visible as
          // well.
          GameObject* slot = Child(client_.services().hud().Root("Buffs"), "Buff" + std::to_string(index));
          return slot != nullptr && slot->activeInHierarchy() ? slot : nullptr;
        }
        ++index;
      }
      return nullptr;
    }
    case Sign::TargetHurt: {
      const Entity* t = player.target();
      // Compared with the health stored in Press just before the button was clicked. The player as
      // their own target does not count.
      return t != nullptr && t != &player && t->health() < targetHealthAtCast_ ? const_cast<GameObject*>(&t->gameObject()) : nullptr;
    }
  }
  return nullptr;
}

void SkillPlayTest::Moment(const Cast& cast, const GameObject* shown) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02d_", ++moments_);
  const std::filesystem::path shot = artefacts_ / (prefix + std::string(cast.moment) + ".png");
  app_.RequestScreenshot(shot);
  const int h = app_.window().pixelHeight();
  HudCanvas& hud = client_.services().hud();
  nlohmann::json note;
  note["moment"] = cast.moment;
  note["screenshot"] = shot.string();
  note["class"] = kClassNames[cast.cls];
  note["button"] = cast.button;
  note["pixelsPerUnit"] = app_.camera().pixelsPerUnit();
  note["targetHealth"] = RectOf(Child(hud.Root("Target"), "Health"), h);
  // The fill level is noted only while the bar is visible; otherwise "targetFill" is absent and
  // "targetHealth" is null.
  if (const GameObject* bar = Child(hud.Root("Target"), "Health"); bar != nullptr && bar->activeInHierarchy()) {
    note["targetFill"] = bar->GetComponent<Slider>()->normalizedValue();
  }
  if (shown != nullptr) {
    note["shown"] = shown->name();
    const Vector2 at = app_.camera().WorldToScreen(shown->transform().position().xy());
    note["shownAt"] = {{"x", at.x}, {"y", at.y}};
    if (const auto* r = shown->GetComponent<SpriteRenderer>()) note["sprite"] = r->sprite;
    // For a buff, the object shown is the HUD slot, so its rectangle and icon are noted too.
    if (cast.sign == Sign::Buff) {
      note["buffSlot"] = RectOf(shown, h);
      if (const GameObject* image = Child(const_cast<GameObject*>(shown), "Image")) {
        if (const auto* i = image->GetComponent<Image>()) note["buffImage"] = i->sprite;
      }
    }
  }
  // Counts the active objects with the expected name, so that several projectiles can be told from
  // one. For the other kinds of sign it stays 0.
  std::size_t projectiles = 0;
  if (cast.sign == Sign::Object) {
    for (SpriteRenderer* r : client_.game().scene().FindObjectsOfType<SpriteRenderer>()) {
      projectiles += r->gameObject().name() == cast.shown && r->gameObject().activeInHierarchy() ? 1 : 0;
    }
  }
  note["count"] = projectiles;
  std::ofstream(artefacts_ / (prefix + std::string(cast.moment) + ".json")) << note.dump(2) << "\n";
  if (transcript_) transcript_("moment " + std::string(cast.moment) + ": " + shot.string());
}

void SkillPlayTest::Update(double seconds) {
  if (done_) return;
  Game::Scope scope(client_.game());
  phaseTime_ += seconds;
  // Tested before the early returns, so time outside the world or behind an open window counts
  // toward the limit as well.
  if (phaseTime_ > kStepLimit) return Fail(std::string("cast ") + Casts()[cast_].moment + " stuck in phase " +
                                           std::to_string(static_cast<int>(phase_)));
  if (!client_.inWorld() || CloseNotice() || !input_->idle()) return;
  Player* player = client_.localPlayer();
  if (player == nullptr) return;
  if (player->health() <= 0) return Fail("the player died");
  potionTime_ += seconds;
  // As a person does in a long fight: a potion from the bar when health runs low.
  if (player->health() * 100 < player->healthMax() * 45 && potionTime_ >= 2.0) {
    // Reached below 45 percent of full health, which for a maximum of 200 means 89 or less. The
    // timer restarts only if the click was accepted, so a refused one is tried again in the next
    // frame.
    if (GameObject* potion = Child(client_.game().scene().Find("ItemWindows"), "UIPotionSlot"); potion != nullptr && input_->ClickWidget(*potion)) {
      potionTime_ = 0.0;
      if (transcript_) transcript_("drank a potion at health " + std::to_string(player->health()));
      // The frame ends here, so the potion click is not followed by a second action.
      return;
    }
  }
  if (!homeKnown_) {
    // The first position seen in the world serves as the place to withdraw to before each class
    // switch.
    home_ = player->position2D();
    homeKnown_ = true;
  }
  const Cast& cast = Casts()[cast_];
  switch (phase_) {
    case Phase::SwitchClass: {
      // The player's own class value decides, not the button press, so a switch that was not
      // granted keeps this phase going. If the class already fits, nothing is pressed.
      if (player->currentClass.get() == cast.cls) {
        phase_ = Phase::Approach;
        return Next(std::string("playing the ") + kClassNames[cast.cls]);
      }
      // The switch waits for the fight to cool down: back in the village, away from the monsters.
      if (Vector2::Distance(player->position2D(), home_) > 2.0f && !player->IsMoving() && phaseTime_ - walkedAt_ >= 1.5) {
        ClickToward(player->position2D(), home_);
        walkedAt_ = phaseTime_;
      }
      // A monster at the player's side keeps the fight going, and the server allows no switch
      // in the middle of one: it is fought first.
      if (phaseTime_ > 3.0) {
        for (Monster* m : client_.game().scene().FindObjectsOfType<Monster>()) {
          // Anything alive within 2.5 units counts here, chests and bosses included, unlike in
          // Quarry.
          if (!Alive(*m) || m->netIdentity() == nullptr || Vector2::Distance(m->position2D(), player->position2D()) > 2.5f) continue;
          quarryId_ = m->netIdentity()->netId();
          phase_ = Phase::Finish;
          return Next("fighting off " + m->gameObject().name() + " before the switch");
        }
      }
      // The button is pressed again every 1.5 seconds until the class changes.
      if (phaseTime_ - actedAt_ >= 1.5) {
        GameObject* button = Child(client_.services().hud().Root("Classes"), kClassNames[cast.cls]);
        if (button == nullptr || !input_->ClickWidget(*button)) return Fail("no class button for the " + std::string(kClassNames[cast.cls]));
        // Logs the first press only, since a repeat comes at least 1.5 seconds into the phase.
        if (transcript_ && phaseTime_ < 1.0) transcript_(std::string("pressed the ") + kClassNames[cast.cls] + " button");
        actedAt_ = phaseTime_;
      }
      return;
    }
    case Phase::Approach: {
      // Skills with no reach go straight to the button, without looking for a monster or a target.
      if (cast.reach <= 0.0f) {
        phase_ = Phase::Press;
        return Next("");
      }
      Monster* m = Quarry(*player);
      if (m == nullptr) {
        // Nothing in sight: toward the weakest monsters' ground.
        const auto& spawns = client_.monsterSpawns();
        if (spawns.empty() || phaseTime_ - actedAt_ < 2.0 || player->IsMoving()) return;
        const ClientMapTiles::Spawn* best = &spawns.front();
        for (const auto& s : spawns) {
          // Strictly lower, so among spawns of equal level the first in the list is kept.
          if (s.level < best->level) best = &s;
        }
        ClickToward(player->position2D(), best->position);
        actedAt_ = phaseTime_;
        return;
      }
      if (Approach(*player, *m, cast.reach)) {
        phase_ = Phase::Press;
        Next("");
      }
      return;
    }
    case Phase::Press: {
      GameObject* button = SkillButton(cast.button);
      const auto* b = button != nullptr ? button->GetComponent<Button>() : nullptr;
      // The phase simply waits here; if the button never becomes usable, the step limit ends the
      // test.
      if (b == nullptr || !button->activeInHierarchy() || !b->interactable) return;  // cooldown or mana
      const Entity* t = player->target();
      // Must be read before the click, or damage that arrives quickly would already be in the
      // number and Shown could miss it.
      targetHealthAtCast_ = t != nullptr ? t->health() : 0;
      input_->ClickWidget(*button);
      phase_ = cast.choosesPoint ? Phase::ChoosePoint : Phase::Watch;
      return Next(std::string("pressed ") + cast.button + " as the " + kClassNames[cast.cls]);
    }
    case Phase::ChoosePoint: {
      // The tap on the ground is held back until spellSelect is set.
      if (!PlayerRegistry::of(client_.game()).spellSelect) return;
      Monster* m = Quarry(*player);
      // If no monster is left, a point 2 units to the side of the player keeps the cast going.
      const Vector2 at = m != nullptr ? m->position2D() : player->position2D() + Vector2{2.0f, 0.0f};
      input_->ClickWorld(at);
      phase_ = Phase::Watch;
      return Next("tapped where the spell lands");
    }
    case Phase::Watch: {
      if (GameObject* shown = Shown(cast, *player)) {
        Moment(cast, shown);
        tries_ = 0;
        // `cast` still refers to the entry just played, since the table is static. That lets the
        // lines below compare its class with the next one's.
        ++cast_;
        if (cast_ >= Casts().size()) {
          done_ = true;
          if (transcript_) transcript_("every skill cast");
          return;
        }
        phase_ = Casts()[cast_].cls == cast.cls ? Phase::Approach : Phase::Finish;
        return Next("");
      }
      if (phaseTime_ < kWatchSeconds) return;
      // Six casts in all: after the first five without a sign the skill is tried again, and the
      // sixth fails the test.
      if (++tries_ >= kTries) return Fail(std::string(cast.moment) + ": nothing was seen after " + std::to_string(kTries) + " casts");
      phase_ = Phase::Approach;
      return Next(std::string(cast.moment) + ": not seen yet, casting again");
    }
    case Phase::Finish: {
      // The fight ends before the class changes: the server allows no switch in the middle of one.
      Monster* m = nullptr;
      // The id is looked up directly instead of through Quarry, which would choose a new monster
      // when this one dies and so never let the fight end.
      if (NetworkIdentity* id = quarryId_ != 0 ? NetworkClient::Of(client_.game()).spawned().Find(quarryId_) : nullptr) {
        m = id->gameObject().GetComponent<Monster>();
      }
      // Giving up after 45 seconds stays below the 60 of the step limit, so a long fight leads to
      // an attempt to switch and not to a failure.
      if (m == nullptr || !Alive(*m) || phaseTime_ > 45.0) {
        quarryId_ = 0;
        phase_ = Phase::SwitchClass;
        return Next("the fight is over");
      }
      const int playing = player->currentClass.get();
      // Classes 0 and 3 fight at 1.3, the reach of their Attack in the table. For the others 3.5
      // suits both, as their Attack reaches 3.5 and 4.5. The 0.8 second gap also counts from
      // Approach's own taps, because both use actedAt_.
      if (Approach(*player, *m, playing == 0 || playing == 3 ? 1.3f : 3.5f) && phaseTime_ - actedAt_ >= 0.8) {
        if (GameObject* attack = SkillButton("Attack")) input_->ClickWidget(*attack);
        actedAt_ = phaseTime_;
      }
      return;
    }
  }
}

}  // namespace tessera
