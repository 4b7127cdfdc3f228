#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tessera::test {

// A cpp-httplib server on 127.0.0.1 and a free port, running on its own thread for one test.
class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(const std::function<void(httplib::Server&)>& routes) {
    routes(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ~LoopbackHttpServer() {
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
};

// Polls until pred holds or about five seconds pass.
template <class Pred, class PollFn>
bool PollUntil(PollFn poll, Pred pred) {
  for (int i = 0; i < 1000; ++i) {
    poll();
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace tessera::test
