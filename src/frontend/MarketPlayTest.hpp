#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Vector2.hpp"

namespace tessera {

class ClientApp;
class Entity;
class FrontendApp;
class GameObject;
class PlayInput;

// The market used through the real window as a person would, in one of four parts:
// "bank" walks to the banker, deposits a potion through the item card and the amount chooser and
// takes it back, then puts a potion on its stall and rents a stall place for it from its NPC;
// "seller" puts a potion on its stall and a sword up at the auction house, waits for
// both to sell and collects the proceeds from the delivery box; "buyer" collects the gold waiting
// in its box, buys the listing and the stall entry; "check" notes what the player holds once in
// the world. Each moment leaves a screenshot and a note.
class MarketPlayTest {
 public:
  using Transcript = std::function<void(const std::string& line)>;
  static constexpr const char* kStallPrice = "7";

  MarketPlayTest(ClientApp& client, FrontendApp& app, std::string part, std::filesystem::path artefacts,
                 Transcript transcript);
  ~MarketPlayTest();

  void BeginFrame();
  void Update(double seconds);
  bool finished() const { return done_; }
  bool succeeded() const { return done_ && failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  // One step of a part: true when it is done and the next may start.
  using Step = std::function<bool()>;
  void Build();
  void Bank();
  void Place();
  // Puts one potion on the own stall through the stall panel, the chooser and the pricing window.
  void PutUpPotion();
  void Seller();
  void Buyer();
  // Signs in again (after the server's restart) and notes what the player holds.
  void Check();
  // Walks beside the NPC and presses its service's button until `opened` says the window is there.
  void VisitNpc(const std::string& npc, const std::string& button, std::function<bool()> opened, const std::string& said);
  void Then(const std::string& said, Step step);
  bool Click(GameObject* widget);
  void ClickWorld(Vector2 world);
  // Whether a tap there reaches the world: on screen and clear of every window.
  bool Clickable(Vector2 world);
  bool StandingStill();
  bool ClickPath(const std::string& path);
  Entity* FindNpc(const std::string& name);
  int InventoryIndex(const char* item);
  long Held(const char* item);
  void Moment(const std::string& name);
  void Note();
  void Fail(const std::string& why);

  ClientApp& client_;
  FrontendApp& app_;
  std::string part_;
  std::filesystem::path artefacts_;
  Transcript transcript_;
  std::unique_ptr<PlayInput> input_;
  std::vector<std::pair<std::string, Step>> steps_;
  std::size_t step_ = 0;
  double stepTime_ = 0.0;
  double lastTap_ = -10.0;
  int taps_ = 0;
  Vector2 stillAt_;
  double stillSince_ = 0.0;
  int moments_ = 0;
  long startGold_ = 0;
  const Entity* notedTarget_ = nullptr;
  bool notedMoving_ = false;
  double noticeSince_ = -1.0;
  bool done_ = false;
  std::string failure_;
};

}  // namespace tessera
