#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tessera {

class ClientApp;
class FrontendApp;
class GameObject;
class Npc;
class Player;
class PlayInput;
class UIGoldChoose;
class UITrade;
class WorldTaps;

// One side of a trade between two real windows on one server, played as a person would.
// The inviter sells potions at the Merchant through the shop, walks back, taps the other
// player and presses Trade in the inspect window; it offers the sword and three potions from
// the picker (each through its item card) and gold from the gold chooser, looks at the sword's
// card in its offer, locks (confirming the lock) and accepts first. The answerer buys a pack of
// diamonds in the Diamonds window, accepts the invitation, offers diamonds from the gem
// chooser, locks and accepts once the inviter has. The recheck, after the server restarted,
// opens the inventory and notes what was kept, pages through the Chronicler's list of
// supporters, asks the Scribe for a new name (the renamer buys a pack and a rename first, the
// other is refused for want of one) and looks at the Dyer's offer. Each moment leaves a
// screenshot and a note.
class TradePlayTest {
 public:
  enum class Role { Inviter, Answerer, Recheck, RecheckRename };
  using Transcript = std::function<void(const std::string& line)>;

  static constexpr std::int32_t kPotionsSold = 4;
  static constexpr std::int32_t kPotionsOffered = 3;
  static constexpr std::int64_t kGoldOffered = 15;
  static constexpr std::int64_t kGemsOffered = 30;

  TradePlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts, Transcript transcript, Role role);
  ~TradePlayTest();

  static bool ParseRole(const std::string& text, Role& role);

  void BeginFrame();
  void Update(double seconds);
  bool finished() const { return done_; }
  bool succeeded() const { return done_ && failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  bool CloseNotice();
  bool Click(GameObject* widget);
  bool ClickNamed(GameObject* root, const std::string& name);
  Player* Partner() const;
  Npc* FindNpc(const std::string& name) const;
  void Retry(const std::function<bool()>& tap);
  bool PressTowards(UIGoldChoose& chooser, std::int64_t target);
  bool ConfirmLock(UITrade& trade, bool note);
  void Moment(const std::string& name);
  void Next(const std::string& said);
  bool Fail(const std::string& why);
  bool Invite(Player& p);
  bool Answer(Player& p);
  bool Recheck();
  bool VisitScribeAndDyer(Player& p, int step);
  GameObject* OpenCardAction() const;

  ClientApp& client_;
  FrontendApp& app_;
  std::filesystem::path artefacts_;
  Transcript transcript_;
  Role role_;
  std::unique_ptr<PlayInput> input_;
  std::unique_ptr<WorldTaps> taps_;
  int step_ = 0;
  double stepTime_ = 0.0;
  double lastTap_ = -1.0;
  double worldTime_ = 0.0;
  int moments_ = 0;
  std::int64_t mark_ = 0;  // a number a step remembers for a later one
  std::int64_t pressedFrom_ = -1;  // the chooser's amount when its last press was made
  bool done_ = false;
  std::string failure_;
};

}  // namespace tessera
