#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tessera {

class ClientApp;
class FrontendApp;
class GameObject;
class PlayInput;

// The item and look windows used through the real window as a person would, against whatever
// server the client joined: the inventory opened with its key, the sword equipped from its
// card, a stack split with Shift held, a potion drunk from the quick slot, a colour chosen,
// an outfit worn from the outfit list, the purchase window of a piece the gems do not cover,
// the character preview's slider and gender button, and a potion dragged out onto the world.
// `recheck`: a second session after a restart only opens the windows and notes what it sees.
// Each moment leaves a screenshot and a note of the replicated state and the widgets.
class InventoryPlayTest {
 public:
  using Transcript = std::function<void(const std::string& line)>;

  InventoryPlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts, Transcript transcript,
                    bool recheck);
  ~InventoryPlayTest();

  void BeginFrame();
  void Update(double seconds);
  bool finished() const { return done_; }
  bool succeeded() const { return done_ && failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  bool CloseNotice();
  bool Click(GameObject* widget);
  void Moment(const std::string& name);
  void Next(const std::string& said);
  void Fail(const std::string& why);
  bool Play();
  bool Recheck();

  ClientApp& client_;
  FrontendApp& app_;
  std::filesystem::path artefacts_;
  Transcript transcript_;
  bool recheck_;
  std::unique_ptr<PlayInput> input_;
  int step_ = 0;
  double stepTime_ = 0.0;
  int moments_ = 0;
  int mark_ = 0;  // a number a step remembers for the next (an amount, a colour)
  bool done_ = false;
  std::string failure_;
};

}  // namespace tessera
