#pragma once

#include <cstdint>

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
class Preferences;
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
  // This device's guest account, made once and kept in the preferences, so that every device
  // plays its own character (one shared guest name would let only one player in).
  static constexpr const char* kGuestAccountKey = "GuestAccount";
  // The account name typed on the desktop sign-in screen, kept for the next start.
  static constexpr const char* kTypedAccountKey = "AccountName";
  static constexpr std::int32_t kAccountMaxLength = 16;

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
  // Downloads the server list again after a failure (the retry button of the screen).
  void RetryServerList();
  bool listFailed() const { return listFailed_; }
  // The guest account of this device: "guest" and ten letters or digits, made on first use.
  std::string GuestAccount();
  static std::string GuestAccount(Preferences& prefs);
  // Desktop: an account name typed on the screen; empty or not a plain name uses the guest account.
  std::string typedAccount;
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
  bool listFailed_ = false;
  std::string tokenBeforeFlow_;  // secret
};

}  // namespace tessera
