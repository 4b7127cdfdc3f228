#pragma once

#include <functional>
#include <string>

namespace tessera {

class ClientApp;

// The rules a client without a window keeps about its connection: the server's texts are shown
// as they come and the session goes on unless the server ended it; a refused sign-in ends it
// with the server's own words; a connection lost while a sign-in token is held is made again,
// after a pause that doubles with each failed try.
class HeadlessSession {
 public:
  enum class Verdict { Going, Reconnected, Ended };
  using Say = std::function<void(const std::string& line)>;
  static constexpr int kMaxTries = 5;
  static constexpr double kFirstPause = 1.0;  // seconds

  // Once per frame, after the client's tick.
  Verdict Update(ClientApp& client, double seconds, const Say& say);
  int tries() const { return tries_; }

 private:
  std::string shown_;
  bool wasInWorld_ = false;
  bool waiting_ = false;
  double pauseLeft_ = 0.0;
  int tries_ = 0;
};

}  // namespace tessera
