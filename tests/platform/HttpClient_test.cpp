/*
 * Drives HttpClient against a real HTTP server on the loopback interface. Get only starts a
 * request; its callback runs later from Poll on the calling thread, so fetch and several tests
 * poll until a result has been stored. The fixture gives each test a fresh server whose routes
 * produce the wanted answers, from plain success to redirects, an oversized body and a late reply.
 * The last two tests check that a cancelled request, or one alive when the client is destroyed,
 * never reaches its callback.
 */
#include "platform/HttpClient.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/LoopbackHttpServer.hpp"

namespace tessera {
namespace {

using test::LoopbackHttpServer;

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.emplace([](httplib::Server& s) {
      s.Get("/servers.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"server":[]})", "application/json");
      });
      s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(4096, 'x'), "text/plain");
      });
      s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("late", "text/plain");
      });
      s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
      });
      s.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("/servers.json");
      });
      s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
      s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/hostname");
      });
    });
  }

  HttpResponse fetch(HttpClient& client, const std::string& url) {
    std::optional<HttpResponse> result;
    client.Get(url, [&](const HttpResponse& r) { result = r; });
    EXPECT_TRUE(test::PollUntil([&] { client.Poll(); }, [&] { return result.has_value(); })) << url;
    // After a failed wait this hands back a default response, so the test goes on to its own
    // checks instead of reading an empty optional.
    return result.value_or(HttpResponse{});
  }

  std::optional<LoopbackHttpServer> server_;
};

TEST_F(HttpClientTest, FetchesAndFollowsRedirectsOnThePollingThread) {
  HttpClient client;
  const auto callerThread = std::this_thread::get_id();
  std::optional<std::thread::id> callbackThread;
  std::optional<HttpResponse> result;
  client.Get(server_->url("/moved"), [&](const HttpResponse& r) {
    callbackThread = std::this_thread::get_id();
    result = r;
  });
  EXPECT_EQ(client.pending(), 1u);
  ASSERT_TRUE(test::PollUntil([&] { client.Poll(); }, [&] { return result.has_value(); }));
  EXPECT_EQ(callbackThread, callerThread);
  EXPECT_TRUE(result->ok) << result->error;
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body, R"({"server":[]})");
  EXPECT_EQ(client.pending(), 0u);
}

TEST_F(HttpClientTest, FailuresAreReportedWithATextAndNoBody) {
  HttpOptions options;
  options.maxBodyBytes = 1024;
  HttpClient client(options);
  struct Case {
    std::string name, url, errorFragment;
  };
  // The fragment edirect matches with either a capital or a small r. The empty fragment is found
  // in any text, so for the redirect to a file only the presence of some error is required.
  const Case cases[] = {
      {"status 404", server_->url("/missing"), "HTTP status 404"},
      {"body over the limit", server_->url("/big"), "larger than 1024 bytes"},
      {"redirect loop", server_->url("/loop"), "edirect"},
      {"redirect to a file", server_->url("/to-file"), ""},
      {"file scheme", "file:///etc/hostname", "refused URL"},
      {"ftp scheme", "ftp://127.0.0.1/x", "refused URL"},
      {"space in URL", "http://127.0.0.1/a b", "refused URL"},
      {"empty URL", "", "refused URL"},
  };
  for (const auto& c : cases) {
    const HttpResponse r = fetch(client, c.url);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_TRUE(r.body.empty()) << c.name;
    EXPECT_FALSE(r.error.empty()) << c.name;
    EXPECT_NE(r.error.find(c.errorFragment), std::string::npos) << c.name << ": " << r.error;
  }
}

// Only this client has the short limit: on a loaded machine a limit that tight would also cut off
// the quick answers above and report them as timed out.
TEST_F(HttpClientTest, ASlowAnswerTimesOut) {
  HttpOptions options;
  // The /slow route waits 1500 ms, five times this limit, so the client gives up well before the
  // answer is sent.
  options.timeoutMs = 300;
  HttpClient client(options);
  const HttpResponse r = fetch(client, server_->url("/slow"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.empty());
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, UnreachableServerIsAnError) {
  int freePort;
  {
    // The probe binds a port and reports it, then is destroyed at the end of the block, which
    // leaves a port number where nothing should be listening.
    LoopbackHttpServer probe([](httplib::Server&) {});
    freePort = probe.port();
  }
  HttpClient client;
  const HttpResponse r = fetch(client, "http://127.0.0.1:" + std::to_string(freePort) + "/x");
  EXPECT_FALSE(r.ok);
  // No response arrived, so there is no HTTP status to report.
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack) {
  HttpClient client;
  bool called = false;
  const auto id = client.Get(server_->url("/servers.json"), [&](const HttpResponse&) { called = true; });
  client.Cancel(id);
  EXPECT_EQ(client.pending(), 0u);
  // Waiting for a second request gives the first one time to show up if Cancel had not dropped it.
  std::optional<HttpResponse> second;
  client.Get(server_->url("/servers.json"), [&](const HttpResponse& r) { second = r; });
  ASSERT_TRUE(test::PollUntil([&] { client.Poll(); }, [&] { return second.has_value(); }));
  EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, DestructionDuringATransferDropsItsResult) {
  HttpClient client;
  client.Get(server_->url("/slow"), [](const HttpResponse&) { ADD_FAILURE() << "delivered"; });
  client.Get(server_->url("/servers.json"), [](const HttpResponse&) { ADD_FAILURE() << "delivered"; });
  // The pause gives the transfers time to start. No Poll follows, so the client's destructor has
  // to drop both requests without calling back, with /slow still waiting for its answer. server_
  // belongs to the fixture and outlives the client.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace
}  // namespace tessera
