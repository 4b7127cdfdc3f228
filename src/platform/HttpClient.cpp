/*
 * Runs one transfer at a time on a worker thread and hands results back to the thread that polls.
 * Get records the id as live and queues the request; workerLoop takes it, fetches it without
 * holding the lock and posts the result; Poll then runs the callback if the id is still live. The
 * request queue is shared under mutex_, but the worker never touches live_, so Cancel needs no
 * lock. A cancelled request is still fetched, and only its result is dropped.
 */
#include "platform/HttpClient.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <utility>

namespace tessera {
namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  std::string body;
  std::size_t limit = 0;
  bool tooLarge = false;
  const std::atomic<bool>* stopping = nullptr;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // A body of exactly limit bytes passes. With a limit of 1048576, 1040000 bytes held and 16384
  // arriving make 1056384, so the chunk is refused whole.
  if (transfer->body.size() + bytes > transfer->limit) {
    transfer->tooLarge = true;
    return 0;  // makes curl stop with CURLE_WRITE_ERROR
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<Transfer*>(user);
  // A non-zero result makes curl abort, which is how the destructor ends a running transfer.
  return transfer->stopping->load() ? 1 : 0;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    // Only the text is lowered, so the prefix must be given in lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

HttpClient::HttpClient(HttpOptions options) : options_(options) {
  initCurlOnce();
  worker_ = std::thread([this] { workerLoop(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so the worker cannot test its wait condition, miss the change and then
    // sleep through the notification.
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  worker_.join();
  // Only after the join, because the worker may still post a result until it ends.
  completions_.Clear();
}

bool HttpClient::IsAllowedUrl(std::string_view url) {
  constexpr std::size_t kMaxUrl = 2048;
  if (url.size() > kMaxUrl) return false;
  for (char c : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  }
  return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

HttpClient::RequestId HttpClient::Get(std::string url, Callback callback) {
  const RequestId id = nextId_++;
  live_.insert(id);
  if (!IsAllowedUrl(url)) {
    HttpResponse refused;
    refused.error = "refused URL: only http:// and https:// addresses are fetched";
    deliver(id, std::move(callback), std::move(refused));
    return id;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({id, std::move(url), std::move(callback)});
  }
  wake_.notify_one();
  return id;
}

void HttpClient::Cancel(RequestId id) { live_.erase(id); }

std::size_t HttpClient::Poll() { return completions_.Poll(); }

std::size_t HttpClient::pending() const { return live_.size(); }

void HttpClient::deliver(RequestId id, Callback callback, HttpResponse response) {
  // Posting touches only the completion queue, so both threads may call this; the lambda runs
  // inside Poll, where live_ may be used.
  completions_.Post([this, id, callback = std::move(callback), response = std::move(response)] {
    // Cancelled in the meantime: drop silently.
    if (live_.erase(id) == 0) return;
    if (callback) callback(response);
  });
}

void HttpClient::workerLoop() {
  for (;;) {
    Request request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      request = std::move(queue_.front());
      queue_.pop_front();
    }
    HttpResponse response = fetch(request.url);
    if (stopping_) return;
    deliver(request.id, std::move(request.callback), std::move(response));
  }
}

HttpResponse HttpClient::fetch(const std::string& url) {
  HttpResponse response;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    response.error = "could not start an HTTP transfer";
    return response;
  }
  Transfer transfer;
  transfer.limit = options_.maxBodyBytes;
  transfer.stopping = &stopping_;
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, options_.maxRedirects);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
  // Stops early when the announced size is too big; onBody catches bodies whose size is unknown or
  // grows when decoded.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // limit applies to the decoded body
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  // Tested before the general failure, since an abort from onBody arrives here as a plain write
  // error.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = "response larger than " + std::to_string(options_.maxBodyBytes) + " bytes";
  } else if (code != CURLE_OK) {
    response.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
  } else if (response.status < 200 || response.status > 299) {
    // With these options curl counts a 404 as a completed transfer, so the status is checked
    // separately.
    response.error = "HTTP status " + std::to_string(response.status);
  } else {
    response.ok = true;
    response.body = std::move(transfer.body);
  }
  return response;
}

}  // namespace tessera
