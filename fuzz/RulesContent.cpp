// Feeds arbitrary bytes as one content file to the skill, recipe or loot loader (picked by the
// first byte), then runs every rule over whatever it built: nothing may crash, overflow or read
// out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Buff.hpp"
#include "data/BuffList.hpp"
#include "data/BuffSkill.hpp"
#include "data/ScriptableLoots.hpp"
#include "data/ScriptableRecipe.hpp"
#include "data/ScriptableSkill.hpp"
#include "data/SkillCaster.hpp"
#include "engine/Log.hpp"
#include "engine/StableHash.hpp"

namespace {

using namespace tessera;

// Answers every question a skill rule can ask with a fixed value: 1 health, 1000 mana, clock at
// 10.0 and a target always in sight. Only player and classStat vary, set by ExerciseSkills between
// calls.
class Caster : public SkillCaster {
 public:
  bool player = false;
  std::int32_t classStat = 0;
  std::int32_t health() const override { return 1; }
  std::int32_t mana() const override { return 1000; }
  bool isPlayer() const override { return player; }
  std::int32_t actualClassStat() const override { return classStat; }
  double networkTime() const override { return 10.0; }
  Vector2 position() const override { return {}; }
  bool HasAttackableTarget() const override { return true; }
  std::uint32_t targetId() const override { return 1; }
  Vector2 targetPosition() const override { return {1.0f, 1.0f}; }
  bool InLineOfSight(std::uint32_t) const override { return true; }
  Vector2 positionOf(std::uint32_t e) const override { return {static_cast<float>(e), 0.0f}; }
  std::vector<std::uint32_t> CollectAttackableAroundTarget(std::int32_t) const override { return {1, 2, 3, 4}; }
};

// Runs the cost, check and apply rules of each loaded skill, then turns the buff skills among them
// into buffs that pile up in one list for the clean-up calls at the end.
void ExerciseSkills() {
  Caster caster;
  std::vector<Buff> buffs;
  for (const ScriptableSkill* s : ScriptableSkill::catalogue().all()) {
    // Zero, an ordinary value and the largest 32-bit value, so that any arithmetic on the stat
    // meets its upper limit.
    for (std::int32_t stat : {0, 10, 0x7FFFFFFF}) {
      caster.player = true;
      caster.classStat = stat;
      (void)s->getManaCost(&caster);
    }
    (void)s->CheckSelf(caster);
    (void)s->CheckTarget(caster);
    (void)s->Apply(caster);
    if (const auto* b = dynamic_cast<const BuffSkill*>(s)) {
      // Content curves are evaluated at both ends of the level range, where multiplying by the
      // level is most likely to overflow.
      for (std::int32_t level : {0, 1, 0x7FFFFFFF, -0x7FFFFFFF}) {
        (void)b->BonusesAt(level);
        BuffList::AddOrRefreshBuff(buffs, Buff::Make(1, *b, level, 5.0));
      }
    }
  }
  // Make adds a float duration to 5.0, so a finite end is at most about 3.4e38 and 1e300 lies
  // beyond it.
  BuffList::CleanupBuffs(buffs, 1e300);
  BuffList::RemoveOnDeath(buffs);
}

void ExerciseRecipes() {
  // Shared by all recipes and never cleared, so each recipe is checked against its own ingredients
  // plus those of the recipes before it.
  std::vector<ItemSlot> stacks;
  for (const ScriptableRecipe* r : ScriptableRecipe::Ordered()) {
    for (const auto& i : r->ingredients) {
      Item item;
      // Hashed from the name as written, with no template lookup, so an ingredient naming an
      // unknown item still becomes a stack.
      item.hash = GetStableHashCode(i.item.name);
      item.rarety = static_cast<std::uint8_t>(i.rarety);
      stacks.push_back({item, i.amount});
    }
    (void)r->CanCraftWith(stacks);
  }
  (void)ScriptableRecipe::Find(stacks);
}

void ExerciseLoot() {
  ScriptableLoots::ResetBands();
  // Both extremes, a negative level, zero, and the neighbours on either side of 10 and 60.
  for (std::int32_t level : {-0x7FFFFFFF, -1, 0, 9, 10, 59, 60, 0x7FFFFFFF}) (void)ScriptableLoots::GetDropForLevel(level);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    tessera::Log::process().setEcho(false);
    return true;
  }();
  (void)quiet;
  // An empty input has no selector byte, and size - 1 below would wrap around to a huge length.
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The remainder picks the loader: a first byte of 7 gives 1, the recipes. The selector is not
  // part of the text that gets parsed.
  switch (data[0] % 3) {
    case 0:
      ScriptableSkill::catalogue().LoadFromText("skills/fuzz.json", text);
      ExerciseSkills();
      break;
    case 1:
      ScriptableRecipe::catalogue().LoadFromText("recipes/fuzz.json", text);
      ExerciseRecipes();
      break;
    default:
      ScriptableLoots::catalogue().LoadFromText("loot/fuzz.json", text);
      ExerciseLoot();
      break;
  }
  // The log belongs to the process and outlives this input, so its captured messages would
  // otherwise pile up over a run.
  tessera::Log::process().clearCapture();
  return 0;
}
