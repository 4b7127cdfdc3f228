#include "ui/HeadlessSession.hpp"

#include "ui/ClientApp.hpp"

namespace tessera {

HeadlessSession::Verdict HeadlessSession::Update(ClientApp& client, double seconds, const Say& say) {
  // A text that does not end the session is only news.
  const std::string message = client.serverMessage();
  if (!message.empty() && message != shown_) say("server: " + message);
  shown_ = message;
  if (client.inWorld()) {
    wasInWorld_ = true;
    tries_ = 0;
  }
  if (client.active()) return Verdict::Going;
  // The server forgets the token of a refused sign-in: nothing left to reconnect with.
  if (!wasInWorld_ || !client.holdsToken()) {
    say("error: " + client.lastError());
    return Verdict::Ended;
  }
  if (!waiting_) {
    if (tries_ >= kMaxTries) {
      say("error: " + client.lastError() + "; gave up after " + std::to_string(tries_) + " tries");
      return Verdict::Ended;
    }
    waiting_ = true;
    pauseLeft_ = kFirstPause * static_cast<double>(1 << tries_);
    say("connection lost (" + client.lastError() + "); reconnecting in " + std::to_string(static_cast<int>(pauseLeft_)) + " s");
    return Verdict::Going;
  }
  pauseLeft_ -= seconds;
  if (pauseLeft_ > 0.0) return Verdict::Going;
  waiting_ = false;
  ++tries_;
  if (!client.Connect()) return Verdict::Going;
  say("reconnecting with the sign-in token");
  return Verdict::Reconnected;
}

}  // namespace tessera
