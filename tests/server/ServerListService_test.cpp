/*
 * Checks the JSON server list, first as a string built straight from the settings and then as
 * served over HTTP. Both tests start from Local, and the HTTP test compares the body with Document
 * for the same settings, so the two cannot drift apart.
 */
#include "server/ServerListService.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

using namespace tessera;
using nlohmann::json;

namespace {

ServerSettings Local() {
  ServerSettings s = ServerSettings::Defaults();
  // Port 0 asks the system for a free port, so tests can run side by side; service.port() tells
  // which one it became.
  s.httpPort = 0;
  // The quotes inside the name show that it is escaped: pasted in raw, it would make the document
  // fail to parse.
  s.serverName = "Dev \"box\"";
  s.advertisedAddress = "192.0.2.7";
  s.tcpPort = 7001;
  return s;
}

}  // namespace

TEST(ServerListService, DocumentHasTheListFormatWithStringValues) {
  ServerSettings s = Local();
  json doc = json::parse(ServerListService::Document(s));
  ASSERT_TRUE(doc["server"].is_array());
  ASSERT_EQ(doc["server"].size(), 1u);
  const json& e = doc["server"][0];
  EXPECT_EQ(e, (json{{"name", "Dev \"box\""}, {"ip", "192.0.2.7"}, {"port", "7001"}, {"restriction", "0"}}));
  s.restriction = 2;
  EXPECT_EQ(json::parse(ServerListService::Document(s))["server"][0]["restriction"], "2");
  s.restriction = -1;
  EXPECT_TRUE(json::parse(ServerListService::Document(s))["server"].empty()) << "an unlisted server lists nothing";
}

TEST(ServerListService, ServesTheDocumentOnLoopback) {
  ServerSettings s = Local();
  ServerListService service(s);
  std::string error;
  ASSERT_TRUE(service.start(error)) << error;
  ASSERT_GT(service.port(), 0);
  httplib::Client client("127.0.0.1", service.port());
  auto res = client.Get("/servers.json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(res->body, ServerListService::Document(s));
  auto other = client.Get("/../etc/passwd");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 404);
  auto post = client.Post("/servers.json", std::string(4096, 'x'), "text/plain");
  ASSERT_TRUE(post);
  EXPECT_NE(post->status, 200);

  // Aims a second service at the port the first still holds, so the first may be stopped only
  // after this start has failed.
  ServerSettings taken = s;
  taken.httpPort = static_cast<std::uint16_t>(service.port());
  ServerListService second(taken);
  EXPECT_FALSE(second.start(error));
  EXPECT_THAT(error, ::testing::HasSubstr("cannot listen"));
  service.stop();
  EXPECT_FALSE(service.running());
}
