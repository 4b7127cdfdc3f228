/*
 * Decides whether a projectile skill may be cast, picks its targets and fires one shot at each.
 * CheckSelf and CheckTarget only ask; Apply spends the ammunition, plays the animation, takes the
 * list from SelectTargets and passes each entry to Fire. Nothing about a single cast is stored in
 * the skill, so these methods are const and work on locals and the caster.
 */
#include "data/TargetProjectileSkill.hpp"

#include "data/AmmoItem.hpp"
#include "data/ContentReader.hpp"
#include "data/SkillCaster.hpp"
#include "engine/Cell.hpp"
#include "engine/Log.hpp"

namespace tessera {
namespace {
// The volley looks this many tiles around the target's tile.
constexpr std::int32_t kVolleyRange = 5;
}  // namespace

void TargetProjectileSkill::Read(ContentReader& r) {
  DamageSkill::Read(r);
  projectile = r.String("projectile");
  ammoNeeded.name = r.String("ammoNeeded");
  nbTarget = r.Int32("nbTarget", 1);
  directionOnly = r.Bool("directionOnly", false);
}

void TargetProjectileSkill::Validate(ContentReader& r) const {
  DamageSkill::Validate(r);
  ammoNeeded.Check<AmmoItem>(r, "ammoNeeded", "AmmoItem");
}

// Casters other than players neither need nor spend ammunition, even when the template names one.
bool TargetProjectileSkill::UsesAmmo(const SkillCaster& caster) const {
  return !ammoNeeded.empty() && caster.isPlayer();
}

bool TargetProjectileSkill::CheckSelf(const SkillCaster& caster) const {
  if (UsesAmmo(caster) && caster.InventoryCount(ammoNeeded.name) < 1) return false;
  return DamageSkill::CheckSelf(caster);
}

bool TargetProjectileSkill::CheckTarget(const SkillCaster& caster) const {
  if (!caster.HasAttackableTarget() || !caster.InLineOfSight(caster.targetId())) return false;
  // Both positions snap to their cell centres first, so where someone stands inside a cell does
  // not change the reach.
  const Vector2 from = Cell::Of(caster.position()).center();
  const Vector2 to = Cell::Of(caster.targetPosition()).center();
  return Vector2::Distance(from, to) <= static_cast<float>(range);
}

std::vector<std::uint32_t> TargetProjectileSkill::SelectTargets(const SkillCaster& caster) const {
  if (nbTarget <= 1) return {caster.targetId()};
  std::vector<std::uint32_t> targets;
  for (std::uint32_t entity : caster.CollectAttackableAroundTarget(kVolleyRange)) {
    // Hidden entities do not use up a place: with nbTarget 3 and the first of five candidates out
    // of sight, the second to fourth are taken if visible.
    if (static_cast<std::int32_t>(targets.size()) >= nbTarget) break;
    if (caster.InLineOfSight(entity)) targets.push_back(entity);
  }
  return targets;
}

bool TargetProjectileSkill::Apply(SkillCaster& caster) const {
  // This comes first so that a failed removal leaves no animation and no shot. One piece pays for
  // the whole volley, however many targets follow.
  if (UsesAmmo(caster) && !caster.InventoryRemove(ammoNeeded.name, 1)) return false;
  if (!animationName.empty()) caster.RpcPlayTriggerAnim(animationName);
  // A local list: the template is shared by every caster and stays read-only.
  const std::vector<std::uint32_t> targets = SelectTargets(caster);
  for (std::uint32_t target : targets) Fire(caster, target, static_cast<std::int32_t>(targets.size()));
  return true;
}

void TargetProjectileSkill::Fire(SkillCaster& caster, std::uint32_t target, std::int32_t totalTarget) const {
  if (projectile.empty()) {
    Log::current().warn(name() + ": missing projectile");
    return;
  }
  ProjectileShot shot{this, projectile, target, Vector2::zero(), damage, size, totalTarget};
  if (directionOnly) {
    const Vector2 from = caster.position();
    // The aim point lies `range` away from the caster, not at the target: from (0, 0) towards (2,
    // 0) with range 5 it is (5, 0).
    shot.vector2Target = from + (caster.positionOf(target) - from).normalized() * static_cast<float>(range);
  }
  caster.FireProjectile(shot);
}

}  // namespace tessera
