#pragma once

#include <string>

#include "data/ZoneFlags.hpp"
#include "engine/Cell.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class GameObject;
class Player;
class Scene;

// The name of the area the local player walks into, shown for a few seconds under the top of
// the screen: the title fades out, a shadow copy keeps it readable over any ground, and an
// underline fills as it appears. Each change makes a fresh banner, so its animations start
// from the beginning.
class UIZoneBanner : public Component {
 public:
  static constexpr float kShownSeconds = 3.0f;
  static constexpr float kFadeDelay = 2.2f;
  static constexpr float kFadeSeconds = 0.8f;

  // The area's name as a player reads it; the strongest flag wins (jail over boss over
  // dungeon, then the duel ring, the PvP area and the village).
  static std::string ZoneName(const Player& player);

  const std::string& shown() const { return shown_; }
  GameObject* banner() const { return banner_.get(); }

 protected:
  void Update() override;

 private:
  void ShowBanner(const std::string& name);
  std::string shown_;
  Cell lastCell_;
  eZoneType lastFlags_ = eZoneType::None;
  Ref<GameObject> banner_;
};

}  // namespace tessera
