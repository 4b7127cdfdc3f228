#pragma once

#include <mutex>
#include <string>

#include "platform/LoopbackHttpServer.hpp"

namespace tessera::test {

// Serves one server-list document on loopback; the body can be set after start.
class ListServer {
 public:
  ListServer()
      : http_([this](httplib::Server& s) {
          s.Get("/servers.json", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(body_, "application/json");
          });
        }) {}
  void set(std::string body) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
  }
  std::string url() const { return http_.url("/servers.json"); }

 private:
  std::mutex mutex_;
  std::string body_ = R"({"server":[]})";
  LoopbackHttpServer http_;
};

}  // namespace tessera::test
