#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

#include "platform/CompletionQueue.hpp"

namespace tessera {

struct HttpOptions {
  long timeoutMs = 10000;        // whole transfer
  long connectTimeoutMs = 5000;
  std::size_t maxBodyBytes = 1 << 20;
  long maxRedirects = 3;
};

struct HttpResponse {
  bool ok = false;         // transfer done and status 2xx
  long status = 0;         // 0 when no answer arrived
  std::string body;        // empty unless ok
  std::string error;       // why it failed; empty when ok
};

// HTTP GET on a worker thread (libcurl). Only http:// and https:// URLs, redirects included, are
// fetched; the body is capped, the transfer is timed out. Results wait in a queue until Poll(),
// which the frame calls, so callbacks run on the main thread. An answer with a status outside
// 200-299 is reported as an error: its body is an error page, not the document asked for.
class HttpClient {
 public:
  using RequestId = std::uint64_t;
  using Callback = std::function<void(const HttpResponse&)>;

  explicit HttpClient(HttpOptions options = {});
  // Aborts the transfer in progress, drops queued requests and undelivered results.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // A refused URL is answered too, through Poll, like any other failure.
  RequestId Get(std::string url, Callback callback);
  // The callback of a cancelled request never runs.
  void Cancel(RequestId id);
  std::size_t Poll();
  // Requests not yet delivered by Poll.
  std::size_t pending() const;

  static bool IsAllowedUrl(std::string_view url);

 private:
  struct Request {
    RequestId id;
    std::string url;
    Callback callback;
  };

  void workerLoop();
  HttpResponse fetch(const std::string& url);
  void deliver(RequestId id, Callback callback, HttpResponse response);

  HttpOptions options_;
  CompletionQueue completions_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Request> queue_;
  std::unordered_set<RequestId> live_;  // main thread only
  RequestId nextId_ = 1;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

}  // namespace tessera
