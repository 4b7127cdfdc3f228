#pragma once

#include <cstdint>
#include <string>

#include "engine/Color.hpp"
#include "engine/Rect.hpp"
#include "engine/Text.hpp"

namespace tessera {

class Button;
class Game;
class GameObject;
class Image;
class Panel;
class Scene;
class Toggle;
class Transform;

// One look for every window: the colours, sizes and fonts of panels, slots, buttons and texts,
// and builders that make those widgets. Sizes are pixels at interface scale 1; the drawing
// applies the player's interface and text scale, so a window built here is laid out once.
// docs/ui.md shows how a window adopts it.
class UISkin {
 public:
  enum class Palette : std::uint8_t { Standard = 0, ColourBlindSafe = 1 };

  struct Colors {
    Color window, windowBorder, title, text, mutedText;
    Color button, buttonText, buttonDanger, buttonConfirm;
    Color slot, slotBorder, overlay;
    Color good, okay, bad;           // latency and the like
    Color target, aggressor, killer;  // world marks (each also has its own shape)
    Color error;                      // refusal texts
  };

  static constexpr float kPadding = 10.0f;
  static constexpr float kTitleHeight = 34.0f;
  static constexpr float kButtonHeight = 40.0f;
  static constexpr float kRowHeight = 30.0f;
  static constexpr float kSlotSize = 52.0f;
  static constexpr float kBorder = 2.0f;
  static constexpr float kRounding = 6.0f;
  static constexpr std::int32_t kFontSmall = 13;
  static constexpr std::int32_t kFontBody = 16;
  static constexpr std::int32_t kFontTitle = 20;
  static constexpr std::int32_t kFontLarge = 24;

  static UISkin& of(Game& game);

  Palette palette() const { return palette_; }
  void setPalette(Palette palette) { palette_ = palette; }
  // Switches the palette and repaints every widget of the scene that wears a colour of the
  // old one, so open windows change at once.
  void ApplyPalette(Scene& scene, Palette palette);
  const Colors& colors() const;
  static const Colors& ColorsOf(Palette palette);

  // A window: a bordered panel at `rect` (relative to the parent window, or the screen) with
  // a title line when `title` is not empty. Starts shown.
  GameObject& Window(Scene& scene, const std::string& name, const Rect& rect, const std::string& title,
                     Transform* parent = nullptr) const;
  // A plain panel (background of a group, a bar), without title.
  Panel& Box(Scene& scene, Transform& parent, const std::string& name, const Rect& rect, Color color) const;
  Text& Label(Scene& scene, Transform& parent, const std::string& name, const Rect& rect, const std::string& text,
              std::int32_t fontSize = kFontBody, TextAlign align = TextAlign::MiddleLeft) const;
  Button& TextButton(Scene& scene, Transform& parent, const std::string& name, const Rect& rect,
                     const std::string& label, Color color) const;
  Button& TextButton(Scene& scene, Transform& parent, const std::string& name, const Rect& rect,
                     const std::string& label) const;
  // The small "X" in a window's upper-right corner.
  Button& CloseButton(Scene& scene, GameObject& window) const;
  // An on/off switch with its label on the left.
  Toggle& Switch(Scene& scene, Transform& parent, const std::string& name, const Rect& rect,
                 const std::string& label) const;
  // An item slot: a bordered square with its picture, an amount text in the lower right and a
  // rarity mark in the upper left.
  GameObject& Slot(Scene& scene, Transform& parent, const std::string& name, Vector2 corner) const;

  // The rarity of an item as a pattern that does not need colour: no mark for common, then
  // one to four pips.
  static std::string RarityMark(std::int32_t rarity);
  // The rarity in words ("Uncommon" to "Legendary"; empty for common).
  static std::string RarityName(std::int32_t rarity);
  // The rarity tints of the colour-blind-safe palette (the standard ones are the items' own):
  // bluish green, sky blue, reddish purple and orange, at the items' own opacity.
  static Color ColourBlindRarity(std::int32_t rarity);
  // Rough width of a line of text at scale 1, for panels that fit their text.
  static float TextWidth(const std::string& text, std::int32_t fontSize);

 private:
  Palette palette_ = Palette::Standard;
};

}  // namespace tessera
