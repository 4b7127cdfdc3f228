/*
 * Drives the sign-in screen from the server list download to the started connection. Start reads
 * the preferences into the shared login values and the authenticator, then requests the list;
 * Update shows or hides the panel from the connection state and, on a phone that holds a token,
 * connects by itself. The guest path picks an account name and starts the client at once. On a
 * phone the provider paths run as a chain of completions: provider sign-in, credential exchange,
 * game token, then the client. The chosen server is kept as an ip in UILoginShared and looked up
 * in the manager's list when a connection is prepared.
 */
#include "net/UILogin.hpp"

#include "engine/Audio.hpp"
#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/Preferences.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "net/AppVersion.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "net/ServerListDocument.hpp"
#include "netcode/NetworkClient.hpp"
#include "platform/Crypto.hpp"
#include "player/PlayerRegistry.hpp"
#include "platform/IdentityToken.hpp"
#include "platform/PlatformServices.hpp"

namespace tessera {

namespace {

// Runs `fn` only while the component that started the operation still exists: a completion may
// arrive after the screen is gone.
template <class Fn>
auto Guarded(const Component& owner, Fn fn) {
  // The lifetime is tested before `fn` runs because the callbacks capture `this`; a late result is
  // dropped without touching the destroyed component.
  return [alive = owner.lifetime(), fn = std::move(fn)](const auto& result) {
    if (!alive.expired()) fn(result);
  };
}

GameObject& Child(Scene& scene, const char* name, Transform& parent) { return scene.CreateObject(name, &parent); }

Text& TextChild(Scene& scene, const char* name, Transform& parent) {
  return Child(scene, name, parent).AddComponent<Text>();
}

Button& ButtonChild(Scene& scene, const char* name, Transform& parent) {
  return Child(scene, name, parent).AddComponent<Button>();
}

}  // namespace

UILoginShared& UILogin::shared() { return Game::current().service<UILoginShared>(); }

UILogin& UILogin::Create(Scene& scene, NetworkManagerMMO& manager, Transform* parent) {
  GameObject& root = scene.CreateObject("UILogin", parent);
  UILogin& ui = root.AddComponent<UILogin>();
  ui.manager = manager;
  GameObject& p = Child(scene, "Panel", root.transform());
  p.AddComponent<Panel>();
  ui.panel = p;
  ui.mainCanvas = Child(scene, "MainCanvas", p.transform());
  ui.panelSignIn = Child(scene, "PanelSignIn", p.transform());
  // Sits under MainCanvas, so it is visible only while both are active; Start activates both on
  // the desktop.
  ui.serverPanel = Child(scene, "ServerPanel", ui.mainCanvas->transform());
  ui.fetchingServer = Child(scene, "FetchingServer", p.transform());
  ui.statusText = TextChild(scene, "StatusText", p.transform());
  ui.textLogin = TextChild(scene, "TextLogin", p.transform());
  ui.errorText = TextChild(scene, "ErrorText", p.transform());
  ui.versionText = TextChild(scene, "VersionText", p.transform());
  ui.guestButton = ButtonChild(scene, "ButtonGuest", ui.mainCanvas->transform());
  // The provider buttons are the phone's; the guest button sits with the server choice.
  ui.googleButton = ButtonChild(scene, "ButtonGoogleSignIn", p.transform());
  // The same object as googleButton, held as a GameObject so that Update can hide the whole button
  // while the sign-in panel shows.
  ui.buttonGoogleSignIn = ui.googleButton->gameObject();
  ui.appleButton = ButtonChild(scene, "ButtonAppleSignIn", p.transform());
  ui.panelSignIn->SetActive(false);
  ui.serverPanel->SetActive(false);
  return ui;
}

PlatformServices* UILogin::services() const { return PlatformServices::Find(game()); }

// A game without platform services counts as a desktop one, so nothing connects by itself there.
bool UILogin::isMobile() const {
  const PlatformServices* s = services();
  return s != nullptr && s->settings().IsMobile();
}

NetworkAuthenticatorMMO& UILogin::auth() const { return manager->authenticator(); }

// The player's arrival shows the chosen server's name; the player keeps its own copy.
void UILogin::SetServerName(const std::string& name) {
  game().service<UILoginShared>().serverName = name;
  PlayerRegistry::of(game()).chosenServerName = name;
}

void UILogin::SetLogin(const std::string& text) {
  if (textLogin) textLogin->text = text;
}

// --- Construction and start ---------------------------------------------------------------------

void UILogin::Awake() {
  // The two calls below use services() without a null test, so a missing platform has to end here.
  if (services() == nullptr) {
    game().log().error("UILogin: no platform services; sign-in is unavailable");
    return;
  }
  ConfigureProvider();
  CheckDependencies();
}

void UILogin::ConfigureProvider() {
  ProviderSignInConfig config;
  // GoogleLogin uses both answers: the e-mail becomes the login account and the ID token becomes
  // the credential.
  config.requestEmail = true;
  config.requestIdToken = true;
  config.webClientId = services()->settings().webClientId;
  config.useGameSignIn = false;
  services()->identity().ConfigureProvider(config);
}

void UILogin::CheckDependencies() {
  try {
    // A failure can come by two ways: in the result, which is shown on the screen, or as an
    // exception from the call itself, which is only logged.
    services()->identity().CheckDependencies(Guarded(*this, [this](const DependencyCheckResult& r) {
      if (!r.completed) {
        SetLogin("Dependency check was not completed. Error : " + r.error);
      } else if (r.status == DependencyStatus::Available) {
        authFirebase_ = true;
      } else {
        SetLogin(std::string("Could not resolve all Firebase dependencies: ") + DependencyStatusName(r.status));
      }
    }));
  } catch (const std::exception&) {
    game().log().error("Error on dependencies firebase load");
  }
}

void UILogin::Start() {
  if (guestButton) guestButton->onClick.AddListener([this] { GuestLogin(); });
  if (googleButton) googleButton->onClick.AddListener([this] { GoogleLogin(); });
  if (appleButton) appleButton->onClick.AddListener([this] { AppleLogin(); });
  if (versionText) versionText->text = "v" + std::string(AppVersion::kVersion);
  if (fetchingServer) fetchingServer->SetActive(true);
  if (mainCanvas) mainCanvas->SetActive(false);
  if (statusText) statusText->text.clear();
  SetLogin("");
  // Has to run before the desktop branch, which clears the token loaded here, and before the
  // download, whose answer starts from the saved server choice.
  ReadPreferences();
  if (!isMobile()) {
    if (manager) auth().loginTokenId.clear();  // no automatic sign-in on the desktop
    if (serverPanel) serverPanel->SetActive(true);
    if (mainCanvas) mainCanvas->SetActive(true);
  }
  DownloadServerList();
  PlatformServices* s = services();
  // From here on Update pumps the Apple sign-in once per frame; on other platforms the flag stays
  // false and the pump is skipped.
  if (s != nullptr && s->settings().IsIOS() && s->identity().AppleSupported()) appleManager_ = true;
  isActiveCache = false;
}

void UILogin::ReadPreferences() {
  Preferences& prefs = game().preferences();
  UILoginShared& sh = game().service<UILoginShared>();
  sh.hasRateApp = prefs.GetInt("HasAlreadyRateApp", 0) == 1;
  // Taken as stored; GuestLogin checks it before using it as an account name.
  typedAccount = prefs.GetString(kTypedAccountKey);
  if (prefs.GetInt("Sound", 1) == 0) Audio::of(game()).setPaused(true);
  if (manager) auth().loginTokenId = manager->LoadSignInToken();
  // A missing key reads as 1, so a first start has these settings on, and a stored 0 turns one
  // off.
  sh.showMonsterName = prefs.GetInt("ShowMonsterName", 1) != 0;
  sh.showMonsterLevel = prefs.GetInt("ShowMonsterLevel", 1) != 0;
  sh.showMonsterBuff = prefs.GetInt("ShowMonsterBuff", 1) != 0;
  sh.showPlayerBuff = prefs.GetInt("ShowPlayerBuff", 1) != 0;
  sh.autoAttack = prefs.GetInt("AutoAttack", 1) != 0;
  // Without a saved server the shared choice keeps its present value; OnServerList settles it once
  // the list is there.
  if (PlatformServices* s = services(); s != nullptr && prefs.HasKey(s->settings().lastServerKey)) {
    sh.serverSelected = prefs.GetString(s->settings().lastServerKey);
  }
}

// --- Server list ---------------------------------------------------------------------------------

void UILogin::DownloadServerList() {
  PlatformServices* s = services();
  if (s == nullptr) return;
  s->http().Get(s->settings().serverListUrl, Guarded(*this, [this](const HttpResponse& r) { OnServerList(r); }));
}

// Puts the error in place of the fetching sign and the server choice. It leaves listDownloaded_
// alone, so after a failed first download RetryServerList can still ask again.
void UILogin::ShowListError(const std::string& error) {
  listFailed_ = true;
  if (errorText) errorText->text = "Error: " + error;
  if (fetchingServer) fetchingServer->SetActive(false);
  if (mainCanvas) mainCanvas->SetActive(false);
}

void UILogin::OnServerList(const HttpResponse& response) {
  if (!response.ok) {
    game().log().errorf("Server list download failed: {}", response.error);
    ShowListError(response.error);
    return;
  }
  ServerListDocument::Result parsed = ServerListDocument::Parse(response.body);
  if (!parsed.servers || !manager) {
    // A refused document is a failure as much as an unreachable host: say so rather than
    // leaving the screen on "fetching" for good.
    game().log().errorf("Server list refused: {}", parsed.error);
    ShowListError(parsed.error);
    return;
  }
  if (parsed.skipped > 0) game().log().warnf("Server list: {} entries left out", parsed.skipped);
  // Replacing the list invalidates pointers that FindSelected returned before, so a found server
  // must not be kept from one frame to the next.
  manager->serverList = std::move(*parsed.servers);
  listDownloaded_ = true;
  if (manager->serverList.empty()) return;
  // A reference into the shared values: the assignment below changes the very string FindSelected
  // compares with.
  std::string& selected = game().service<UILoginShared>().serverSelected;
  selected = ServerListDocument::ChooseSelected(manager->serverList, selected);
  if (!isMobile()) {
    if (fetchingServer) fetchingServer->SetActive(false);
    if (mainCanvas) mainCanvas->SetActive(true);
  }
}

// Returns a pointer into the manager's own list, or null when no entry has the chosen ip, as is
// the case before the list has arrived.
const ServerInfo* UILogin::FindSelected() const {
  if (!manager) return nullptr;
  const std::string& selected = game().service<UILoginShared>().serverSelected;
  for (const ServerInfo& server : manager->serverList) {
    if (server.ip == selected) return &server;
  }
  return nullptr;
}

// --- Every frame ---------------------------------------------------------------------------------

void UILogin::Update() {
  if (!manager) return;
  NetworkClient& client = manager->client();
  // isActiveCache still holds the previous frame's state here. True before and false now means the
  // connection has just ended, so the text is written on that one frame and later texts are not
  // overwritten.
  if (!client.active() && isActiveCache) SetLogin("Disconnected");
  if (buttonGoogleSignIn && panelSignIn) buttonGoogleSignIn->SetActive(!panelSignIn->activeSelf());
  const bool pastHandshake = manager->state == NetworkState::Lobby || manager->state == NetworkState::World;
  // Both tests are needed: the state alone could still say Lobby or World after the connection has
  // ended, and the panel must then come back.
  if (pastHandshake && client.active()) {
    if (panel) panel->SetActive(false);
  } else {
    if (panel) panel->SetActive(true);
    const bool tokenHeld = !auth().loginTokenId.empty();
    if (panelSignIn) panelSignIn->SetActive(tokenHeld && isMobile());
    // authInProgress holds this back during a provider flow, when loginTokenId may contain the
    // provider's token and not one for the game server. The list must be there too, since
    // AutoConnect takes the address from it.
    if (tokenHeld && !manager->isNetworkActive() && !authInProgress && !client.active() &&
        !manager->serverList.empty() && isMobile()) {
      AutoConnect();
    }
    if (!manager->IsConnecting() && manager->state == NetworkState::Handshake) SetLogin("Loading...");
  }
  // Updated after the test at the top of the method; any earlier and a disconnection would go
  // unnoticed.
  isActiveCache = client.active();
  if (appleManager_) {
    if (PlatformServices* s = services()) s->identity().AppleUpdate();
  }
}

void UILogin::AutoConnect() {
  const ServerInfo* server = FindSelected();
  if (server == nullptr) return;
  PlatformServices* s = services();
  if (s != nullptr) {
    // Saved under the key ReadPreferences looks up, so the next start begins with this server.
    game().preferences().SetString(s->settings().lastServerKey, server->ip);
    game().preferences().Save();
  }
  // The name, address and port are all set before StartClient, because the connection uses the
  // address and the player's arrival shows the name.
  SetServerName(server->name);
  manager->networkAddress = server->ip;
  manager->port = server->PortNumber();
  SetLogin("Connection...");
  manager->StartClient();
}

// The provider flows end by starting the client; they aim it at the chosen server so that a
// fresh sign-in does not connect wherever the previous connection went.
void UILogin::StartClientToSelected() {
  if (const ServerInfo* server = FindSelected()) {
    SetServerName(server->name);
    manager->networkAddress = server->ip;
    manager->port = server->PortNumber();
  }
  manager->StartClient();
}

// --- Guest ---------------------------------------------------------------------------------------

void UILogin::GuestLogin() {
  if (!manager) return;
  const ServerInfo* server = FindSelected();
  if (server == nullptr) return;
  SetServerName(server->name);
  // The chosen server itself, not a fixed local address: a guest plays where it chose to.
  manager->networkAddress = server->ip;
  manager->port = server->PortNumber();
  Preferences& prefs = game().preferences();
  if (PlatformServices* s = services()) prefs.SetString(s->settings().lastServerKey, server->ip);
  // The typed name is checked before it is stored or used, so a name that fails the rule neither
  // reaches the preferences nor the authenticator; the device's guest account takes its place.
  const bool typed = NetworkAuthenticatorMMO::IsPlainName(typedAccount, kAccountMaxLength);
  if (typed) prefs.SetString(kTypedAccountKey, typedAccount);
  auth().loginAccount = typed ? typedAccount : GuestAccount();
  // A person signing in names a new character in the lobby's panel.
  manager->characterToCreate.clear();
  SetLogin("Connecting...");
  manager->StartClient();
  authInProgress = false;
}

std::string UILogin::GuestAccount() { return GuestAccount(game().preferences()); }

std::string UILogin::GuestAccount(Preferences& prefs) {
  std::string kept = prefs.GetString(kGuestAccountKey);
  // The kept name passes the same check as a typed one, so an absent or damaged preference leads
  // to a new name.
  if (NetworkAuthenticatorMMO::IsPlainName(kept, kAccountMaxLength)) return kept;
  static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Five letters here and ten drawn below make 15 characters, within kAccountMaxLength (16).
  std::string name = "guest";
  // Rejection sampling keeps every character equally likely: 252 = 7 x 36.
  while (name.size() < 15) {
    for (std::uint8_t b : Crypto::RandomBytes(16)) {
      // Byte 0 gives 'a' and byte 251 gives '9' (251 % 36 = 35). Bytes 252 to 255 are dropped, as
      // they would make 'a' to 'd' more frequent than the rest. The length is tested again because
      // one draw of 16 bytes usually holds more usable ones than the ten needed; if too few are
      // usable, the outer loop draws again.
      if (b < 252 && name.size() < 15) name += kAlphabet[b % kAlphabet.size()];
    }
  }
  prefs.SetString(kGuestAccountKey, name);
  return name;
}

void UILogin::RetryServerList() {
  // Once a list is in, a retry does nothing, so the manager's servers are not replaced under a
  // running screen.
  if (listDownloaded_) return;
  listFailed_ = false;
  if (errorText) errorText->text.clear();
  if (fetchingServer) fetchingServer->SetActive(true);
  DownloadServerList();
}

// --- Account provider ----------------------------------------------------------------------------

void UILogin::GoogleLogin() {
  if (!manager) return;
  PlatformServices* s = services();
  // Off the phone there is no provider flow: the client starts with the address and account
  // already set.
  if (!isMobile() || s == nullptr) {
    manager->StartClient();
    return;
  }
  if (statusText) statusText->text = "Calling SignIn";
  SetLogin("Signin...");
  IdentityProvider& id = s->identity();
  // The earlier provider session is ended before the provider is configured and asked again.
  id.ProviderSignOut();
  id.ProviderDisconnect();
  ConfigureProvider();
  CheckDependencies();
  id.ProviderSignIn(Guarded(*this, [this](const ProviderSignInResult& r) {
    // Nothing of the token or account has changed yet at this point, so these early exits need no
    // AbandonFlow.
    if (r.status == AsyncStatus::Canceled) {
      SetLogin("Canceled...");
      return;
    }
    if (r.status != AsyncStatus::Completed) {
      SetLogin(r.hasInnerError ? "Google login error, you need google service to be able to play"
                               : "Got Unexpected Exception?!?" + r.error);
      return;
    }
    SetLogin("Authentication");
    // Set before the provider's token is stored below, so that Update does not take that token for
    // a game token and connect with it.
    authInProgress = true;
    // Kept before it is overwritten, for AbandonFlow to put back.
    tokenBeforeFlow_ = auth().loginTokenId;
    auth().loginAccount = r.email;
    auth().loginTokenId = r.idToken;
    OnGoogleToken(r.idToken);
  }));
}

void UILogin::OnGoogleToken(const std::string& token) {
  // The last two fields are the raw nonce and the authorization code, which only the Apple flow
  // fills.
  AuthCredential credential{std::string(IdentityToken::kGoogle), token, {}, {}};
  services()->identity().SignInWithCredential(credential, Guarded(*this, [this](const AuthSignInResult& r) {
    if (r.status != AsyncStatus::Completed) {
      // Added below the text already shown, so the player sees both the step and its failure.
      if (r.errorCode != 0 && textLogin) textLogin->text += "\nError while connecting";
      AbandonFlow();
      return;
    }
    RequestGameToken("Google authentification...");
  }));
}

// The last step of both provider flows: fetches the token meant for the game server, stores it and
// connects. Both callers have set authInProgress and tokenBeforeFlow_ first, which the failure
// branches rely on through AbandonFlow.
void UILogin::RequestGameToken(const char* connectingText) {
  // Copied because the completion may run after the caller's pointer has gone.
  std::string text(connectingText);
  services()->identity().RequestIdToken(true, Guarded(*this, [this, text](const IdTokenResult& r) {
    if (r.status == AsyncStatus::Canceled) {
      SetLogin("TokenAsync was canceled.");
      AbandonFlow();
      return;
    }
    if (r.status != AsyncStatus::Completed) {
      SetLogin("TokenAsync encountered an error: " + r.error);
      AbandonFlow();
      return;
    }
    // The token is in place before the client starts, since signing in to the server uses it.
    // authInProgress falls last, which keeps Update's automatic connection back until the client
    // has been told to start.
    auth().loginTokenId = r.token;
    SetLogin(text);
    StartClientToSelected();
    authInProgress = false;
  }));
}

// A flow that fails half-way leaves the token as it found it: the provider's own token is good
// only for the exchange, and holding it would make the per-frame rule connect with it. The
// screen is then ready for another attempt.
void UILogin::AbandonFlow() {
  // On a phone that held an older token, that token returns and Update may connect with it again;
  // if none was held, the field is empty and the screen waits.
  auth().loginTokenId = tokenBeforeFlow_;
  tokenBeforeFlow_.clear();
  authInProgress = false;
}

// --- Apple ---------------------------------------------------------------------------------------

void UILogin::AppleLogin() {
  if (!manager) return;
  PlatformServices* s = services();
  if (!isMobile() || s == nullptr) {
    manager->StartClient();
    return;
  }
  std::string rawNonce;
  try {
    rawNonce = Crypto::MakeRawNonce();
  } catch (const std::exception& e) {
    game().log().errorf("Apple sign-in: no nonce: {}", e.what());
    if (statusText) statusText->text = "Sign in with Apple failed";
    return;
  }
  // Only the hash goes out with the request. The raw nonce follows later with the credential, so
  // that the identity service can hash it and compare it with the one inside Apple's token.
  AppleLoginRequest request{true, true, Crypto::HashNonce(rawNonce)};
  s->identity().AppleLogin(request, Guarded(*this, [this, rawNonce](const AppleLoginResult& r) {
    if (!r.ok) {
      if (statusText) statusText->text = "Sign in with Apple failed: " + r.error;
      return;
    }
    authInProgress = true;
    // Needed even though this flow does not put Apple's token into loginTokenId: AbandonFlow
    // writes this value back, and without it a failed attempt would lose the token held before.
    tokenBeforeFlow_ = auth().loginTokenId;
    AuthCredential credential{std::string(IdentityToken::kApple),
                              std::string(r.identityToken.begin(), r.identityToken.end()), rawNonce,
                              std::string(r.authorizationCode.begin(), r.authorizationCode.end())};
    // Guarded a second time, because the screen may also go away during this second wait.
    services()->identity().SignInWithCredential(credential, Guarded(*this, [this](const AuthSignInResult& a) {
      if (a.status != AsyncStatus::Completed) {
        AbandonFlow();
        return;
      }
      // The account field stays as it was: the server reads the account from the verified token.
      RequestGameToken("Connecting...");
    }));
  }));
}

// --- Sign-out ------------------------------------------------------------------------------------

void UILogin::SignOut() {
  if (!manager) return;
  // Both copies of the token have to go. The one in the authenticator would make Update reconnect
  // on a phone, and the stored one would be loaded again by ReadPreferences at the next start.
  auth().loginTokenId.clear();
  manager->DeleteSignInToken();
  manager->state = NetworkState::Offline;
  // Stopping the client closes its connection and destroys the local player with the other
  // spawned objects.
  manager->StopClient();
}

}  // namespace tessera
