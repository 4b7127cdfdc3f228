#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Vector2.hpp"

namespace tessera {

class ClientApp;
class DemoScript;
class FrontendApp;
class PlayInput;
struct FrameContext;

// The window client playing the demo's road through its own interface: every walk, target,
// attack, pick-up and respawn is a click (or a key) pushed into the window, and each moment
// worth seeing leaves a screenshot and a note of where things were on it, for the window test
// to check by pixels.
class WindowPlayTest {
 public:
  using Transcript = std::function<void(const std::string& line)>;

  // `full`: on to the kill, the loot, a death and the respawn; otherwise done at the first blow.
  WindowPlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts, Transcript transcript, bool full);
  ~WindowPlayTest();

  // Before the frame's events are pumped.
  void BeginFrame();
  // After the client's frame.
  void Update(FrameContext& frame);
  bool finished() const;
  bool succeeded() const;
  std::string failure() const;

 private:
  void Attack();
  bool CloseNotice();
  bool Clickable(Vector2 world) const;
  bool OpenGround(Vector2 world) const;
  void ClickToward(Vector2 from, Vector2 to);
  void Moment(const std::string& name);

  ClientApp& client_;
  FrontendApp& app_;
  std::filesystem::path artefacts_;
  Transcript transcript_;
  std::unique_ptr<PlayInput> input_;
  std::unique_ptr<DemoScript> script_;
  int moments_ = 0;
  int attacks_ = 0;
};

}  // namespace tessera
