#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tessera {

class ClientApp;
class FrontendApp;
class GameObject;
class Scene;

// Plays a person's input into the real window, for window tests and bug reports: each line of
// the script is one step, and the steps push SDL events (so they travel the same way as the
// mouse and keyboard: ImGui, the input bridge, the widgets). Steps:
//   wait-world [seconds]      until the local player is in the world (default 30 s)
//   wait-offline [seconds]    until the client has left the world
//   frames N                  let N frames pass
//   key NAME                  press and release a key (SDL key names: Escape, F3, Return, R)
//   click PATH                move to the middle of a widget as drawn and click it; PATH is
//                             object names from a top-level object down, joined by '/'
//   wait-shown PATH [seconds] until the object is shown (default 30 s)
//   expect-shown PATH yes|no  checks that the object is (or is not) shown: active, and not
//                             made transparent by a canvas group above it
//   print-text PATH           prints "text PATH <the text of its first Text>"
//   print-toggle PATH         prints "toggle PATH on|off"
//   print-rect PATH           prints "rect PATH x y w h" (drawn, window pixels, top-left origin)
//   type TEXT                 types the rest of the line into the focused field (at most 31 bytes)
//   print-player              prints "player NAME level N" of the local player, or "player none"
//   screenshot FILE           saves the next frame as PNG
//   quit                      ends the program
// Every step prints "step N: <line>"; a failure prints "script failed: why" and quits.
class ScriptedInput {
 public:
  using Say = std::function<void(const std::string&)>;

  // False with the reason when the file cannot be read or has an unknown step.
  bool Load(const std::filesystem::path& file, std::string* error);
  bool LoadText(const std::string& text, std::string* error);

  // Called once per frame after the client's frame; pushes this frame's events.
  void Step(FrontendApp& app, ClientApp& client, double deltaSeconds, const Say& say);
  bool finished() const { return finished_; }
  bool failed() const { return failed_; }

  // The object at PATH among the scene's live objects, or null.
  static GameObject* Find(Scene& scene, const std::string& path);

 private:
  struct Command {
    std::string verb;
    std::vector<std::string> args;
    std::string line;
  };
  bool Run(const Command& c, FrontendApp& app, ClientApp& client, const Say& say);
  void Fail(const std::string& why, FrontendApp& app, const Say& say);
  void PushClick(FrontendApp& app, float x, float y);
  void PushKey(const std::string& name);
  void PushText(const std::string& text);

  std::deque<Command> commands_;
  std::size_t done_ = 0;
  double waited_ = 0.0;
  std::int64_t framesLeft_ = -1;
  int clickPhase_ = 0;
  float clickX_ = 0.0f, clickY_ = 0.0f;
  bool announced_ = false;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace tessera
