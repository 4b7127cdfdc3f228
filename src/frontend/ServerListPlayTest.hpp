#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Vector2.hpp"

namespace tessera {

class ClientApp;
class FrontendApp;
class PlayInput;

// Travelling between servers through the real window, as a person does: with the minimap in
// its corner, a tap on the Guide walks there and opens the server list, a tap on another
// server's button moves the session to that server. Each step leaves a screenshot and a note
// of what the widgets showed.
class ServerListPlayTest {
 public:
  using Transcript = std::function<void(const std::string& line)>;

  ServerListPlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts, Transcript transcript);
  ~ServerListPlayTest();

  void BeginFrame();
  void Update(double seconds);
  bool finished() const { return done_; }
  bool succeeded() const { return done_ && failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  bool CloseNotice();
  bool Clickable(Vector2 world) const;
  void TapGuide();
  void Moment(const std::string& name);
  void Next(const std::string& said);
  void Fail(const std::string& why);

  ClientApp& client_;
  FrontendApp& app_;
  std::filesystem::path artefacts_;
  Transcript transcript_;
  std::unique_ptr<PlayInput> input_;
  int step_ = 0;
  double stepTime_ = 0.0;
  double tapWait_ = 0.0;
  int moments_ = 0;
  int taps_ = 0;
  bool sawNoGuide_ = false;
  std::string chosenIp_;
  bool done_ = false;
  std::string failure_;
};

}  // namespace tessera
