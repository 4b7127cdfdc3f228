/*
 * Checks the built-in settings, the choice of database path and the reading of a JSON settings
 * file. Values from a file are laid over Defaults, a bad one raises SettingsError naming the
 * source and the key, and problem() judges the finished settings, with an empty string meaning
 * none.
 */
#include "server/ServerSettings.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "TempDir.hpp"

using namespace tessera;
using nlohmann::json;

TEST(ServerSettings, DefaultsListenOnLoopbackAndKeepDataUnderXdg) {
  ServerSettings s = ServerSettings::Defaults();
  EXPECT_EQ(s.bindAddress, "127.0.0.1");
  EXPECT_TRUE(s.allowGuests);
  EXPECT_EQ(s.problem(), "");
  EXPECT_EQ(s.passwordSalt.size(), 16u);

  const char* saved = getenv("XDG_DATA_HOME");
  // Copied before the first setenv, because the pointer from getenv may no longer be valid once
  // the variable changes. The environment belongs to the whole process, so the old value, or its
  // absence, is put back at the end for later tests.
  std::string keep = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(ServerSettings::DefaultDatabasePath(), "/srv/data/tessera/tessera.db");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_NE(ServerSettings::DefaultDatabasePath().string().find(".local/share/tessera/tessera.db"), std::string::npos);
  if (saved) setenv("XDG_DATA_HOME", keep.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

TEST(ServerSettings, FileValuesApplyAndBadOnesAreNamed) {
  TempDir dir;
  auto path = dir.file("server.json");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // loadFile reads it.
  std::ofstream(path) << R"({"tcpPort": 9000, "httpPort": 0, "serverName": "Home", "allowGuests": false,
                           "saveInterval": 30, "listedTransport": "enet", "enetPort": 9001, "restriction": 2,
                           "enetMaxPeers": 2000})";
  ServerSettings s = ServerSettings::Defaults();
  s.loadFile(path);
  EXPECT_EQ(s.tcpPort, 9000);
  EXPECT_EQ(s.httpPort, 0);
  EXPECT_EQ(s.serverName, "Home");
  EXPECT_FALSE(s.allowGuests);
  EXPECT_EQ(s.saveInterval, 30);
  // The listed port follows listedTransport: "enet" picks enetPort 9001 over tcpPort 9000.
  EXPECT_EQ(s.listedPort(), 9001);
  EXPECT_EQ(s.restriction, 2);
  EXPECT_EQ(s.enetMaxPeers, 2000);

  struct Case {
    json value;
    const char* message;
  } cases[] = {
      {json{{"tcpPort", 70000}}, "\"tcpPort\" must be a port"},
      {json{{"tcpPort", "7777"}}, "\"tcpPort\" must be a port"},
      {json{{"enetMaxPeers", 0}}, "\"enetMaxPeers\" must be an integer from 1 to 4095"},
      {json{{"enetMaxPeers", 4096}}, "\"enetMaxPeers\" must be an integer from 1 to 4095"},
      {json{{"allowGuests", 1}}, "\"allowGuests\" must be true or false"},
      {json{{"saveInterval", 0}}, "\"saveInterval\" must be a number"},
      {json{{"serverName", std::string(100, 'x')}}, "\"serverName\" is too long"},
      {json{{"adminPassword", "x"}}, "\"adminPassword\" is not a setting"},
      {json::array(), "not a JSON object"},
  };
  for (const Case& c : cases) {
    // Starts from fresh defaults, so no case sees what an earlier one may have set. The cases
    // include values just outside a range (0 and 4096 for 1 to 4095) and values of the wrong type,
    // which are refused rather than converted.
    ServerSettings t = ServerSettings::Defaults();
    try {
      t.apply(c.value, "server.json");
      ADD_FAILURE() << c.value.dump() << " accepted";
    } catch (const SettingsError& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith("server.json: "));
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
    }
  }
  // A file cut off in the middle must surface as SettingsError as well, so a caller needs to catch
  // only one type.
  std::ofstream(dir.file("broken.json")) << "{\"tcpPort\": ";
  EXPECT_THROW(s.loadFile(dir.file("broken.json")), SettingsError);
  EXPECT_THROW(s.loadFile(dir.file("missing.json")), SettingsError);
  s.listedTransport = "carrier pigeon";
  EXPECT_NE(s.problem(), "");
}
