#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "social/Guild.hpp"

namespace tessera {

class Button;
class GameObject;
class InputField;
class Scene;
class Player;
class Text;

// The guild window (G): the roster the server sent, with the rank buttons the local player's
// rank allows on each member, the notice, leaving and disbanding; outside a guild it offers the
// creation of one (a name of up to 16 letters, digits or _, and 900 gems). The invitation popup
// shows while an invitation waits.
class UIGuild : public Component {
 public:
  static constexpr std::size_t kRows = 8;
  static constexpr std::int64_t kCreationGems = 900;

  static UIGuild& Create(Scene& scene);
  static UIGuild* singleton(Game& game);
  void Toggle();
  void Open();
  // Whether the create button may be pressed: no guild, the gems, a valid name.
  static bool CanCreate(bool inGuild, std::int64_t coins, const std::string& name);

  Ref<GameObject> window;
  Ref<GameObject> rosterGroup;
  Ref<GameObject> createGroup;
  Ref<GameObject> invitation;
  Ref<Text> header;
  Ref<Text> notice;
  Ref<Text> invitationText;
  Ref<InputField> nameField;
  Ref<Button> createButton;
  Ref<Button> leaveButton;
  Ref<Text> leaveLabel;
  struct Row {
    Ref<GameObject> root;
    Ref<Text> name;
    Ref<Button> promote, demote, kick, handOver;
  };
  std::array<Row, kRows> rows;

 protected:
  void Update() override;

 private:
  void DrawRoster(Player& me);
  void RowAction(std::size_t row, int action);
};

}  // namespace tessera
