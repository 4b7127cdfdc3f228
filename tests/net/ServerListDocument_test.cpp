/*
 * Checks how a downloaded JSON server list becomes ServerInfo entries, and how an entry is then
 * selected and listed. Parsing fails on two levels: a document that is unusable as a whole gives
 * no list and an error text, while a bad element is skipped and counted and the others stay.
 * Within an element, a bad name, port or restriction falls back to a default, but a bad ip drops
 * the element.
 */
#include "net/ServerListDocument.hpp"

#include <gtest/gtest.h>

namespace tessera {
namespace {

using Doc = ServerListDocument;

TEST(ServerListDocument, ReadsEveryEntryInOrder) {
  const auto r = Doc::Parse(R"({"server":[
      {"name":"Europe","ip":"eu.example.org","port":"7777","restriction":"0"},
      {"name":"Staff","ip":"10.0.0.2","port":"7001","restriction":"2"},
      {"name":"Hidden","ip":"10.0.0.3","port":"7002","restriction":"-1"}]})");
  ASSERT_TRUE(r.servers) << r.error;
  EXPECT_EQ(*r.servers, (std::vector<ServerInfo>{{"Europe", "eu.example.org", "7777", 0},
                                                 {"Staff", "10.0.0.2", "7001", 2},
                                                 {"Hidden", "10.0.0.3", "7002", -1}}));
  // The entry with restriction -1 is still parsed and kept; hiding it is left to IsListedFor.
  EXPECT_EQ(r.skipped, 0u);
}

TEST(ServerListDocument, WriteReadsBackTheSame) {
  const std::vector<ServerInfo> servers{{"Local", "127.0.0.1", "7777", 0}, {"A", "a", "", 3}};
  // Parse returns an optional list, so this equality also fails if the written text is refused.
  // The second entry shows that an empty port survives the trip.
  EXPECT_EQ(Doc::Parse(Doc::Write(servers)).servers, servers);
}

// A missing list differs from an empty one: the caller can tell that nothing usable arrived and
// keep what it has.
TEST(ServerListDocument, RefusedDocumentsKeepTheCurrentList) {
  // The oversized body is valid JSON with a proper server array, so only its length can cause the
  // refusal: the padding alone has kMaxBytes characters.
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "<html>502</html>"},
      {"empty body", ""},
      {"array at top", R"([{"name":"a","ip":"a"}])"},
      {"string at top", R"("server")"},
      {"no server key", R"({"servers":[]})"},
      {"server not an array", R"({"server":{"name":"a","ip":"a"}})"},
      {"truncated", R"({"server":[{"name":"a","ip":"a"})"},
      {"too deep", R"({"server":[[[[[[[[[[]]]]]]]]]]})"},
      {"too large", R"({"server":[],"pad":")" + std::string(Doc::kMaxBytes, 'x') + "\"}"},
  };
  for (const auto& [name, body] : cases) {
    const auto r = Doc::Parse(body);
    EXPECT_FALSE(r.servers.has_value()) << name;
    EXPECT_FALSE(r.error.empty()) << name;
  }
}

TEST(ServerListDocument, EmptyArrayIsAnEmptyList) {
  const auto r = Doc::Parse(R"({"server":[]})");
  // The optional holds a value here, so an empty array replaces the list instead of counting as a
  // failure.
  ASSERT_TRUE(r.servers);
  EXPECT_TRUE(r.servers->empty());
}

TEST(ServerListDocument, FieldRules) {
  struct Case {
    const char* name;
    const char* entry;
    std::optional<ServerInfo> expected;  // nullopt: the element is skipped
  };
  // A restriction is read from the whole text or becomes 0: " +2 " gives 2, while "1.5", "+-2" and
  // a value too big for an int give 0. Numbers are accepted in place of strings for name, port and
  // restriction. A port stays text even if it is not numeric, and an unusable name is replaced by
  // the ip.
  const Case cases[] = {
      {"all strings", R"({"name":"N","ip":"h","port":"1","restriction":"1"})", ServerInfo{"N", "h", "1", 1}},
      {"restriction missing", R"({"name":"N","ip":"h","port":"1"})", ServerInfo{"N", "h", "1", 0}},
      {"restriction not a number", R"({"name":"N","ip":"h","port":"1","restriction":"admin"})", ServerInfo{"N", "h", "1", 0}},
      {"restriction empty", R"({"name":"N","ip":"h","port":"1","restriction":""})", ServerInfo{"N", "h", "1", 0}},
      {"restriction fraction", R"({"name":"N","ip":"h","port":"1","restriction":"1.5"})", ServerInfo{"N", "h", "1", 0}},
      {"restriction overflow", R"({"name":"N","ip":"h","port":"1","restriction":"99999999999"})", ServerInfo{"N", "h", "1", 0}},
      {"restriction blanks and sign", R"({"name":"N","ip":"h","port":"1","restriction":" +2 "})", ServerInfo{"N", "h", "1", 2}},
      {"restriction double sign", R"({"name":"N","ip":"h","port":"1","restriction":"+-2"})", ServerInfo{"N", "h", "1", 0}},
      {"restriction as JSON number", R"({"name":"N","ip":"h","port":"1","restriction":-1})", ServerInfo{"N", "h", "1", -1}},
      {"restriction as bool", R"({"name":"N","ip":"h","port":"1","restriction":true})", ServerInfo{"N", "h", "1", 0}},
      {"port as JSON number", R"({"name":"N","ip":"h","port":7777})", ServerInfo{"N", "h", "7777", 0}},
      {"port not a number kept as text", R"({"name":"N","ip":"h","port":"abc"})", ServerInfo{"N", "h", "abc", 0}},
      {"port missing", R"({"name":"N","ip":"h"})", ServerInfo{"N", "h", "", 0}},
      {"port as object", R"({"name":"N","ip":"h","port":{}})", ServerInfo{"N", "h", "", 0}},
      {"name missing shows the ip", R"({"ip":"h","port":"1"})", ServerInfo{"h", "h", "1", 0}},
      {"name as JSON number reads as its text", R"({"name":5,"ip":"h"})", ServerInfo{"5", "h", "", 0}},
      {"name too long shows the ip", R"({"name":")" "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx" R"(","ip":"h"})", ServerInfo{"h", "h", "", 0}},
      {"ip missing", R"({"name":"N","port":"1"})", std::nullopt},
      {"ip empty", R"({"name":"N","ip":""})", std::nullopt},
      {"ip null", R"({"name":"N","ip":null})", std::nullopt},
      {"ip with a slash", R"({"name":"N","ip":"h/../x"})", std::nullopt},
      {"ip with a space", R"({"name":"N","ip":"h x"})", std::nullopt},
      {"ipv6 address", R"({"name":"N","ip":"::1"})", ServerInfo{"N", "::1", "", 0}},
      {"element not an object", R"("h")", std::nullopt},
      {"element null", R"(null)", std::nullopt},
  };
  for (const auto& c : cases) {
    // Wraps the case's text as the only array element, so the document is sound and the result
    // depends on that element alone.
    const auto r = Doc::Parse(std::string(R"({"server":[)") + c.entry + "]}");
    ASSERT_TRUE(r.servers) << c.name << ": " << r.error;
    if (c.expected) {
      ASSERT_EQ(r.servers->size(), 1u) << c.name;
      EXPECT_EQ(r.servers->front(), *c.expected) << c.name;
    } else {
      EXPECT_TRUE(r.servers->empty()) << c.name;
      // Skipping an element is counted but is not an error of the document.
      EXPECT_EQ(r.skipped, 1u) << c.name;
    }
  }
}

TEST(ServerListDocument, SkippedElementsKeepTheOthersInOrder) {
  // The number 7 is no object and the entry named "x" has no ip, so two of the four elements are
  // skipped and "a" and "b" keep their order.
  const auto r = Doc::Parse(R"({"server":[{"ip":"a"},7,{"name":"x"},{"ip":"b"}]})");
  ASSERT_TRUE(r.servers);
  ASSERT_EQ(r.servers->size(), 2u);
  EXPECT_EQ((*r.servers)[0].ip, "a");
  EXPECT_EQ((*r.servers)[1].ip, "b");
  EXPECT_EQ(r.skipped, 2u);
}

TEST(ServerListDocument, AtMostMaxServersAreKept) {
  std::string body = R"({"server":[)";
  for (std::size_t i = 0; i < Doc::kMaxServers + 5; ++i) {
    // The comma goes before each entry but the first, since JSON allows no trailing one.
    body += (i ? "," : "") + std::string(R"({"ip":"h)") + std::to_string(i) + "\"}";
  }
  const auto r = Doc::Parse(body + "]}");
  ASSERT_TRUE(r.servers);
  EXPECT_EQ(r.servers->size(), Doc::kMaxServers);
  // Valid entries past the limit are counted as skipped, just like bad ones.
  EXPECT_EQ(r.skipped, 5u);
}

// The selection is held as an ip. It stays if the new list contains it and otherwise moves to the
// first entry; with an empty list there is nothing to move to, so the old value is kept.
TEST(ServerListDocument, SelectionAfterDownload) {
  const std::vector<ServerInfo> list{{"A", "a", "1", 0}, {"B", "b", "2", 0}};
  EXPECT_EQ(Doc::ChooseSelected(list, "b"), "b");
  EXPECT_EQ(Doc::ChooseSelected(list, "gone"), "a");
  EXPECT_EQ(Doc::ChooseSelected(list, ""), "a");
  EXPECT_EQ(Doc::ChooseSelected({}, "kept"), "kept");
}

TEST(ServerInfo, PortNumberAndListing) {
  // The whole text must be digits with a value from 1 to 65535, and anything else gives 0. This is
  // stricter than the restriction field: "+80" and " 80" are refused here, while " +2 " is read as
  // 2 there.
  const std::pair<const char*, int> ports[] = {{"7777", 7777}, {"1", 1},     {"65535", 65535},
                                               {"65536", 0},   {"0", 0},     {"", 0},
                                               {"-1", 0},      {"+80", 0},   {"80x", 0},
                                               {" 80", 0},     {"99999999999999999999", 0}};
  for (const auto& [text, expected] : ports) {
    EXPECT_EQ(ServerInfo{.port = text}.PortNumber(), expected) << text;
  }
  EXPECT_TRUE(ServerInfo{.restriction = 0}.IsListedFor(0));
  EXPECT_FALSE(ServerInfo{.restriction = 2}.IsListedFor(0));
  // Not a plain comparison of levels: a restriction of 2 is hidden at 0 but already listed at 1. A
  // negative one stays hidden even at 3.
  EXPECT_TRUE(ServerInfo{.restriction = 2}.IsListedFor(1));
  EXPECT_FALSE(ServerInfo{.restriction = -1}.IsListedFor(3));
  EXPECT_EQ(ServerInfo::DefaultEntry(), (ServerInfo{"Local", "localhost", "", 0}));
}

}  // namespace
}  // namespace tessera
