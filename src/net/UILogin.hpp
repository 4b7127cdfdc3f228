#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Ref.hpp"
#include "net/ServerInfo.hpp"
#include "net/UILoginShared.hpp"

namespace tessera {

class Button;
class GameObject;
class HttpClient;
class IdentityProvider;
class NetworkAuthenticatorMMO;
class NetworkManagerMMO;
class PlatformServices;
class Text;
struct HttpResponse;
struct PlatformSettings;

// The sign-in screen: downloads the server list, remembers the last server, signs the player in
// (guest, account provider, Apple-style) and starts the connection with the right address, port,
// account and token. On phones it reconnects by itself whenever a sign-in token is held and no
// connection runs: that is how a returning player enters, how a lost connection recovers and how
// switching servers works.
class UILogin : public Component {
 public:
  static constexpr std::string_view kGuestAccount = "accounttest";
  static constexpr std::string_view kGuestAddress = "127.0.0.1";

  Ref<NetworkManagerMMO> manager;
  Ref<GameObject> panel;
  Ref<GameObject> panelSignIn;
  Ref<GameObject> serverPanel;
  Ref<GameObject> fetchingServer;
  Ref<GameObject> mainCanvas;
  Ref<GameObject> buttonGoogleSignIn;
  Ref<Text> statusText;
  Ref<Text> textLogin;
  Ref<Text> errorText;
  Ref<Text> versionText;
  Ref<Button> guestButton;
  Ref<Button> googleButton;
  Ref<Button> appleButton;

  bool authInProgress = false;
  bool isActiveCache = false;
  bool authReady() const { return authFirebase_; }
  bool hasAppleManager() const { return appleManager_; }
  bool listDownloaded() const { return listDownloaded_; }

  void GuestLogin();
  void GoogleLogin();
  void AppleLogin();
  void SignOut();

  static UILoginShared& shared();
  static std::string& serverSelected() { return shared().serverSelected; }
  static std::string& serverName() { return shared().serverName; }

  // The screen with its widgets under `parent`.
  static UILogin& Create(Scene& scene, NetworkManagerMMO& manager, Transform* parent = nullptr);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  PlatformServices* services() const;
  bool isMobile() const;
  NetworkAuthenticatorMMO& auth() const;
  const ServerInfo* FindSelected() const;
  void ConfigureProvider();
  void CheckDependencies();
  void ReadPreferences();
  void DownloadServerList();
  void OnServerList(const HttpResponse& response);
  void ShowListError(const std::string& error);
  void AutoConnect();
  void StartClientToSelected();
  void OnGoogleToken(const std::string& token);
  void RequestGameToken(const char* connectingText);
  void SetLogin(const std::string& text);
  void SetServerName(const std::string& name);
  void AbandonFlow();

  bool authFirebase_ = false;
  bool appleManager_ = false;
  bool listDownloaded_ = false;
  std::string tokenBeforeFlow_;  // secret
};

}  // namespace tessera
