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

// The social windows used through the real window as a person would: the Chat button, a line
// typed into the chat and sent with Return, then the party, guild and friends windows opened
// from their buttons. Each step leaves a screenshot and a note of what the widgets showed.
class SocialPlayTest {
 public:
  using Transcript = std::function<void(const std::string& line)>;
  static constexpr const char* kLine = "hello from the window";

  SocialPlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts, Transcript transcript);
  ~SocialPlayTest();

  void BeginFrame();
  void Update(double seconds);
  bool finished() const { return done_; }
  bool succeeded() const { return done_ && failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  bool CloseNotice();
  bool ClickButton(const std::string& path);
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
  int moments_ = 0;
  bool done_ = false;
  std::string failure_;
};

}  // namespace tessera
