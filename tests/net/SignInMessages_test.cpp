/*
 * Pins the wire form of the sign-in messages: their numeric ids, the byte layout of a login and
 * the reading of two messages from one batch. Ids and login bytes are spelled out as literals, so
 * a change that alters writer and reader alike still fails here. The batch test builds its input
 * by hand with NetworkWriter and lets MessageRegistry route it to handlers that note what arrived.
 */
#include <gtest/gtest.h>

#include "engine/Log.hpp"
#include "net/CharacterCreateFinishMsg.hpp"
#include "net/CharacterCreateMsg.hpp"
#include "net/CharacterLobbyMsg.hpp"
#include "net/ClearTokenMsg.hpp"
#include "net/ErrorMsg.hpp"
#include "net/LoginMsg.hpp"
#include "net/LoginSuccessMsg.hpp"
#include "netcode/MessageRegistry.hpp"
#include "netcode/NetworkConnection.hpp"

namespace tessera {
namespace {

TEST(SignInMessages, IdsAreTheLowBitsOfTheBareTypeNames) {
  EXPECT_EQ(NetworkMessageId<LoginMsg>(), 63631);
  EXPECT_EQ(NetworkMessageId<ErrorMsg>(), 7568);
  EXPECT_EQ(NetworkMessageId<ClearTokenMsg>(), 53598);
  EXPECT_EQ(NetworkMessageId<CharacterCreateFinishMsg>(), 1312);
  EXPECT_EQ(NetworkMessageId<LoginSuccessMsg>(), 20400);
  EXPECT_EQ(NetworkMessageId<CharacterLobbyMsg>(), 12989);
  EXPECT_EQ(NetworkMessageId<CharacterCreateMsg>(), 33843);
}

TEST(SignInMessages, LoginCarriesItsFourStringsInOrder) {
  LoginMsg login{"token", "guest", "ABCDEF", "1.0"};
  NetworkWriter w;
  login.Write(w);
  // Each string is preceded by two bytes, low byte first, holding its length plus one: "token" has
  // 5 characters and gives 6, 0, while "1.0" gives 4, 0.
  EXPECT_EQ(w.ToVector(), (std::vector<std::uint8_t>{6, 0, 't', 'o', 'k', 'e', 'n', 6, 0, 'g', 'u', 'e', 's', 't',
                                                    7, 0, 'A', 'B', 'C', 'D', 'E', 'F', 4, 0, '1', '.', '0'}));
  NetworkReader r(w.data());
  LoginMsg back = LoginMsg::Read(r);
  EXPECT_EQ(back.idToken, "token");
  EXPECT_EQ(back.account, "guest");
  EXPECT_EQ(back.password, "ABCDEF");
  EXPECT_EQ(back.version, "1.0");
}

TEST(SignInMessages, ErrorThenClearTokenInOneBatchAreReadInOrder) {
  Log log("test");
  MessageRegistry registry(log);
  std::vector<std::string> seen;
  registry.Register<ErrorMsg>([&](NetworkConnection&, const ErrorMsg& m) {
    seen.push_back(m.text + (m.causesDisconnect ? " (disconnect)" : ""));
  }, false);
  registry.Register<ClearTokenMsg>([&](NetworkConnection&, const ClearTokenMsg&) { seen.push_back("clear token"); },
                                   false);
  NetworkWriter batch;
  // The batch opens with a double, then holds an id and a body per message with no length between
  // them. The second id is found only if reading ErrorMsg consumed exactly the bytes it wrote.
  batch.WriteDouble(1.0);
  batch.WriteUShort(NetworkMessageId<ErrorMsg>());
  ErrorMsg{"Outdated version", true}.Write(batch);
  batch.WriteUShort(NetworkMessageId<ClearTokenMsg>());
  ClearTokenMsg{}.Write(batch);
  NetworkConnection connection(1, "test", 1200, nullptr, nullptr);
  std::string error;
  ASSERT_TRUE(registry.HandleBatch(connection, batch.data(), nullptr, error)) << error;
  EXPECT_EQ(seen, (std::vector<std::string>{"Outdated version (disconnect)", "clear token"}));
}

}  // namespace
}  // namespace tessera
