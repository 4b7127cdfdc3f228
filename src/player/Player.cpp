/*
 * Implements the player entity for server and client: PvP pricing and timers, casting, targeting,
 * taps, item pick-up, markers and animation. A tap in SelectionHandling becomes a Cmd method,
 * which sends a command by name; the HandleCmd method registered under that name then acts on the
 * request. Target and Rpc pairs carry results the other way. RegisterRemoteCalls ties names to
 * handlers and has to run before calls arrive, which the constructor sees to. Shared services come
 * from PlayerRegistry and WorldRegistry, while stamina and several end times live in the
 * PlayerSyncToOwner component.
 */
#include "player/Player.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "data/EquipmentItem.hpp"
#include "data/PetItem.hpp"
#include "data/SaturatingMath.hpp"
#include "data/ScriptableSkill.hpp"
#include "engine/Animator.hpp"
#include "engine/AudioSource.hpp"
#include "engine/Camera.hpp"
#include "engine/Game.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Mathf.hpp"
#include "engine/ObjectTemplate.hpp"
#include "engine/Physics2D.hpp"
#include "engine/Preferences.hpp"
#include "engine/Collider2D.hpp"
#include "engine/Scene.hpp"
#include "engine/SideGuard.hpp"
#include "net/GameSerializers.hpp"
#include "netcode/NetworkIdentity.hpp"
#include "player/CameraMMO2D.hpp"
#include "player/IndicatorEnemy.hpp"
#include "data/UsableItem.hpp"
#include "player/PlayerInventory.hpp"
#include "player/PlayerItemUser.hpp"
#include "player/PlayerPresentation.hpp"
#include "player/PlayerRegistry.hpp"
#include "world/Respawner.hpp"
#include "world/MiniPet.hpp"
#include "world/Chest.hpp"
#include "data/BuffStats.hpp"
#include "data/PlayerStats.hpp"
#include "engine/StableHash.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "player/SoftPopupPanel.hpp"
#include "player/UIListPlayer.hpp"
#include "player/UINpcDialogue.hpp"
#include "player/ZoneMusic.hpp"
#include "world/FollowEntity.hpp"
#include "world/GridManager.hpp"
#include "world/MovementManager.hpp"
#include "world/Utils.hpp"
#include "world/WorldRegistry.hpp"

namespace tessera {
namespace {

constexpr Color kErrorColor{214 / 255.0f, 68 / 255.0f, 43 / 255.0f, 1.0f};
// Distance from the local player to a drop beyond which SetTargetItem refuses to send a request.
constexpr float kPickUpReach = 3.0f;
constexpr std::int64_t kPvpPricePerLevel = 150;

// The two states in which HandleCmdUseSkill accepts a cast and UpdateClient lets the local player
// tap. Busy states such as TRADING, CASTING or DEAD fail here.
bool isWalkState(const std::string& s) { return s == "IDLE" || s == "MOVING"; }

// 3^n in 64 bits, saturating.
std::int64_t powerOfThree(std::int32_t n) {
  std::int64_t out = 1;
  // The loop ends early once the product saturates, so a huge n costs about forty rounds: 3^39
  // still fits in a signed 64-bit number and 3^40 does not. A zero or negative n leaves 1.
  for (std::int32_t i = 0; i < n && out < SaturatingMath::kInt64Max; ++i) out = SaturatingMath::Mul(out, 3);
  return out;
}

// A template whose hash the catalogue lacks reads as no skill: nothing to cast, no range.
const ScriptableSkill* templateOf(const Skill& skill) { return ScriptableSkill::Find(skill.hash); }

// A party without a member list counts as having nobody in it, so the null test has to come before
// the search.
bool partyHas(const Party& party, std::uint32_t playerId) {
  return party.members && std::find(party.members->begin(), party.members->end(), playerId) != party.members->end();
}

// Casts the drop across to its Component side to reach the game object. dynamic_cast yields null
// for a null drop or one that is no component, so the result can be null.
NetworkIdentity* identityOf(WorldDrop* drop) {
  auto* component = dynamic_cast<Component*>(drop);
  return component == nullptr ? nullptr : component->gameObject().GetComponent<NetworkIdentity>();
}

}  // namespace

Player::Player() {
  // The function-local static makes registration run once, when the first Player is constructed,
  // however many follow. The names are therefore known before any player can receive a call.
  static const bool registered = RegisterRemoteCalls();
  (void)registered;
  ConnectHooks();
}

// Ties replicated fields to the methods that redraw what depends on them. The twelve colours share
// one handler because OnColorChanged does not need to know which of them changed. The lambdas
// capture this, so the object must stay at its address while they are attached.
void Player::ConnectHooks() {
  for (SyncVar<std::uint8_t>* colour :
       {&color1Warrior, &color1Hunter, &color1Mage, &color1Priest, &color2Warrior, &color2Hunter, &color2Mage,
        &color2Priest, &color3Warrior, &color3Hunter, &color3Mage, &color3Priest}) {
    colour->onChange([this](const std::uint8_t&, const std::uint8_t&) { OnColorChanged(); });
  }
  currentClass.onChange([this](const std::uint8_t&, const std::uint8_t&) { OnCurrentClassChanged(); });
  pvpLvl.onChange([this](const std::uint8_t&, const std::uint8_t&) { OnPvpChanged(); });
  flagArea.onChange([this](const std::int32_t&, const std::int32_t& now) { OnFlagAreaChanged(now); });
}

// Built on first use, so hooks can be added during static initialisation elsewhere without
// depending on its order. One set serves all Player objects.
HookSet<Player>& Player::PlayerHooks() {
  static HookSet<Player> hooks;
  return hooks;
}

// Hooks registered for Entity run before those for Player. The life cycle methods below pass
// prefixes such as Start_ or OnDestroy_ to choose the group to run.
void Player::RunHooks(std::string_view prefix) {
  Entity::RunHooks(prefix);
  PlayerHooks().Run(*this, prefix);
}

// ---- class-wide state ----

Player* Player::localPlayer() { return dynamic_cast<Player*>(WorldRegistry::current().localPlayer.get()); }

const std::vector<std::pair<std::uint32_t, Ref<Entity>>>& Player::onlinePlayers() {
  return WorldRegistry::current().onlinePlayers();
}

// The registry holds plain entities, so the cast yields null for one that is not a Player; callers
// have to check.
Player* Player::FindOnlinePlayer(std::uint32_t playerId) {
  return dynamic_cast<Player*>(WorldRegistry::current().FindOnlinePlayer(playerId));
}

PlayerRegistry& Player::shared() { return PlayerRegistry::current(); }

// An index past the four classes gives an empty string rather than null, so the result can go
// straight into text.
const char* Player::ClassName(std::uint8_t classIndex) {
  static const char* const names[] = {"Warrior", "Hunter", "Mage", "Priest"};
  return classIndex < 4 ? names[classIndex] : "";
}

// Caps at 3, the last index ClassName knows, so the result can index a table of four classes even
// when the replicated value is larger.
std::uint8_t Player::classIndexClamped() const { return std::min<std::uint8_t>(currentClass.get(), 3); }

// ---- owner-only state ----

PlayerSyncToOwner* Player::syncToOwner() const { return gameObject().GetComponent<PlayerSyncToOwner>(); }
// These getters read the PlayerSyncToOwner component and fall back to zero where it is absent. A
// missing end time thus reads as one that has already run out.
std::uint8_t Player::pvpState() const { auto* o = syncToOwner(); return o ? o->pvpState.get() : 0; }
double Player::lastPvpHitAttack() const { auto* o = syncToOwner(); return o ? o->lastPvpHitAttack.get() : 0.0; }
std::int32_t Player::stamina() const { auto* o = syncToOwner(); return o ? o->stamina.get() : 0; }
void Player::setStamina(std::int32_t value) {
  // Clamping here keeps stamina between 0 and kMaxStamina whatever the caller passes. Without the
  // component the write is dropped silently.
  if (auto* o = syncToOwner()) o->stamina.set(std::clamp(value, 0, kMaxStamina));
}
std::int32_t Player::dailycoins() const { auto* o = syncToOwner(); return o ? o->dailycoins.get() : 0; }
double Player::VIPTimer() const { auto* o = syncToOwner(); return o ? o->VIPTimer.get() : 0.0; }
double Player::timerRespawn() const { auto* o = syncToOwner(); return o ? o->timerRespawn.get() : 0.0; }
bool Player::HasExtraSpell(int classIndex) const {
  auto* o = syncToOwner();
  return o != nullptr && o->HasExtraSpell(classIndex);
}

// ---- PvP ----

bool Player::InPvpTimer() const { return lastPvpHitAttack() > networkTime(); }

// Character level times 150, tripled for each PvP level. At character level 10, PvP level 0 costs
// 1500, level 1 costs 4500 and level 2 costs 13500. A negative character level counts as 0, and
// the products saturate instead of wrapping.
std::int64_t Player::PricePVP(std::int32_t levelPvp) const {
  std::int64_t base = SaturatingMath::Mul(std::max<std::int64_t>(level(), 0), kPvpPricePerLevel);
  if (levelPvp <= 0) return base;
  return SaturatingMath::Mul(base, powerOfThree(levelPvp));
}

// The price of one step up from the PvP level below. At character level 10, level 2 costs 13500 -
// 4500 = 9000. Level 0 has nothing below it and takes the full 1500, so the steps add up to the
// total: 1500 + 3000 + 9000 = 13500.
std::int64_t Player::PricePVPDiff(std::int32_t levelPvp) const {
  if (levelPvp <= 0) return PricePVP(levelPvp);
  return SaturatingMath::Sub(PricePVP(levelPvp), PricePVP(levelPvp - 1));
}

// Reaching zero settles the PvP level, so a change that can end the timer has to come through
// here. The server pays gold and clears the level: at character level 10 with pvpLvl 2 the payout
// is PricePVP(1) = 4500, and with pvpLvl 0 it is nothing. A pure client just stores the number.
void Player::setPvpTimer(double seconds) {
  _pvpTimer = seconds;
  if (seconds > 0.0 || !onServer()) return;
  // The payout is worked out from pvpLvl, so it has to come before the level is cleared. Clearing
  // it also keeps a second call with zero from paying again.
  if (pvpLvl.get() > 0) setGold(SaturatingMath::Add(gold(), PricePVP(pvpLvl.get() - 1)));
  pvpLvl.set(0);
}

void Player::ResetPvpTimer() {
  if (!RequireServer("System.Void Player::ResetPvpTimer()")) return;
  // Written directly because 60 is positive and setPvpTimer would do no more than store it. The
  // client's copy follows through the target call.
  _pvpTimer = 60.0;
  TargetPvpTimer(60.0);
}

void Player::AddPvpTimerPK(std::int32_t pkLvl) {
  if (!RequireServer("System.Void Player::AddPvpTimerPK(System.Int32)")) return;
  // A pkLvl of 1 adds 300 seconds, 2 adds 1800 and 3 adds 2700. The sum is capped at kMaxPvpTimer,
  // and the client is sent the capped timer rather than the addition, so both sides count down
  // from the same value.
  double add = pkLvl == 1 ? 300.0 : static_cast<double>(pkLvl) * 900.0;
  setPvpTimer(std::min(_pvpTimer + add, kMaxPvpTimer));
  TargetPvpTimer(_pvpTimer);
}

void Player::UpdatePvpTimer(double frameSeconds) {
  // Time runs down in a PvP area that is not a friendly one and stands still elsewhere. Leaving
  // early at zero keeps the settlement in setPvpTimer from being run again on later frames.
  if (!inPvpArea() || inFriendlyPvp() || _pvpTimer <= 0.0) return;
  // Through the setter in every case: a timer that lands exactly on zero pays too.
  setPvpTimer(_pvpTimer < frameSeconds ? 0.0 : _pvpTimer - frameSeconds);
}

// A player as target has to pass extra tests before the base rule is asked: it may not be oneself,
// it must stand in one of the two kinds of PvP area, and it may not be in this player's party. The
// party test needs both sides to have a partyId above 0 and the other's id in this player's member
// list.
bool Player::CanAttack(const Entity& other) const {
  if (const auto* p = dynamic_cast<const Player*>(&other)) {
    if (p == this) return false;
    if (!p->inPvpArea() && !p->inFriendlyPvp()) return false;
    if (party.get().partyId > 0 && p->party.get().partyId > 0 && partyHas(party.get(), p->id.get())) return false;
  }
  // Whatever is neither monster nor player is refused here, even if the base rule would allow it.
  return Entity::CanAttack(other) && (other.isMonster() || other.isPlayer());
}

// ---- other state ----

bool Player::isVIP() const { return VIPTimer() > networkTime(); }
// Both casts matter: integer division would give 0 for anything below the maximum.
float Player::GetStaminaPct() const { return static_cast<float>(stamina()) / static_cast<float>(kMaxStamina); }

float Player::GetPlayerSpeed() const {
  float bonus = 0.0f;
  for (const ItemSlot& slot : equipment) {
    if (slot.amount <= 0) continue;
    // Looking up the item's data can throw. The try sits inside the loop so that one unknown item
    // does not discard the bonuses of the remaining slots.
    try {
      if (const auto* e = dynamic_cast<const EquipmentItem*>(&slot.item.data())) {
        bonus += e->GetSpeedBonus(slot.item.rarety, slot.item.level);
      }
    } catch (const std::out_of_range&) {
      // An item the catalogue lacks gives nothing.
    }
  }
  // Base speed 2.5 plus 0.006 per level plus the equipment's bonuses. A level 50 player wearing
  // nothing gets 2.5 + 0.3 = 2.8.
  return bonus + static_cast<float>(level()) * 0.006f + 2.5f;
}

// Begins with the player's own position, so with no start positions and no fitting Respawner the
// player comes back on the spot. Otherwise the nearest start position is taken, and a Respawner
// that accepts this level overrides it whatever its distance.
Vector2 Player::RespawnPosition() const {
  const PlayerRegistry& reg = PlayerRegistry::of(game());
  Vector2 self = position2D();
  Vector2 best = self;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (Vector2 start : reg.startPositions) {
    float d = Vector2::Distance(self, start);
    if (d < bestDistance) {
      bestDistance = d;
      best = start;
    }
  }
  for (const Respawner* point : scene().FindObjectsOfType<Respawner>()) {
    if (point->Accepts(level())) best = point->transform().position().xy();
  }
  return best;
}

// The later of two moments: the end of the PvP hit timer, and the last combat plus the logout
// delay. With combat at 100, a delay of 10 and a PvP timer ending at 130, logout is allowed at
// 130.
double Player::allowedLogoutTime() const {
  return std::max(lastPvpHitAttack(), lastCombatTime() + PlayerRegistry::of(game()).combatLogoutDelay);
}

// Stops at 0 once the allowed moment has passed, so callers can show it as a countdown without
// testing the sign.
double Player::remainingLogoutTime() const { return std::max(0.0, allowedLogoutTime() - networkTime()); }

void Player::ResetDailyCoins() {
  if (!RequireServer("System.Void Player::ResetDailyCoins()")) return;
  // Sets the balance to 1000 rather than adding to it, so coins left over do not carry on.
  if (auto* o = syncToOwner()) o->dailycoins.set(1000);
}

void Player::RecoverStamina() {
  if (!RequireServer("System.Void Player::RecoverStamina()")) return;
  // One point per call and only in a village area; how fast stamina returns is therefore up to how
  // often the caller runs this.
  if (inVillageArea()) setStamina(std::min(stamina() + 1, kMaxStamina));
}

// A call while sprinting costs 20, any other call gives back 1 up to 100. From full, five calls
// drain the reserve to 0 and the sixth ends the sprint; filling it again takes 100 calls. The
// field is an unsigned byte, so testing for 20 before subtracting keeps it from wrapping round.
void Player::SprintEnergy() {
  if (inSprint.get()) {
    if (sprint.get() >= 20) {
      sprint.set(static_cast<std::uint8_t>(sprint.get() - 20));
    } else {
      // Speed is computed afresh from level and equipment instead of being restored from a saved
      // value, so gear changed during the sprint counts.
      setSpeed(GetPlayerSpeed());
      inSprint.set(false);
    }
  } else if (sprint.get() < 100) {
    sprint.set(static_cast<std::uint8_t>(sprint.get() + 1));
  }
}

// Makes the follower match the first worn pet item. An existing follower is compared with that
// item by name: a different or missing pet destroys it, the same pet leaves it alone. Repeated
// calls with unchanged equipment therefore neither remove nor duplicate it.
void Player::RefreshPet() {
  const PetItem* pet = nullptr;
  std::string petName;
  for (const ItemSlot& slot : equipment) {
    if (slot.amount <= 0) continue;
    try {
      pet = dynamic_cast<const PetItem*>(&slot.item.data());
    } catch (const std::out_of_range&) {
      pet = nullptr;
    }
    if (pet != nullptr) {
      petName = slot.item.name();
      break;
    }
  }
  GameObject* follower = currentMiniPet.get();
  if (follower != nullptr && (pet == nullptr || follower->name() != petName)) {
    scene().Destroy(*follower);
    currentMiniPet.reset();
    follower = nullptr;
  }
  if (pet == nullptr || follower != nullptr) return;
  GameObject* made = scene().Instantiate(pet->miniPet, transform().position());
  if (made == nullptr) return;
  // The next call recognises the follower by this name. Without it, the pet would be destroyed and
  // made again at each refresh.
  made->setName(petName);
  if (auto* follow = made->GetComponent<FollowEntity>()) follow->entity = Ref<Entity>(this);
  if (auto* mini = made->GetComponent<MiniPet>()) mini->owner = Ref<Entity>(this);
  currentMiniPet = Ref<GameObject>(made);
}

// ---- server state machine predicates ----

namespace {
std::int32_t tileDistance(const Entity& a, const Entity& b) {
  // Distances in the tests below are counted in whole world tiles, the same measure as the skill
  // range they are compared with.
  return Utils::GetDistance(a.currentWorldTile, b.currentWorldTile);
}
}  // namespace

bool Player::EventDied() const { return health() == 0; }
bool Player::EventTargetDisappeared() const { return target() == nullptr; }
bool Player::EventTargetDied() const { return target() != nullptr && target()->health() == 0; }
// Start and end compare the recorded state with the actual movement, so each holds only until the
// state has been switched to match.
bool Player::EventMoveStart() const { return state() != "MOVING" && IsMoving(); }
bool Player::EventMoveEnd() const { return state() == "MOVING" && !IsMoving(); }

bool Player::EventTargetTooFarToInteract() const {
  const Entity* t = target();
  // An NPC on a neighbouring tile, at distance 1, is close enough; from 2 onwards it is too far.
  return t != nullptr && t->isNpc() && tileDistance(*this, *t) > 1;
}

namespace {
// The attack distance of a class: the range of its first skill slot; 0 when unknown.
std::int32_t attackRange(const Player& p) {
  // Skills are laid out in blocks of three per class, so class 2 begins at slot 6. A block beyond
  // the end of the list gives range 0 instead of reading outside it.
  std::size_t slot = static_cast<std::size_t>(p.currentClass.get()) * 3;
  if (slot >= p.skills.size()) return 0;
  const ScriptableSkill* data = templateOf(p.skills[slot]);
  return data == nullptr ? 0 : data->range;
}
// Classes 0 and 3, Warrior and Priest in the order of ClassName. For the other classes both
// EventTargetTooFarToAttack and EventTargetInRange stay false.
bool meleeClass(const Player& p) { return p.currentClass.get() == 0 || p.currentClass.get() == 3; }
}  // namespace

bool Player::EventTargetTooFarToAttack() const {
  const Entity* t = target();
  return meleeClass(*this) && t != nullptr && CanAttack(*t) && tileDistance(*this, *t) > attackRange(*this);
}

// The counterpart of EventTargetTooFarToAttack: for a melee class with an attackable target
// exactly one of the two holds, and a distance equal to the range counts as in range. Without a
// target both are false.
bool Player::EventTargetInRange() const {
  const Entity* t = target();
  return meleeClass(*this) && t != nullptr && CanAttack(*t) && tileDistance(*this, *t) <= attackRange(*this);
}

// Holds for any class, not just the melee ones. Tile distances are whole numbers, so the added
// half admits no further tile: with range 5, a distance of 5 passes and 6 does not.
bool Player::EventLaunchSpell() const {
  const Entity* t = target();
  return t != nullptr && CanAttack(*t) &&
         static_cast<double>(tileDistance(*this, *t)) <= static_cast<double>(attackRange(*this)) + 0.5;
}

// A trade begins when the requests are mutual: the player asked must be online, and that player's
// own request must carry this player's id.
bool Player::EventTradeStarted() const {
  const Player* other = dynamic_cast<const Player*>(WorldRegistry::of(game()).FindOnlinePlayer(tradeRequestFrom.get()));
  return other != nullptr && other->tradeRequestFrom.get() == id.get();
}

bool Player::EventTradeDone() const { return state() == "TRADING" && tradeRequestFrom.get() == 0; }
// The erase both tests for the request and uses it up, so one request causes at most one revival.
bool Player::EventRevive() { return cmdEvents.erase("Revive") > 0; }

bool Player::EventRespawn() {
  // The erase stands last, and && stops before it while the player lives or the timer still runs.
  // A request that comes too early is therefore kept and takes effect once the time is reached.
  return health() <= 0 && networkTime() >= timerRespawn() && cmdEvents.erase("Respawn") > 0;
}

// ---- casting ----

const Skill* Player::ClassSkill(std::int32_t offset) const {
  // Offsets 0 to 2 pick a slot inside the current class's block: class 2 with offset 1 is slot 7.
  // The returned pointer aims into the skills list, so it should be used before the list changes.
  if (offset < 0 || offset > 2) return nullptr;
  std::size_t slot = static_cast<std::size_t>(offset) + 3u * currentClass.get();
  return slot < skills.size() ? &skills[slot] : nullptr;
}

// The template is looked up before the skill's own check runs, so a skill the catalogue lacks
// fails here instead of reaching that check. CastCheckTarget works the same way.
bool Player::CastCheckSelf(const Skill& skill) const {
  return templateOf(skill) != nullptr && skill.CheckSelf(*this);
}

bool Player::CastCheckTarget(const Skill& skill) const {
  return templateOf(skill) != nullptr && skill.CheckTarget(*this);
}

bool Player::CastSkill(const Skill& skill) {
  const ScriptableSkill* data = templateOf(skill);
  if (data == nullptr || !CastCheckSelf(skill) || !CastCheckTarget(skill)) return false;
  Entity::CastSkill(*data);
  return true;
}

// Casts by slot and charges for it. Bounds, template, cooldown and both checks come first, so a
// refused cast costs neither mana nor cooldown.
bool Player::CastSpell(std::int32_t skillIndex) {
  if (skillIndex < 0 || static_cast<std::size_t>(skillIndex) >= skills.size()) return false;
  const auto index = static_cast<std::size_t>(skillIndex);
  // A copy, so what was checked is also what is cast, even if the cast alters the list. The entry
  // is read afresh further down before its cooldown is written, which keeps such alterations.
  const Skill skill = skills[index];
  const ScriptableSkill* data = templateOf(skill);
  if (data == nullptr || !skill.IsReady(networkTime()) || !CastCheckSelf(skill) || !CastCheckTarget(skill)) {
    return false;
  }
  // Read before the cast, so that an effect which changes the caster cannot alter the price of
  // this very cast.
  const std::int32_t cost = data->getManaCost(this);
  CastSkill(skill);
  Skill cooled = skills[index];
  cooled.cooldownEnd = networkTime() + static_cast<double>(data->cooldown);
  // Up to here the new cooldown exists in a local copy alone; Set puts it into the list.
  skills.Set(index, cooled);
  setMana(mana() - cost);
  return true;
}

namespace {
// Puts the skills picked by the predicate on cooldown as if they had been cast at the given time.
// Skills without a template are passed over, because the duration comes from it.
void startCooldowns(Player& p, double now, const std::function<bool(std::size_t, const ScriptableSkill&)>& which) {
  for (std::size_t i = 0; i < p.skills.size(); ++i) {
    Skill s = p.skills[i];
    const ScriptableSkill* data = templateOf(s);
    if (data == nullptr || !which(i, *data)) continue;
    s.cooldownEnd = now + static_cast<double>(data->cooldown);
    p.skills.Set(i, s);
  }
}
}  // namespace

// Starts the full cooldown of the skills the catalogue knows. At time 100, a skill with a cooldown
// of 5 gets cooldownEnd 105.
void Player::resetCooldowns() {
  startCooldowns(*this, networkTime(), [](std::size_t, const ScriptableSkill&) { return true; });
}

void Player::resetCooldownsBasics() {
  startCooldowns(*this, networkTime(), [](std::size_t i, const ScriptableSkill&) { return i % 2 == 0; });
}

void Player::resetCooldownsSpecial() {
  startCooldowns(*this, networkTime(), [](std::size_t, const ScriptableSkill& d) {
    return d.name() == "Mage2" || d.name() == "Warrior2" || d.name() == "Hunter";
  });
}

// Compares the templates' names, and the first match wins. A result of -1 is refused by the bounds
// tests in TryUseSkill and CastSpell, so it can be passed on to them.
std::int32_t Player::GetSkillIndexByName(std::string_view name) const {
  for (std::size_t i = 0; i < skills.size(); ++i) {
    const ScriptableSkill* data = templateOf(skills[i]);
    if (data != nullptr && data->name() == name) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// The checks here spare the server a request it would refuse. Cooldown is not among them;
// CastSpell tests it later. A result of true means the request was sent, not that the skill was
// cast.
bool Player::TryUseSkill(std::int32_t skillIndex) {
  if (!RequireClient("System.Void Player::TryUseSkill(System.Int32)")) return false;
  if (skillIndex < 0 || static_cast<std::size_t>(skillIndex) >= skills.size()) return false;
  const Skill& skill = skills[static_cast<std::size_t>(skillIndex)];
  if (!CastCheckSelf(skill) || !CastCheckTarget(skill)) return false;
  CmdUseSkill(skillIndex);
  return true;
}

bool Player::TryUseSpell(std::int32_t indexOffset) {
  if (!RequireClient("System.Void Player::TryUseSpell(System.Int32)")) return false;
  const Skill* skill = ClassSkill(indexOffset);
  // The target is not checked here, unlike in TryUseSkill. HandleCmdUseSpell does that when the
  // command arrives, so true says even less about whether the spell will be cast.
  if (skill == nullptr || !CastCheckSelf(*skill)) return false;
  CmdUseSpell(indexOffset);
  return true;
}

void Player::HandleCmdUseSkill(std::int32_t skillIndex) {
  if (!isWalkState(state())) return;
  if (skillIndex < 0 || static_cast<std::size_t>(skillIndex) >= skills.size()) return;
  // Only the current class's slots, and its extra spell only once learned: what a tap allows.
  const std::int32_t cls = currentClass.get();
  // Integer division gives the class that owns the slot: 3, 4 and 5 belong to class 1. The bounds
  // test above has to come first, since -1 / 3 is also 0 and would pass for class 0.
  if (skillIndex / 3 != cls) return;
  // Remainder 2 is the third slot of a block, the extra spell that HasExtraSpell has to grant.
  if (skillIndex % 3 == 2 && !HasExtraSpell(cls)) return;
  CastSpell(skillIndex);
}

void Player::HandleCmdUseSpell(std::int32_t indexOffset) {
  // Offset 0, the class's first slot, is not accepted by this command; HandleCmdUseSkill takes
  // that one.
  if (indexOffset != 1 && indexOffset != 2) return;
  if (indexOffset == 2 && !HasExtraSpell(currentClass.get())) return;
  const Skill* skill = ClassSkill(indexOffset);
  if (skill == nullptr || !CastCheckSelf(*skill) || !CastCheckTarget(*skill)) return;
  CastSpell(indexOffset + 3 * currentClass.get());
}

std::int32_t Player::actualClassStat() const {
  const PlayerSyncToOwner* owner = syncToOwner();
  // Without the component the stat is computed from an empty experience list instead of failing.
  if (owner == nullptr) return PlayerStats::ActualClassStat(currentClass.get(), {});
  return PlayerStats::ActualClassStat(currentClass.get(), owner->experienceSkillList.items());
}

std::int32_t Player::InventoryCount(const std::string& itemName) const {
  // Slots identify their item by hash, so the name is hashed once here and compared as a number.
  const std::int32_t hash = GetStableHashCode(itemName);
  // Summed in 64 bits because several large stacks can exceed 32 bits before the result is
  // narrowed.
  std::int64_t total = 0;
  for (const ItemSlot& slot : inventory) {
    if (!slot.empty() && slot.item.hash == hash) total += slot.amount;
  }
  return SaturatingMath::ToInt32(total);
}

bool Player::InventoryRemove(const std::string& itemName, std::int32_t amount) {
  // All or nothing: a shortage is found before any slot is touched. Removing 5 from stacks of 3
  // and 4 takes 3 from the first and 2 from the second, which keeps 2. An amount of zero or less
  // is refused.
  if (amount <= 0 || InventoryCount(itemName) < amount) return false;
  const std::int32_t hash = GetStableHashCode(itemName);
  for (std::size_t i = 0; i < inventory.size() && amount > 0; ++i) {
    ItemSlot slot = inventory[i];
    if (slot.empty() || slot.item.hash != hash) continue;
    amount -= slot.DecreaseAmount(amount);
    inventory.Set(i, slot);
  }
  return true;
}

// Places the projectile at the effect mount, with its position and rotation, and then hands it to
// the onProjectileFired callback if one is set. What happens to it afterwards is decided there.
void Player::FireProjectile(const ProjectileShot& shot) {
  Transform& mount = effectMount().transform();
  GameObject* projectile = scene().Instantiate(shot.projectile, mount.position(), mount.rotation());
  if (projectile == nullptr) {
    game().log().warn(shot.projectile + ": missing projectile");
    return;
  }
  auto& fired = PlayerRegistry::of(game()).onProjectileFired;
  if (fired) fired(*projectile, shot, *this);
}

// ---- targeting ----

void Player::HandleCmdSetTarget(Entity* entity) {
  // While trading the target is the partner: a new one would settle with someone else.
  if (entity == nullptr || entity->health() <= 0 || state() == "TRADING") return;
  // An NPC held as target is simply replaced, even by itself, so asking for it again sets it anew.
  // With any other target, choosing the same entity or oneself clears it; AskTarget on the client
  // takes this toggle into account.
  Entity* current = target();
  if (current != nullptr && current->isNpc()) {
    setTarget(entity);
  } else if (current != nullptr && (entity == current || entity == this)) {
    setTarget(nullptr);
  } else {
    setTarget(entity);
  }
}

void Player::HandleCmdSetUntarget() {
  if (state() != "TRADING") setTarget(nullptr);
}

void Player::HandleCmdNpcTeleport() {
  // Teleporting starts from IDLE alone and needs a living NPC whose services name a destination.
  // The lookup callback may be unset, which counts as having no services.
  if (state() != "IDLE") return;
  Entity* npc = target();
  if (npc == nullptr || !npc->isNpc() || npc->health() <= 0) return;
  const auto& lookup = PlayerRegistry::of(game()).npcServicesOf;
  const NpcServices* services = lookup ? lookup(*npc) : nullptr;
  if (services == nullptr || !services->teleportTo) return;
  // The movement manager does the jump where there is one; the transform is set directly only as a
  // fallback.
  if (MovementManager* m = movementManager.get()) {
    m->Warp(services->teleportTo->position);
  } else {
    transform().setPosition(Vector3(services->teleportTo->position.x, services->teleportTo->position.y, 0.0f));
  }
  // The NPC stays behind at the old place, so it is let go as the target.
  setTarget(nullptr);
}

// ---- remote calls ----

bool Player::RegisterRemoteCalls() {
  GameSerializers::Register();
  using R = RemoteCallRegistry;
  // The &= evaluates its right side even after a failure, so one refused name does not keep the
  // rest from being registered. The strings are the link between sender and handler: renaming one
  // here means renaming it in the matching Cmd, Rpc or Target method too.
  bool ok = true;
  ok &= R::RegisterCommand("Player", "CmdPlayerInit", &Player::HandleCmdPlayerInit);
  ok &= R::RegisterCommand("Player", "CmdSetNewDestination", &Player::HandleCmdSetNewDestination);
  ok &= R::RegisterCommand("Player", "CmdSetPosSelect", &Player::HandleCmdSetPosSelect);
  ok &= R::RegisterCommand("Player", "CmdSetTarget", &Player::HandleCmdSetTarget);
  ok &= R::RegisterCommand("Player", "CmdSetUntarget", &Player::HandleCmdSetUntarget);
  ok &= R::RegisterCommand("Player", "CmdSprint", &Player::HandleCmdSprint);
  ok &= R::RegisterCommand("Player", "CmdUseSkill", &Player::HandleCmdUseSkill);
  ok &= R::RegisterCommand("Player", "CmdUseSpell", &Player::HandleCmdUseSpell);
  ok &= R::RegisterCommand("Player", "CmdItemPickup", &Player::HandleCmdItemPickup);
  ok &= R::RegisterCommand("Player", "CmdChestOpen", &Player::HandleCmdChestOpen);
  ok &= R::RegisterCommand("Player", "CmdNpcTeleport", &Player::HandleCmdNpcTeleport);
  ok &= R::RegisterCommand("Player", "CmdSetClass", &Player::HandleCmdSetClass);
  ok &= R::RegisterCommand("Player", "CmdActivePvp", &Player::HandleCmdActivePvp);
  ok &= R::RegisterCommand("Player", "CmdChangePvpState", &Player::HandleCmdChangePvpState);
  ok &= R::RegisterCommand("Player", "CmdRevive", &Player::HandleCmdRevive);
  ok &= R::RegisterCommand("Player", "CmdRespawn", &Player::HandleCmdRespawn);
  ok &= R::RegisterCommand("Player", "CmdReceiptFromTransaction", &Player::HandleCmdReceiptFromTransaction);
  ok &= R::RegisterCommand("Player", "CmdUseInventoryItem", &Player::HandleCmdUseInventoryItem);
  ok &= R::RegisterCommand("Player", "CmdUseInventoryItemByName", &Player::HandleCmdUseInventoryItemByName);
  ok &= R::RegisterCommand("Player", "CmdUnequip", &Player::HandleCmdUnequip);
  ok &= R::RegisterCommand("Player", "CmdSwapInventoryInventory", &Player::HandleCmdSwapInventoryInventory);
  ok &= R::RegisterCommand("Player", "CmdInventorySplit", &Player::HandleCmdInventorySplit);
  ok &= R::RegisterCommand("Player", "CmdInventoryMerge", &Player::HandleCmdInventoryMerge);
  ok &= R::RegisterCommand("Player", "CmdSwapInventoryEquip", &Player::HandleCmdSwapInventoryEquip);
  ok &= R::RegisterCommand("Player", "CmdMergeInventoryEquip", &Player::HandleCmdMergeInventoryEquip);
  ok &= R::RegisterCommand("Player", "CmdMergeEquipInventory", &Player::HandleCmdMergeEquipInventory);
  ok &= R::RegisterCommand("Player", "CmdTakeLootItem", &Player::HandleCmdTakeLootItem);
  ok &= R::RegisterCommand("Player", "CmdSortInventory", &Player::HandleCmdSortInventory);
  ok &= R::RegisterCommand("Player", "CmdDropItemFromInventory", &Player::HandleCmdDropItemFromInventory);
  ok &= R::RegisterCommand("Player", "CmdDropItemFromEquipment", &Player::HandleCmdDropItemFromEquipment);
  ok &= R::RegisterCommand("Player", "CmdUnlockItem", &Player::HandleCmdUnlockItem);
  ok &= R::RegisterCommand("Player", "CmdMsgDeleteItems", &Player::HandleCmdMsgDeleteItems);
  ok &= R::RegisterCommand("Player", "CmdUpdateColor", &Player::HandleCmdUpdateColor);
  ok &= R::RegisterCommand("Player", "CmdUpdateHue", &Player::HandleCmdUpdateHue);
  ok &= R::RegisterCommand("Player", "CmdEquipOfBuyVisual", &Player::HandleCmdEquipOfBuyVisual);
  ok &= R::RegisterClientRpc("Player", "RpcUsedItem", &Player::HandleRpcUsedItem);
  ok &= R::RegisterTargetRpc("Player", "TargetSetIndicator", &Player::HandleTargetSetIndicator);
  ok &= R::RegisterTargetRpc("Player", "TargetSetIndicatorViaPosition", &Player::HandleTargetSetIndicatorViaPosition);
  ok &= R::RegisterTargetRpc("Player", "TargetPvpTimer", &Player::HandleTargetPvpTimer);
  ok &= R::RegisterTargetRpc("Player", "TargetSoftPopup", &Player::HandleTargetSoftPopup);
  ok &= R::RegisterTargetRpc("Player", "TargetPopupUp", &Player::HandleTargetPopupUp);
  ok &= R::RegisterTargetRpc("Player", "TargetSoftPopupWithTrumpet", &Player::HandleTargetSoftPopupWithTrumpet);
  ok &= R::RegisterTargetRpc("Player", "TargetLootSound", &Player::HandleTargetLootSound);
  ok &= R::RegisterTargetRpc("Player", "TargetCoinsSound", &Player::HandleTargetCoinsSound);
  ok &= R::RegisterTargetRpc("Player", "TargetTriggerRatePopup", &Player::HandleTargetTriggerRatePopup);
  return ok;
}

// The Cmd methods do nothing but send. Their arguments have to match the parameters of the handler
// registered under the same name, in order and type.
void Player::CmdPlayerInit() { SendCommand("Player", "CmdPlayerInit"); }
void Player::CmdSetNewDestination(Vector2 point) { SendCommand("Player", "CmdSetNewDestination", point); }
void Player::CmdSetPosSelect(Vector2 position) { SendCommand("Player", "CmdSetPosSelect", position); }
void Player::CmdSetTarget(Entity* entity) { SendCommand("Player", "CmdSetTarget", entity); }
void Player::CmdSetUntarget() { SendCommand("Player", "CmdSetUntarget"); }
void Player::CmdSprint() { SendCommand("Player", "CmdSprint"); }
void Player::CmdUseSkill(std::int32_t skillIndex) { SendCommand("Player", "CmdUseSkill", skillIndex); }
void Player::CmdUseSpell(std::int32_t indexOffset) { SendCommand("Player", "CmdUseSpell", indexOffset); }
void Player::CmdItemPickup(NetworkIdentity* item) { SendCommand("Player", "CmdItemPickup", item); }
void Player::CmdChestOpen(NetworkIdentity* chest) { SendCommand("Player", "CmdChestOpen", chest); }

void Player::HandleCmdChestOpen(NetworkIdentity* chest) {
  if (chest == nullptr || health() <= 0) return;
  // The chest rule itself trusts its caller; the reach is what a client could lie about.
  const Vector2 at(chest->gameObject().transform().position());
  // SelectionHandling tests the same kChestReach before it sends, so changing the constant moves
  // both sides together.
  if (Vector2::Distance(at, position2D()) > kChestReach) return;
  Chest::CmdChestOpen(*this, chest);
}
void Player::CmdNpcTeleport() { SendCommand("Player", "CmdNpcTeleport"); }
void Player::CmdSetClass(std::uint8_t chooseClass) { SendCommand("Player", "CmdSetClass", chooseClass); }
void Player::CmdActivePvp() { SendCommand("Player", "CmdActivePvp"); }
void Player::CmdChangePvpState() { SendCommand("Player", "CmdChangePvpState"); }
void Player::CmdRevive() { SendCommand("Player", "CmdRevive"); }
void Player::CmdRespawn() { SendCommand("Player", "CmdRespawn"); }
void Player::CmdReceiptFromTransaction(const std::string& receipt) {
  SendCommand("Player", "CmdReceiptFromTransaction", receipt);
}

// Takes the attack from class and worn items, falls back to kUnarmedAttack when that is not above
// zero, and then applies the buffs. The flat bonus passed is 0, so buffs raise attack by
// percentage alone.
std::int32_t Player::attack() const {
  std::span<const ItemSlot> worn(equipment.items());
  const std::int32_t armed = PlayerStats::Attack(currentClass.get(), worn);
  return BuffStats::Apply(armed > 0 ? armed : kUnarmedAttack, 0, BuffStats::Total(buffs, networkTime()).attackPctBonus);
}

// Armour also counts skill experience, and buffs add both a flat and a percentage bonus to it.
// Without the owner component the experience span stays empty and the other sources still count.
std::int32_t Player::armor() const {
  std::span<const ItemSlot> worn(equipment.items());
  std::span<const Experience> tracks;
  if (const PlayerSyncToOwner* owner = syncToOwner()) tracks = std::span<const Experience>(owner->experienceSkillList.items());
  const BuffBonuses b = BuffStats::Total(buffs, networkTime());
  return BuffStats::Apply(PlayerStats::Armor(currentClass.get(), tracks, worn), b.defenseBonus, b.defensePctBonus);
}

void Player::CmdUseInventoryItem(std::int32_t index) { SendCommand("Player", "CmdUseInventoryItem", index); }
void Player::CmdUseInventoryItemByName(const std::string& name) {
  SendCommand("Player", "CmdUseInventoryItemByName", name);
}
void Player::CmdUnequip(std::int32_t equipmentIndex) { SendCommand("Player", "CmdUnequip", equipmentIndex); }
void Player::CmdSwapInventoryInventory(std::int32_t from, std::int32_t to) {
  SendCommand("Player", "CmdSwapInventoryInventory", from, to);
}
void Player::CmdInventorySplit(std::int32_t from, std::int32_t to, std::int32_t number) {
  SendCommand("Player", "CmdInventorySplit", from, to, number);
}
void Player::CmdInventoryMerge(std::int32_t from, std::int32_t to) { SendCommand("Player", "CmdInventoryMerge", from, to); }
void Player::CmdSwapInventoryEquip(std::int32_t inventoryIndex, std::int32_t equipmentIndex) {
  SendCommand("Player", "CmdSwapInventoryEquip", inventoryIndex, equipmentIndex);
}
void Player::CmdMergeInventoryEquip(std::int32_t inventoryIndex, std::int32_t equipmentIndex) {
  SendCommand("Player", "CmdMergeInventoryEquip", inventoryIndex, equipmentIndex);
}
void Player::CmdMergeEquipInventory(std::int32_t equipmentIndex, std::int32_t inventoryIndex) {
  SendCommand("Player", "CmdMergeEquipInventory", equipmentIndex, inventoryIndex);
}
void Player::CmdTakeLootItem(std::int32_t lootIndex) { SendCommand("Player", "CmdTakeLootItem", lootIndex); }
void Player::CmdSortInventory() { SendCommand("Player", "CmdSortInventory"); }
void Player::CmdDropItemFromInventory(std::int32_t index, std::int32_t amount) {
  SendCommand("Player", "CmdDropItemFromInventory", index, amount);
}
void Player::CmdDropItemFromEquipment(std::int32_t equipmentIndex) {
  SendCommand("Player", "CmdDropItemFromEquipment", equipmentIndex);
}
void Player::CmdUnlockItem(std::int32_t index) { SendCommand("Player", "CmdUnlockItem", index); }
void Player::CmdMsgDeleteItems() { SendCommand("Player", "CmdMsgDeleteItems"); }
void Player::CmdUpdateColor(std::uint8_t which, std::uint8_t paletteIndex) {
  SendCommand("Player", "CmdUpdateColor", which, paletteIndex);
}
void Player::CmdUpdateHue(const std::string& category, std::int32_t value) {
  SendCommand("Player", "CmdUpdateHue", category, value);
}
void Player::CmdEquipOfBuyVisual(const std::string& name) { SendCommand("Player", "CmdEquipOfBuyVisual", name); }
void Player::RpcUsedItem(const Item& item) { SendClientRpc("Player", "RpcUsedItem", item); }

// The inventory handlers below share this shape: a temporary PlayerInventory works on this player
// and reports whether the operation went through, and InventoryChanged runs on true alone. A
// refused request therefore causes no follow-up work.
void Player::HandleCmdUseInventoryItem(std::int32_t index) {
  if (PlayerInventory(*this).UseItem(index)) InventoryChanged();
}
void Player::HandleCmdUseInventoryItemByName(std::string name) {
  if (PlayerInventory(*this).UseItemByName(name)) InventoryChanged();
}
void Player::HandleCmdUnequip(std::int32_t equipmentIndex) {
  if (PlayerInventory(*this).Unequip(equipmentIndex)) InventoryChanged();
}
void Player::HandleCmdSwapInventoryInventory(std::int32_t from, std::int32_t to) {
  if (PlayerInventory(*this).Swap(from, to)) InventoryChanged();
}
void Player::HandleCmdInventorySplit(std::int32_t from, std::int32_t to, std::int32_t number) {
  if (PlayerInventory(*this).Split(from, to, number)) InventoryChanged();
}
void Player::HandleCmdInventoryMerge(std::int32_t from, std::int32_t to) {
  if (PlayerInventory(*this).Merge(from, to)) InventoryChanged();
}
void Player::HandleCmdSwapInventoryEquip(std::int32_t inventoryIndex, std::int32_t equipmentIndex) {
  if (PlayerInventory(*this).SwapInventoryEquip(inventoryIndex, equipmentIndex)) InventoryChanged();
}
void Player::HandleCmdMergeInventoryEquip(std::int32_t inventoryIndex, std::int32_t equipmentIndex) {
  if (PlayerInventory(*this).MergeInventoryEquip(inventoryIndex, equipmentIndex)) InventoryChanged();
}
void Player::HandleCmdMergeEquipInventory(std::int32_t equipmentIndex, std::int32_t inventoryIndex) {
  if (PlayerInventory(*this).MergeEquipInventory(equipmentIndex, inventoryIndex)) InventoryChanged();
}
void Player::HandleCmdTakeLootItem(std::int32_t lootIndex) {
  if (PlayerInventory(*this).TakeLoot(lootIndex)) InventoryChanged();
}
void Player::HandleCmdSortInventory() {
  if (PlayerInventory(*this).Sort()) InventoryChanged();
}
// The item is looked up again by its hash in the receiver's own catalogue. An unknown item or one
// that is not usable is ignored, since the cast gives null for both.
void Player::HandleRpcUsedItem(Item item) {
  const auto* usable = dynamic_cast<const UsableItem*>(ScriptableItem::Find(item.hash));
  if (usable == nullptr) return;
  PlayerItemUser user(*this);
  usable->OnUsed(user);
}

void Player::TargetSetIndicator(Vector2 indicatorPoint) {
  SendTargetRpc(nullptr, "Player", "TargetSetIndicator", indicatorPoint);
}
void Player::TargetSetIndicatorViaPosition(Vector2 pos) {
  SendTargetRpc(nullptr, "Player", "TargetSetIndicatorViaPosition", pos);
}
void Player::TargetPvpTimer(double timer) { SendTargetRpc(nullptr, "Player", "TargetPvpTimer", timer); }
void Player::TargetSoftPopup(std::uint8_t red, std::uint8_t green, std::uint8_t blue, const std::string& message) {
  SendTargetRpc(nullptr, "Player", "TargetSoftPopup", red, green, blue, message);
}

void Player::TargetPopupUp(std::uint8_t red, std::uint8_t green, std::uint8_t blue, const std::string& message) {
  SendTargetRpc(nullptr, "Player", "TargetPopupUp", red, green, blue, message);
}
void Player::TargetSoftPopupWithTrumpet(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                        const std::string& message) {
  SendTargetRpc(nullptr, "Player", "TargetSoftPopupWithTrumpet", red, green, blue, message);
}
void Player::TargetLootSound() { SendTargetRpc(nullptr, "Player", "TargetLootSound"); }
void Player::TargetCoinsSound() { SendTargetRpc(nullptr, "Player", "TargetCoinsSound"); }
void Player::TargetTriggerRatePopup() { SendTargetRpc(nullptr, "Player", "TargetTriggerRatePopup"); }

// The target is tested on arrival: the player may have let go of the NPC while the message was
// under way, and its marker would then be out of place. The ViaPosition variant has no such
// condition.
void Player::HandleTargetSetIndicator(Vector2 indicatorPoint) {
  const Entity* t = target();
  if (t != nullptr && t->isNpc()) SetIndicatorViaPosition(indicatorPoint);
}
void Player::HandleTargetSetIndicatorViaPosition(Vector2 pos) { SetIndicatorViaPosition(pos); }
// On a pure client the setter only stores the value, because the settlement in it is limited to
// the server.
void Player::HandleTargetPvpTimer(double timer) { setPvpTimer(timer); }
void Player::HandleTargetSoftPopup(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::string message) {
  // Colours travel as bytes and are scaled to the range 0 to 1: 214 becomes about 0.84. Alpha is
  // not sent and is fixed at 1.
  ShowSoftPopup(message, Color{red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f});
}

void Player::HandleTargetPopupUp(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::string message) {
  if (SoftPopupPanel* text = PlayerRegistry::of(game()).textIndicator) {
    text->Show(message, Color{red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f});
  }
}

void Player::HandleTargetSoftPopupWithTrumpet(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                              std::string message) {
  HandleTargetSoftPopup(red, green, blue, std::move(message));
  PlaySound(trumpetSound);
}

void Player::HandleTargetLootSound() { PlaySound(lootSound); }
void Player::HandleTargetCoinsSound() { PlaySound(coinsSound); }
void Player::HandleTargetTriggerRatePopup() {
  if (const auto& trigger = PlayerRegistry::of(game()).triggerRatePopup) trigger();
}

// A missing audio source or an unset clip means silence, so the sound handlers need not test their
// clip names.
void Player::PlaySound(const std::string& clip) {
  AudioSource* source = audioSource.get();
  if (source != nullptr && !clip.empty()) source->PlayOneShot(clip);
}

// The panel is optional in the registry; without one the message is dropped.
void Player::ShowSoftPopup(const std::string& message, Color color) const {
  if (SoftPopupPanel* panel = PlayerRegistry::of(game()).uiSoftPopup) panel->Show(message, color);
}

void Player::ShowSoftPopupMini(const std::string& message, Color color) const {
  if (SoftPopupPanel* panel = PlayerRegistry::of(game()).uiSoftPopupMini) panel->Show(message, color);
}

// ---- hooks of the replicated fields ----

void Player::OnColorChanged() {
  // Colours can change before OnStartClient has run. That method draws the whole look once itself,
  // so earlier changes need no redraw.
  if (playerLoadedClientSide && presentation != nullptr) presentation->RedrawColors();
}

// Colours are kept separately for each class, so a class change calls for new colours along with
// weapon, hat and outfits.
void Player::OnCurrentClassChanged() {
  if (presentation == nullptr) return;
  presentation->ShowClassWeapon();
  presentation->RedrawHat();
  presentation->RedrawColors();
  presentation->RedrawOutfits();
}

void Player::OnPvpChanged() {
  if (presentation != nullptr) presentation->RedrawHat();
}

// The zone is cached on any copy of the player, but popup and music are for the local one. No name
// is shown inside either kind of PvP zone; elsewhere jail goes before boss and boss before dungeon
// when several flags are set. The music is updated in all these cases.
void Player::OnFlagAreaChanged(std::int32_t newFlags) {
  _flagArea = static_cast<eZoneType>(newFlags);
  if (!isLocalPlayer()) return;
  if (!HasZone(_flagArea, eZoneType::FriendlyPvp) && !HasZone(_flagArea, eZoneType::Pvp)) {
    if (inJailArea()) {
      ShowSoftPopup("Jail Area", kErrorColor);
    } else if (inBossArea()) {
      ShowSoftPopup("Boss Area", kErrorColor);
    } else if (inDungeonArea()) {
      ShowSoftPopup("Dungeon Area", kErrorColor);
    }
  }
  if (ZoneMusic* music = PlayerRegistry::of(game()).musicManager) music->PlayZoneMusic(_flagArea);
}

// ---- life cycle ----

void Player::Awake() { Entity::Awake(); }

void Player::Start() {
  // A copy without a network identity takes no part in the networked life cycle. OnDestroy makes
  // the same test, so a copy that skipped the start also skips the clean-up.
  if (netIdentity() == nullptr) return;
  Entity::Start();
  RunHooks("Start_");
}

void Player::OnStartClient() {
  Entity::OnStartClient();
  // Remembered so that OnDestroy removes the very key that was added, even if id has changed by
  // then.
  registeredId_ = id.get();
  WorldRegistry::of(game()).AddOnlinePlayer(registeredId_, *this);
  onlinePlayerRegistered_ = true;
  playerLoadedClientSide = true;
  auto redrawOutfits = [this](std::size_t) {
    if (presentation != nullptr) presentation->RedrawOutfits();
  };
  visualEquipment.onAdd = redrawOutfits;
  visualEquipment.onInsert = redrawOutfits;
  // Set and remove callbacks also pass an item, which the redraw does not need; the wrapper drops
  // it so that one lambda serves all four events.
  visualEquipment.onSet = [redrawOutfits](std::size_t i, const ItemVisual&) { redrawOutfits(i); };
  visualEquipment.onRemove = [redrawOutfits](std::size_t i, const ItemVisual&) { redrawOutfits(i); };
  // Equipment decides both the weapon shown and the pet that follows, so a change refreshes both.
  auto equipmentChanged = [this](std::size_t) {
    if (presentation != nullptr) presentation->ShowClassWeapon();
    RefreshPet();
  };
  equipment.onAdd = equipmentChanged;
  equipment.onInsert = equipmentChanged;
  equipment.onSet = [equipmentChanged](std::size_t i, const ItemSlot&) { equipmentChanged(i); };
  equipment.onRemove = [equipmentChanged](std::size_t i, const ItemSlot&) { equipmentChanged(i); };
  // Values that were present before the callbacks were attached do not trigger them, so the whole
  // look is drawn once here.
  if (presentation != nullptr) {
    presentation->ShowClassWeapon();
    presentation->RedrawHat();
    presentation->RedrawColors();
    presentation->RedrawOutfits();
    presentation->SetSupporterDecoration(patreonTier.get() == 2 || patreonTier.get() == 3);
  }
  RefreshPet();
}

void Player::OnStartLocalPlayer() {
  // Set first because the static localPlayer() reads it, and the hooks run further down may ask
  // for it.
  WorldRegistry::of(game()).localPlayer = Ref<Entity>(this);
  PlayerRegistry& reg = PlayerRegistry::of(game());
  // The first camera found is kept for PointerWorldPoint. If it carries a CameraMMO2D, that
  // component is told to follow this player.
  for (Camera* c : scene().FindObjectsOfType<Camera>()) {
    cam = Ref<Camera>(c);
    break;
  }
  if (Camera* c = cam.get()) {
    if (auto* follow = c->gameObject().GetComponent<CameraMMO2D>()) {
      follow->target = Ref<GameObject>(&gameObject());
      reg.cameraMMO2D = Ref<CameraMMO2D>(follow);
    }
  }
  CmdPlayerInit();
  if (reg.musicManager != nullptr) reg.musicManager->PlayZoneMusic(_flagArea);
  // A purchase the store confirmed while the game was away is handed in once.
  Preferences& prefs = game().preferences();
  if (std::string receipt = prefs.GetString("LastReceipt"); !receipt.empty()) {
    // The receipt is sent before the stored copy is emptied. The empty string is what keeps the
    // next start from sending it again.
    CmdReceiptFromTransaction(receipt);
    prefs.SetString("LastReceipt", "");
  }
  RunHooks("OnStartLocalPlayer_");
  if (!reg.chosenServerName.empty()) ShowSoftPopupMini("Server " + reg.chosenServerName, Color::white());
}

void Player::OnDestroy() {
  if (netIdentity() == nullptr) return;
  WorldRegistry& world = WorldRegistry::of(game());
  // Markers and the world's reference are cleared by the local player alone. The comparison keeps
  // another player's departure from wiping that reference.
  if (world.localPlayer.get() == this) {
    DeleteIndicator();
    if (GameObject* enemy = indicatorEnemy.get()) scene().Destroy(*enemy);
    world.localPlayer.reset();
  }
  // Undoes only what OnStartClient did; a player that was not registered there has nothing to
  // remove.
  if (onlinePlayerRegistered_) world.RemoveOnlinePlayer(registeredId_);
  if (onClient() && spawnPrefab != nullptr) scene().Instantiate(*spawnPrefab, transform().position());
  RunHooks("OnDestroy_");
}

// ---- the client frame ----

void Player::UpdateClient() {
  if (presentation != nullptr) presentation->SetTypingBubble(writing.get());
  const bool local = isLocalPlayer();
  if (local) {
    // On a host, client and server share this object and its timer, so the countdown here is left
    // to pure clients.
    if (!onServer()) UpdatePvpTimer(game().clock().deltaTime());
    CheckAttackersList();
    UpdateEnemyIndicator();
  }
  AfterStateChange();
  const std::string& s = state();
  if (isWalkState(s)) {
    if (local) {
      SelectionHandling();
      // The state still says MOVING but the movement has stopped: the walk has just ended, which
      // is the moment to ask for the item walked to.
      if (s == "MOVING" && !IsMoving()) {
        if (WorldDrop* item = targetItem.get()) CmdItemPickup(identityOf(item));
      }
    }
  } else if (s != "TRADING" && s != "CRAFTING" && s != "DEAD" && s != "CASTING" && s != "STUNNED") {
    // States outside the known names are reported. A newly added state has to be entered in the
    // condition above, or it will be logged on each frame.
    game().log().error("invalid state:" + s);
  }
  RunHooks("UpdateClient_");
}

void Player::AfterStateChange() {
  const std::string& s = state();
  // stateCache holds the state seen by the previous call, so the outfits are switched once on
  // entering and once on leaving DEAD instead of on each frame.
  if (s == stateCache) return;
  if (presentation != nullptr) {
    if (s == "DEAD") presentation->SetOutfitsVisible(false);
    if (stateCache == "DEAD") presentation->SetOutfitsVisible(true);
  }
  stateCache = s;
}

void Player::CheckAttackersList() {
  PlayerSyncToOwner* owner = syncToOwner();
  // The number of attackers is the trigger: while it stays the same there is nothing to redraw,
  // which keeps the loop below from running on each frame.
  if (owner == nullptr || owner->attackersPvp.size() == attackerPvpCount) return;
  attackerPvpCount = owner->attackersPvp.size();
  for (const auto& [playerId, until] : owner->attackersPvp.items()) {
    (void)until;
    Player* p = dynamic_cast<Player*>(WorldRegistry::of(game()).FindOnlinePlayer(playerId));
    // Attackers who are not online here, or have no presentation, have nothing to redraw and are
    // passed over.
    if (p != nullptr && p->presentation != nullptr) p->presentation->RedrawHat();
  }
}

// The markers move and remove themselves (IndicatorEnemy, IndicatorPoint); the player makes
// the enemy marker when it has an enemy and none is shown.
void Player::UpdateEnemyIndicator() {
  Entity* t = target();
  // An existing marker is left alone, so the player holds at most one at a time.
  if (indicatorEnemy.get() != nullptr || indicatorEnemyPrefab == nullptr || !IndicatorEnemy::Marks(*this, t)) return;
  indicatorEnemy = Ref<GameObject>(&scene().Instantiate(*indicatorEnemyPrefab, t->transform().position()));
}

void Player::OpenNpcDialogue(Entity& npc) {
  PlayerRegistry& reg = PlayerRegistry::of(game());
  if (reg.npcDialogue == nullptr) return;
  const NpcServices* services = reg.npcServicesOf ? reg.npcServicesOf(npc) : nullptr;
  // The window opens only for an NPC the lookup knows; one without services, or a registry without
  // a lookup, shows nothing.
  if (services != nullptr) reg.npcDialogue->Show(*this, npc, *services);
}

// ---- taps ----

Vector2 Player::PointerWorldPoint() const {
  Vector2 screen = Input::of(game()).mousePosition();
  // Without a camera the screen position is returned unconverted.
  if (const Camera* c = cam.get()) return c->ScreenToWorldPoint(screen).xy();
  return screen;
}

std::vector<Entity*> Player::LivingEntitiesUnderPointer(Vector2 worldPoint) const {
  std::vector<Entity*> out;
  for (Collider2D* collider : Physics2D::of(game()).OverlapPointAll(worldPoint)) {
    Entity* e = collider->gameObject().GetComponent<Entity>();
    // The dead are left out, so a corpse does not catch a tap meant for the ground or for
    // something standing on it.
    if (e != nullptr && e->health() > 0) out.push_back(e);
  }
  return out;
}

// Turns one press into one request. In order of precedence it goes to a spell waiting for its
// point, to players who can be inspected, to a chest within reach, to a living target, and finally
// to the ground as a destination.
void Player::SelectionHandling() {
  if (!RequireClient("System.Void Player::SelectionHandling()")) return;
  const Input& input = Input::of(game());
  // A press counts in the frame in which it goes down, and with two or more fingers it is ignored.
  if (!input.GetMouseButtonDown(0) || input.touchCount() > 1) return;
  // The pointer and each finger are asked about separately, so that a tap on a button does not
  // also move the player.
  if (input.IsPointerOverInterface(-1)) return;
  for (const Touch& touch : input.touches()) {
    if (input.IsPointerOverInterface(touch.fingerId)) return;
  }
  PlayerRegistry& reg = PlayerRegistry::of(game());
  const Vector2 point = PointerWorldPoint();
  if (reg.spellSelect) {
    // The point is sent ahead of the spell that was waiting for it. The selection is then reset
    // even if TryUseSpell refused, so the next tap is an ordinary one again.
    CmdSetPosSelect(point);
    TryUseSpell(reg.spellSelectOffset);
    reg.spellSelect = false;
    reg.spellSelectOffset = 1;
    return;
  }
  useSkillWhenCloser = -1;
  // Of the living things under the tap, the one whose middle is nearest: two monsters side by
  // side overlap a little, and the tap means the one it is on.
  Entity* lastLiving = nullptr;
  float nearest = 0.0f;
  std::vector<Player*> players;
  for (Entity* e : LivingEntitiesUnderPointer(point)) {
    const float d = Vector2::Distance(e->position2D(), point);
    // The null test makes the first entity count without needing a starting distance. Of two
    // equally near ones the later wins.
    if (lastLiving == nullptr || d <= nearest) {
      lastLiving = e;
      nearest = d;
    }
    auto* p = dynamic_cast<Player*>(e);
    // Players who can be attacked are handled as targets, like monsters. The others are gathered
    // for inspection, but only while this player's own pvpState is 0.
    if (p != nullptr && !CanAttack(*p) && pvpState() == 0) players.push_back(p);
  }
  if (players.empty()) {
    // A chest within reach opens on a tap; farther away it is targeted like anything else.
    auto* chest = dynamic_cast<Chest*>(lastLiving);
    if (chest != nullptr && Vector2::Distance(chest->position2D(), position2D()) <= kChestReach) {
      CmdChestOpen(chest->GetComponent<NetworkIdentity>());
    } else if (lastLiving != nullptr) {
      // A second tap on the targeted NPC asks for its window again (the server walks the
      // player next to it once more); only other targets are attacked by a second tap.
      const bool clickOnTarget = lastLiving == target() && !lastLiving->isNpc() && input.touchCount() == 0 && reg.castAtTarget;
      if (clickOnTarget) {
        reg.castAtTarget(*this);
      } else {
        AskTarget(*lastLiving);
      }
    } else {
      CmdSetNewDestination(point);
    }
  } else if (players.size() == 1) {
    // A single player is inspected at once; with several under the tap, the list lets the user
    // choose.
    reg.inspectedPlayer = Ref<Player>(players.front());
  } else {
    OpenPlayerList(players);
  }
}

void Player::AskTarget(Entity& entity) {
  // HandleCmdSetTarget clears a target that is chosen twice, so a second tap sent before the first
  // is answered would undo it. Such taps are dropped for kTargetAnswerSeconds; after that the
  // request may be repeated, in case it was refused or lost.
  const double now = networkTime();
  const bool waiting = targetAsked.get() == &entity && target() != &entity && now - targetAskedAt < kTargetAnswerSeconds;
  if (waiting) return;
  // Asking for the target held clears it: nothing is waited for then.
  targetAsked = target() == &entity ? Ref<Entity>() : Ref<Entity>(&entity);
  targetAskedAt = now;
  CmdSetTarget(&entity);
}

void Player::WASDHandling() { RequireClient("System.Void Player::WASDHandling()"); }

void Player::OpenPlayerList(const std::vector<Player*>& players) {
  if (UIListPlayer* list = PlayerRegistry::of(game()).listPlayer) list->Show(players);
}

// ---- pick-up ----

bool Player::SetTargetItem(WorldDrop* item) {
  const double now = networkTime();
  Player* local = localPlayer();
  // The guard lives on the local player, who sends the request, whichever copy is asked.
  if (local == nullptr || item == nullptr || local->lastPickUp > now) return false;
  // An attribution of 0 leaves the drop open to anyone; otherwise it is reserved for the player
  // whose net id it holds.
  std::uint32_t owner = item->playerAttributionId();
  if (owner != 0 && owner != local->netId()) return false;
  if (Vector2::Distance(item->dropPosition(), local->position2D()) > kPickUpReach) return false;
  // Until this time further requests are refused, so quick repeated taps do not each send a
  // command. It is set only after the tests above, so a refused try costs no waiting.
  local->lastPickUp = now + kPickUpGuardSeconds;
  local->CmdItemPickup(identityOf(item));
  return true;
}

// ---- tap marker ----

GameObject* Player::IndicatorMarker() {
  // The marker is made on first need and then reused. Without a prefab the result is null, which
  // callers have to test for.
  if (GameObject* marker = indicator.get()) return marker;
  if (indicatorPrefab == nullptr) return nullptr;
  GameObject* marker = &scene().Instantiate(*indicatorPrefab);
  indicator = Ref<GameObject>(marker);
  return marker;
}

void Player::SetIndicatorViaPosition(Vector2 point) {
  GameObject* marker = IndicatorMarker();
  if (marker == nullptr) return;
  // Detached first: the marker may still hang on something from SetIndicatorViaParent and would go
  // on moving with it.
  marker->transform().SetParent(nullptr);
  // The marker goes to the middle of the cell that holds the point, so it shows the tile rather
  // than the exact spot tapped.
  Vector2 centre = GridManager::WorldToCellCenterClient(point);
  marker->transform().setPosition(Vector3(centre.x, centre.y, 0.0f));
}

void Player::SetIndicatorViaParent(Transform& parent) {
  GameObject* marker = IndicatorMarker();
  if (marker == nullptr) return;
  marker->transform().SetParent(&parent, false);
  // Set after attaching, so the marker sits on its parent whatever position it had before.
  marker->transform().setPosition(parent.position());
}

void Player::ClearIndicatorIfNoParent() { DeleteIndicator(); }

void Player::DeleteIndicator() {
  GameObject* marker = indicator.get();
  // A marker attached to a parent is kept; only one standing free in the world is removed.
  if (marker == nullptr || marker->transform().parent() != nullptr) return;
  scene().Destroy(*marker);
  indicator.reset();
}

// ---- late frame ----

void Player::LateUpdate() {
  // Animation is for display, so a server without a client skips it together with the LateUpdate_
  // hooks.
  if (!onClient()) return;
  UpdateAnimation();
  RunHooks("LateUpdate_");
}

void Player::UpdateAnimation() {
  const std::string& s = state();
  Animator* anim = animator.get();
  MovementManager* move = movementManager.get();
  // Without a movement manager the last direction is kept, so the figure does not turn while
  // nothing drives it.
  Vector2 direction = move != nullptr ? move->direction.normalized() : directionAnimLook;
  if (anim != nullptr) {
    // The walking animation is held back during CASTING, even if the player is still moving.
    anim->SetBool("MOVING", IsMoving() && s != "CASTING");
    anim->SetBool("STUNNED", s == "STUNNED");
    anim->SetBool("DEAD", s == "DEAD");
    anim->SetFloat("LookX", direction.x);
    anim->SetFloat("LookY", direction.y);
  }
  if (presentation != nullptr) {
    const double r = reflect.get();
    // The field has two uses: exactly -1 turns the effect off, and a moment still ahead on the
    // network clock turns it on.
    if (r == -1.0) presentation->SetReflectEffect(false);
    else if (r > networkTime()) presentation->SetReflectEffect(true);
    presentation->SetSpritesVisible(s != "DEAD");
  }
  // Facing right is shown by turning the whole transform. Any other direction sets it back to
  // identity, or an earlier turn would remain.
  transform().setRotation(Mathf::PositionsEqual(direction, Vector2::right()) ? rotationRight : Quaternion::identity());
  directionAnimLook = direction;
  Entity* t = target();
  if (t == nullptr) return;
  Vector2 towards = Utils::GetDirection(*this, *t);
  if (anim != nullptr) {
    anim->SetFloat("LookXAttack", towards.x);
    anim->SetFloat("LookYAttack", towards.y);
    // Whether an attack is playing is read from the clip's name, so attack clips need "attack" in
    // lower case in theirs.
    inAttackingAnim = anim->currentClip().find("attack") != std::string::npos;
  }
  // Classes other than 0 face their target during the attack clip. This has to come after the
  // rotation for movement above, because the later one wins, and the direction is stored so that
  // the view is kept.
  if (currentClass.get() != 0 && inAttackingAnim) {
    transform().setRotation(Mathf::PositionsEqual(towards, Vector2::right()) ? rotationRight : Quaternion::identity());
    directionAnimLook = towards;
  }
}

}  // namespace tessera
