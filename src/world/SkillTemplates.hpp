#pragma once

#include <string>
#include <string_view>

namespace tessera {

class Scene;

// The objects the skill content names, built the same way on the server and on every client:
// each projectile of a volley, each buff's effect and each area a skill leaves on the ground
// is networked (its asset id is derived from its name, so both sides agree without a table);
// the effects shown on a cast's target or caster are local and go after a moment.
class SkillTemplates {
 public:
  static constexpr float kCastEffectSeconds = 0.6f;

  // Registers a template for every such name the skill catalogue uses and the scene lacks;
  // true when every one of them is there after.
  static bool Register(Scene& scene);

  // The drawing of a template name: one of the generated effect sprites.
  static std::string SpriteFor(std::string_view templateName);
  // The stable asset id of a networked skill object.
  static std::string AssetIdFor(std::string_view templateName);
};

}  // namespace tessera
