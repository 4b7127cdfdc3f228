/*
 * Builds windows, labels, buttons, switches and item slots out of scene objects, coloured from one
 * of two fixed palettes. The builders go through WithRect, which creates and places the object,
 * then add components such as Panel or Text and return a reference the caller can adjust further.
 * The one piece of state is palette_, read through colors() at the moment a widget is built.
 * Widgets hold their own colours from then on, so ApplyPalette has to find and repaint those that
 * already exist.
 */
#include "engine/UISkin.hpp"

#include <algorithm>

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/Toggle.hpp"

namespace tessera {

namespace {

constexpr Color rgb(int r, int g, int b, int a = 255) { return Color::FromBytes(r, g, b, a); }

// Warm parchment-on-slate, the game's own look.
constexpr UISkin::Colors kStandard{
    .window = rgb(34, 38, 52, 248), .windowBorder = rgb(196, 160, 92), .title = rgb(240, 214, 150),
    .text = rgb(236, 236, 228), .mutedText = rgb(160, 164, 176),
    .button = rgb(70, 84, 120), .buttonText = rgb(248, 248, 240), .buttonDanger = rgb(150, 56, 46),
    .buttonConfirm = rgb(52, 122, 72),
    .slot = rgb(22, 24, 34, 240), .slotBorder = rgb(110, 112, 130), .overlay = rgb(0, 0, 0, 140),
    .good = rgb(84, 196, 96), .okay = rgb(230, 190, 60), .bad = rgb(214, 68, 43),
    .target = rgb(232, 64, 52), .aggressor = rgb(242, 150, 40), .killer = rgb(170, 40, 170),
    .error = rgb(214, 68, 43)};

// Okabe and Ito's palette: told apart with every common colour vision deficiency.
constexpr UISkin::Colors kColourBlindSafe{
    .window = rgb(30, 34, 46, 248), .windowBorder = rgb(230, 159, 0), .title = rgb(240, 228, 66),
    .text = rgb(245, 245, 245), .mutedText = rgb(170, 170, 170),
    .button = rgb(0, 114, 178), .buttonText = rgb(255, 255, 255), .buttonDanger = rgb(213, 94, 0),
    .buttonConfirm = rgb(0, 158, 115),
    .slot = rgb(20, 22, 30, 240), .slotBorder = rgb(120, 120, 120), .overlay = rgb(0, 0, 0, 150),
    .good = rgb(0, 158, 115), .okay = rgb(240, 228, 66), .bad = rgb(213, 94, 0),
    .target = rgb(213, 94, 0), .aggressor = rgb(230, 159, 0), .killer = rgb(204, 121, 167),
    .error = rgb(213, 94, 0)};

// The rectangle's lower corner becomes the anchored position and its extent the size, so the
// rectangles given to the builders are relative to the parent.
GameObject& WithRect(Scene& scene, const std::string& name, Transform* parent, const Rect& rect) {
  GameObject& o = scene.CreateObject(name, parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchoredPosition = rect.min();
  rt.size = rect.size();
  return o;
}

}  // namespace

UISkin& UISkin::of(Game& game) { return game.service<UISkin>(); }

// Hands out references to file-level constants, so they stay valid after the palette changes. A
// value other than ColourBlindSafe gives the standard colours.
const UISkin::Colors& UISkin::ColorsOf(Palette palette) {
  return palette == Palette::ColourBlindSafe ? kColourBlindSafe : kStandard;
}

const UISkin::Colors& UISkin::colors() const { return ColorsOf(palette_); }

void UISkin::ApplyPalette(Scene& scene, Palette palette) {
  if (palette == palette_) return;
  const Colors& from = ColorsOf(palette_);
  const Colors& to = ColorsOf(palette);
  // The old colours must be looked up before this assignment, since palette_ is what tells which
  // ones the widgets wear now.
  palette_ = palette;
  // The palettes are records of colours in the same order: a colour is mapped field by field.
  constexpr std::size_t kFields = sizeof(Colors) / sizeof(Color);
  // Walks the two records as plain arrays, which works as long as Colors holds nothing but Color
  // members. A field of another type would upset both the count and the steps.
  const auto* a = reinterpret_cast<const Color*>(&from);
  const auto* b = reinterpret_cast<const Color*>(&to);
  // The first equal field wins, as when bad and error share one value. The return stops a colour
  // that was just replaced from matching a later field and being mapped a second time; a colour
  // found in no field stays as it is.
  auto map = [&](Color& c) {
    for (std::size_t i = 0; i < kFields; ++i) {
      if (c == a[i]) {
        c = b[i];
        return;
      }
    }
  };
  for (Panel* p : scene.FindObjectsOfType<Panel>()) {
    map(p->color);
    map(p->borderColor);
  }
  for (Text* t : scene.FindObjectsOfType<Text>()) map(t->color);
}

GameObject& UISkin::Window(Scene& scene, const std::string& name, const Rect& rect, const std::string& title,
                           Transform* parent) const {
  GameObject& w = WithRect(scene, name, parent, rect);
  auto& panel = w.AddComponent<Panel>();
  panel.color = colors().window;
  panel.borderColor = colors().windowBorder;
  panel.borderWidth = kBorder;
  panel.rounding = kRounding;
  if (!title.empty()) {
    // y grows upward, so the title strip hangs from the top edge: in a 300 by 200 window it starts
    // at 10, 166 and is 280 wide and 34 high.
    Label(scene, w.transform(), "Title", {kPadding, rect.height - kTitleHeight, rect.width - 2 * kPadding, kTitleHeight},
          title, kFontTitle, TextAlign::MiddleCenter)
        .color = colors().title;
  }
  return w;
}

Panel& UISkin::Box(Scene& scene, Transform& parent, const std::string& name, const Rect& rect, Color color) const {
  auto& panel = WithRect(scene, name, &parent, rect).AddComponent<Panel>();
  panel.color = color;
  panel.rounding = kRounding * 0.5f;
  return panel;
}

Text& UISkin::Label(Scene& scene, Transform& parent, const std::string& name, const Rect& rect,
                    const std::string& text, std::int32_t fontSize, TextAlign align) const {
  auto& t = WithRect(scene, name, &parent, rect).AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  // Starts in the normal text colour; Window and TextButton overwrite it through the returned
  // reference.
  t.color = colors().text;
  t.align = align;
  return t;
}

Button& UISkin::TextButton(Scene& scene, Transform& parent, const std::string& name, const Rect& rect,
                           const std::string& label, Color color) const {
  GameObject& o = WithRect(scene, name, &parent, rect);
  auto& panel = o.AddComponent<Panel>();
  panel.color = color;
  panel.rounding = kRounding * 0.75f;
  panel.borderColor = rgb(255, 255, 255, 40);
  panel.borderWidth = 1.0f;
  auto& button = o.AddComponent<Button>();
  // The label is a child that covers the whole button, so its rectangle starts at 0, 0 of the
  // button and not of the button's parent.
  Label(scene, o.transform(), "Label", {0, 0, rect.width, rect.height}, label, kFontBody, TextAlign::MiddleCenter).color =
      colors().buttonText;
  return button;
}

Button& UISkin::TextButton(Scene& scene, Transform& parent, const std::string& name, const Rect& rect,
                           const std::string& label) const {
  return TextButton(scene, parent, name, rect, label, colors().button);
}

Button& UISkin::CloseButton(Scene& scene, GameObject& window) const {
  // Needs a window that has a RectTransform, as those made by Window do. The place is worked out
  // from the size at this moment: with side 28, a 300 by 200 window gets its button at 268, 168, 4
  // pixels from both edges.
  const Vector2 size = window.GetComponent<RectTransform>()->size;
  constexpr float side = kTitleHeight - 6.0f;
  return TextButton(scene, window.transform(), "Close", {size.x - side - 4.0f, size.y - side - 4.0f, side, side}, "X",
                    colors().buttonDanger);
}

Toggle& UISkin::Switch(Scene& scene, Transform& parent, const std::string& name, const Rect& rect,
                       const std::string& label) const {
  GameObject& row = WithRect(scene, name, &parent, rect);
  // The square box takes the row's height at the right end and the label gets the rest less the
  // padding: in a 200 by 30 row the label is 160 wide and the box starts at 170. The returned
  // Toggle sits on the box, whose parent is the row.
  Label(scene, row.transform(), "Label", {0, 0, rect.width - rect.height - kPadding, rect.height}, label);
  GameObject& box = WithRect(scene, "Switch", &row.transform(), {rect.width - rect.height, 0, rect.height, rect.height});
  return box.AddComponent<Toggle>();
}

GameObject& UISkin::Slot(Scene& scene, Transform& parent, const std::string& name, Vector2 corner) const {
  GameObject& slot = WithRect(scene, name, &parent, {corner.x, corner.y, kSlotSize, kSlotSize});
  auto& panel = slot.AddComponent<Panel>();
  panel.color = colors().slot;
  panel.borderColor = colors().slotBorder;
  panel.borderWidth = kBorder;
  panel.rounding = 4.0f;
  WithRect(scene, "Picture", &slot.transform(), {4, 4, kSlotSize - 8, kSlotSize - 8}).AddComponent<Image>();
  // With a slot of 52 the amount spans x 20.8 to 48 near the bottom, while the rarity mark below
  // starts at y 34, near the top. Both texts start empty, for the caller to fill.
  Label(scene, slot.transform(), "Amount", {kSlotSize * 0.4f, 2, kSlotSize * 0.6f - 4, 16}, "", kFontSmall);
  Label(scene, slot.transform(), "Rarity", {4, kSlotSize - 18, kSlotSize - 8, 16}, "", kFontSmall,
        TextAlign::UpperLeft);
  return slot;
}

std::string UISkin::RarityMark(std::int32_t rarity) {
  // Clamping keeps odd values drawable: -1 gives no star, 2 gives two and 9 gives four.
  const std::int32_t pips = std::clamp(rarity, 0, 4);
  std::string mark;
  for (std::int32_t i = 0; i < pips; ++i) mark += '*';  // a star per step of rarity
  return mark;
}

std::string UISkin::RarityName(std::int32_t rarity) {
  switch (rarity) {
    case 1: return "Uncommon";
    case 2: return "Rare";
    case 3: return "Epic";
    case 4: return "Legendary";
    // Unlike RarityMark, a value above 4 is not pulled down to the highest step but has no name.
    default: return "";
  }
}

Color UISkin::ColourBlindRarity(std::int32_t rarity) {
  switch (rarity) {
    case 1: return rgb(0, 158, 115, 166);
    case 2: return rgb(86, 180, 233, 166);
    case 3: return rgb(204, 121, 167, 166);
    case 4: return rgb(230, 159, 0, 166);
    default: return Color::clear();
  }
}

// Estimates 0.56 of the font size per character, so "Gold" at size 16 comes to 4 * 16 * 0.56 =
// 35.84. A letter stored in several UTF-8 bytes counts once, because its continuation bytes are
// skipped.
float UISkin::TextWidth(const std::string& text, std::int32_t fontSize) {
  std::size_t glyphs = 0;
  for (unsigned char c : text) glyphs += (c & 0xC0) != 0x80 ? 1 : 0;  // UTF-8 lead bytes
  return static_cast<float>(glyphs) * static_cast<float>(fontSize) * 0.56f;
}

}  // namespace tessera
