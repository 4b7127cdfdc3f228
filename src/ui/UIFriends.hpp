#pragma once

#include <array>
#include <string>

#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/Ref.hpp"

namespace tessera {

class Button;
class GameObject;
class Image;
class Scene;
class Player;
class Text;

// The friends window (F): friends or ignored players, ten to a page, each with its online mark,
// name and level, a whisper button for online friends and a remove button behind a question.
class UIFriends : public Component {
 public:
  static constexpr std::size_t kSlots = 10;

  static UIFriends& Create(Scene& scene);
  static UIFriends* singleton(Game& game);

  void Show();
  void Toggle();
  void ShowFriends();
  void ShowIgnored();
  void PreviousPage();
  void NextPage();
  int page() const { return page_; }
  bool ignoredMode() const { return ignore_; }

  Ref<GameObject> window;
  Ref<Text> pageText;
  struct Slot {
    Ref<GameObject> root;
    Ref<Image> status;
    Ref<Text> name;
    Ref<Text> level;
    Ref<Button> chat;
    Ref<Button> remove;
  };
  std::array<Slot, kSlots> slots;
  Color onlineColor{0.0f, 1.0f, 1.0f, 1.0f};
  Color offlineColor{0.5f, 0.5f, 0.5f, 1.0f};

 protected:
  void Update() override;

 private:
  void Draw(Player& me);
  void Remove(std::size_t slot);
  void Whisper(std::size_t slot);
  std::array<std::string, kSlots> names_;
  int page_ = 0;
  bool ignore_ = false;
};

}  // namespace tessera
