#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/HookSet.hpp"
#include "engine/Ref.hpp"
#include "net/NetworkManagerShared.hpp"
#include "net/NetworkState.hpp"
#include "net/ServerInfo.hpp"

namespace tessera {

class ClientTransport;
class CredentialStore;
class NetworkAuthenticatorMMO;
class NetworkClient;
class NetworkConnection;
class GameObject;
class UICharacterCreation;
struct CharacterCreateFinishMsg;
struct CharacterLobbyMsg;
struct ClearTokenMsg;
struct ErrorMsg;

// The game's network manager, one per client program: starts and stops the connection to the
// chosen game server, owns the client's sign-in step, handles the server's sign-in messages and
// keeps the connection state the screens read.
class NetworkManagerMMO : public Component {
 public:
  using TransportFactory = std::function<std::unique_ptr<ClientTransport>()>;

  static constexpr std::string_view kSignInTokenKey = "SignInToken";
  static constexpr std::string_view kTermsKey = "TermsAndConditions";
  static constexpr std::string_view kOutdatedVersion = "Outdated version";

  NetworkState state = NetworkState::Offline;
  std::vector<ServerInfo> serverList{ServerInfo::DefaultEntry()};
  Ref<GameObject> uiPopup;  // shows its first Text with the server's error text
  Ref<GameObject> uiOutdatedVersion;
  Ref<GameObject> uiOutdatedVersioniOS;
  Ref<GameObject> uiConditions;
  Ref<GameObject> paletteColor1Gob;
  Ref<GameObject> paletteColor2Gob;
  Ref<GameObject> paletteColorSkinGob;
  Ref<UICharacterCreation> uiCharacterCreation;
  std::int32_t characterNameMaxLength = 16;
  std::int32_t characterLimit = 4;
  float combatLogoutDelay = 5;
  float saveInterval = 60;
  float saveItemInterval = 240;
  std::int32_t selection = -1;

  // Where StartClient connects; the sign-in screen sets both from the chosen server.
  std::string networkAddress = "localhost";
  std::uint16_t port = 7777;
  // Makes the transport of each connection (TCP unless a test or the wiring says otherwise).
  TransportFactory makeTransport;
  // Secure storage of the sign-in token; without one the token lives for this run only.
  std::shared_ptr<CredentialStore> credentials;
  // Whether this build runs on iOS (picks the outdated-version panel) or Android (signs out of
  // the account provider once its token is handed over). Set from the platform settings.
  bool isIOS = false;
  bool isAndroid = false;
  // Scripts and bots name the character as soon as the server's lobby asks for one; empty (a
  // person at the sign-in screen) shows the character-creation panel instead.
  std::string characterToCreate;

  NetworkAuthenticatorMMO& authenticator() { return *authenticator_; }
  NetworkClient& client() const;

  // --- The networking library's operations, as the screens call them.
  bool StartClient();
  void StopClient();
  void StopHost();
  bool IsConnecting() const;
  bool isNetworkActive() const;
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  bool IsAllowedCharacterName(std::string_view name) const;
  // From the lobby: asks the server to make the character. False (nothing sent) outside the
  // lobby or for a name the rule refuses.
  bool RequestCharacterCreate(std::string_view name);

  // Accepting the terms popup.
  void AcceptTerms();

  // The sign-in token in secure storage ("SignInToken"); never in preferences or the log.
  bool StoreSignInToken(std::string_view token);
  std::string LoadSignInToken() const;
  void DeleteSignInToken();

  // Handlers of the server's sign-in messages.
  void OnServerError(const ErrorMsg& message);
  void OnClearToken(const ClearTokenMsg& message);
  void OnCharacterCreateFinish(const CharacterCreateFinishMsg& message);
  // The account has no character yet: the connection is in the lobby.
  void OnCharacterLobby(const CharacterLobbyMsg& message);
  // The authenticator reports admission; the "OnClientConnect_" hooks run.
  void OnClientAuthenticated(NetworkConnection& connection);
  void OnClientDisconnect(NetworkConnection* connection);

  // Class-wide values of the current Game.
  static NetworkManagerShared& shared();
  static std::vector<Color32>& paletteColor1() { return shared().paletteColor1; }
  static std::vector<Color32>& paletteColor2() { return shared().paletteColor2; }
  static std::vector<Color32>& paletteColorSkin() { return shared().paletteColorSkin; }

  // The manager's extension hooks ("Start_", "OnStartClient_", "OnClientConnect_",
  // "OnClientDisconnect_"); the last two take the connection (nullptr when it is already gone).
  static HookSet<NetworkManagerMMO>& Hooks();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RegisterClientHandlers();
  void FillPalettes();
  void ForgetTokenAndStop();
  void ShowPopup(const std::string& text);

  NetworkAuthenticatorMMO* authenticator_ = nullptr;  // owned by the network client
  std::string tokenFallback_;                          // when no secure storage is configured
  bool quitRequested_ = false;
};

}  // namespace tessera
