#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"
#include "engine/KeyCode.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Image;
class Scene;
class Text;
class PlayerViewer;
class UIBuyOutfit;
class UICharacterPreview;
class UIOutfit;
class UIOutfitWeapon;
class WindowRoom;

// The colour window: pick colour 1 (head wear), 2 (armour) or 3 (skin) of the current class
// from the palette the player's grade allows; the focus sits on the colour worn; a press asks
// the server for it. The preview shows the player as the server says it looks. Its buttons open
// the outfit windows (outfits, hats, weapon looks, each with the purchase window behind) and the
// character preview with its sliders and gender buttons.
class UIOutfitColor : public Component {
 public:
  static constexpr int kMaxButtons = 16;

  static UIOutfitColor& Create(Scene& scene);

  KeyCode key = KeyCode::C;
  void Toggle();
  // Closes every look window (the colours, the lists, the purchase window, the preview).
  void CloseAll();
  bool isOpen() const;
  void Select(std::uint8_t which);
  void Press(int index);
  std::uint8_t selected() const { return selected_; }
  Button& paletteButton(int index) const { return *buttons_.at(static_cast<std::size_t>(index)); }
  // The palette buttons shown now.
  int shownButtons() const { return shownCount_; }

  Ref<GameObject> window;
  Ref<PlayerViewer> preview;
  Ref<Text> morePrompt;
  Ref<Image> focus;
  Ref<Button> openButton;
  Ref<Text> genderMarker;
  Ref<UIOutfit> outfits;
  Ref<UIOutfit> hats;
  Ref<UIOutfitWeapon> weapons;
  Ref<UIBuyOutfit> buyOutfit;
  Ref<UICharacterPreview> characterPreview;
  Ref<WindowRoom> room;

 protected:
  void Update() override;

 private:
  static void ShareRoom(UIOutfitColor& ui, Scene& scene);
  std::vector<Ref<Button>> buttons_;
  std::vector<Ref<Image>> swatches_;
  std::uint8_t selected_ = 1;
  int shownCount_ = -1;
  std::uint8_t shownGrade_ = 255;
  std::uint8_t shownSelected_ = 0;
  int shownGender_ = -1;
};

}  // namespace tessera
