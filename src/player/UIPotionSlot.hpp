#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Image;
class Player;
class Text;

// A quick potion slot: one press drinks the potion assigned to it, by name, so the server
// takes the first stack of it wherever it lies. The assignment is kept per character on this
// device; until one is made the slot holds its default potion.
class UIPotionSlot : public Component {
 public:
  static UIPotionSlot& Create(GameObject& canvas, bool mana);

  static constexpr const char* kCooldownCategory = "Potion";
  bool mana = false;
  std::string defaultItem = "Potion1";

  // The preference key of the assignment for a character.
  std::string PreferenceKey(std::uint32_t playerId) const;
  const std::string& assigned();
  void Assign(const std::string& entryName);
  void Press();
  // Usable: some of the potion held and its cooldown over.
  bool usable() const { return usable_; }
  std::int64_t count() const { return count_; }

  Ref<Button> button;
  Ref<Image> icon;
  Ref<Text> countText;

 protected:
  void Update() override;

 private:
  void Load(const Player& player);
  std::string assigned_;
  std::uint32_t loadedFor_ = 0;
  bool loaded_ = false;
  std::int64_t count_ = -1;
  bool usable_ = false;
  std::string shownIcon_;
};

// The mana potion's slot: the same slot with its own key and default.
class UIPotionManaSlot : public UIPotionSlot {};

}  // namespace tessera
