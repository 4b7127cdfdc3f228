#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Vector2.hpp"

namespace tessera {

class ClientApp;
class FrontendApp;
class GameObject;
class Monster;
class Player;
class PlayInput;

// The window client casting every skill of every class through its own interface: the class
// buttons, a tap on a monster, the attack and the two spell buttons, and for the Mage a tap on
// the ground where the spell lands. Each cast waits for what the server sends back (the
// projectile flying, the effect, the area, the buff in the buff bar, the target's health) and
// leaves a screenshot and a note of where that was drawn, for the window test to check by pixels.
class SkillPlayTest {
 public:
  using Transcript = std::function<void(const std::string& line)>;

  SkillPlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts, Transcript transcript);
  ~SkillPlayTest();

  // Before the frame's events are pumped.
  void BeginFrame();
  // After the client's frame.
  void Update(double seconds);
  bool finished() const { return done_; }
  bool succeeded() const { return done_ && failure_.empty(); }
  const std::string& failure() const { return failure_; }

  // What a cast is seen by.
  enum class Sign { Object, Buff, TargetHurt };
  struct Cast {
    std::uint8_t cls;
    const char* button;  // under the HUD's "Skills"
    const char* moment;
    float reach;         // how near the target must be; 0: no target needed
    bool choosesPoint;   // the Mage's spells land where the next tap says
    Sign sign;
    const char* shown;   // the object's or the buff's name
  };
  static const std::vector<Cast>& Casts();

 private:
  enum class Phase { SwitchClass, Approach, Press, ChoosePoint, Watch, Finish };

  void Next(const std::string& said);
  void Fail(const std::string& why);
  bool CloseNotice();
  Monster* Quarry(const Player& player);
  bool Approach(Player& player, Monster& monster, float reach);
  bool Clickable(Vector2 world) const;
  void ClickToward(Vector2 from, Vector2 to);
  GameObject* SkillButton(const std::string& name) const;
  GameObject* Shown(const Cast& cast, const Player& player) const;
  void Moment(const Cast& cast, const GameObject* shown);

  ClientApp& client_;
  FrontendApp& app_;
  std::filesystem::path artefacts_;
  Transcript transcript_;
  std::unique_ptr<PlayInput> input_;
  std::size_t cast_ = 0;
  Phase phase_ = Phase::SwitchClass;
  double phaseTime_ = 0.0;
  double actedAt_ = -10.0;
  double potionTime_ = 10.0;
  double walkedAt_ = -10.0;
  Vector2 home_{};  // where the player entered the world: the village
  bool homeKnown_ = false;
  int tries_ = 0;
  std::uint32_t quarryId_ = 0;
  std::int32_t targetHealthAtCast_ = 0;
  int moments_ = 0;
  bool done_ = false;
  std::string failure_;
};

}  // namespace tessera
