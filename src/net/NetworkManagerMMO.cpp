/*
 * Runs the client's side of a connection and moves `state` along with what the server reports.
 * Awake gives the authenticator to the network client and fills in makeTransport, so it has to run
 * before StartClient. After connecting, a lobby message sets Lobby, Update sets World once a local
 * player exists, and OnClientDisconnect sets Offline. The sign-in token sits in the credential
 * store or, without one, in a member string; it is dropped when the server asks for that or sends
 * an error that ends the connection.
 */
#include "net/NetworkManagerMMO.hpp"

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Text.hpp"
#include "net/CharacterCreateFinishMsg.hpp"
#include "net/CharacterCreateMsg.hpp"
#include "net/CharacterLobbyMsg.hpp"
#include "net/ClearTokenMsg.hpp"
#include "net/ErrorMsg.hpp"
#include "net/NetworkAuthenticatorMMO.hpp"
#include "net/UICharacterCreation.hpp"
#include "netcode/NetworkClient.hpp"
#include "netcode/NetworkServer.hpp"
#include "netcode/TcpClientTransport.hpp"
#include "platform/CredentialStore.hpp"
#include "platform/PlatformServices.hpp"

namespace tessera {

HookSet<NetworkManagerMMO>& NetworkManagerMMO::Hooks() {
  // A function-local static: built on the first call and shared by all managers of the process,
  // not one set per Game.
  static HookSet<NetworkManagerMMO> hooks;
  return hooks;
}

NetworkManagerShared& NetworkManagerMMO::shared() { return Game::current().service<NetworkManagerShared>(); }

NetworkClient& NetworkManagerMMO::client() const { return NetworkClient::Of(game()); }

void NetworkManagerMMO::Awake() {
  auto authenticator = std::make_unique<NetworkAuthenticatorMMO>();
  // The raw pointer is taken before the move below, which leaves the unique_ptr empty; from then
  // on the client owns the object.
  authenticator_ = authenticator.get();
  authenticator_->setManager(this);
  client().SetAuthenticator(std::move(authenticator));
  // A loss reported by the client carries no connection, so the "OnClientDisconnect_" hooks get
  // nullptr on this path.
  client().onDisconnected = [this] { OnClientDisconnect(nullptr); };
  // A factory set before Awake is kept. StartClient calls makeTransport unchecked, and an empty
  // std::function would throw there.
  if (!makeTransport) makeTransport = [] { return std::make_unique<TcpClientTransport>(); };
  if (const PlatformServices* services = PlatformServices::Find(game())) {
    authenticator_->passwordSalt = services->settings().passwordSalt;
    isIOS = services->settings().IsIOS();
    isAndroid = services->settings().IsAndroid();
  }
}

void NetworkManagerMMO::OnDestroy() {
  // The client outlives the manager: nothing it keeps may call back into this object.
  if (NetworkClient* c = game().findService<NetworkClient>()) {
    c->onDisconnected = nullptr;
    c->handlers().Unregister<ErrorMsg>();
    c->handlers().Unregister<ClearTokenMsg>();
    c->handlers().Unregister<CharacterCreateFinishMsg>();
    c->handlers().Unregister<CharacterLobbyMsg>();
  }
  // The client owns the authenticator, which may live on after this object, so its pointer back to
  // the manager is cleared too.
  if (authenticator_ != nullptr) authenticator_->setManager(nullptr);
  authenticator_ = nullptr;
}

void NetworkManagerMMO::Start() {
  Hooks().Run(*this, "Start_");
  FillPalettes();
}

void NetworkManagerMMO::FillPalettes() {
  NetworkManagerShared& s = game().service<NetworkManagerShared>();
  auto fill = [](const Ref<GameObject>& source, std::vector<Color32>& palette) {
    palette.clear();  // a second start-up in the same Game must not append the colours again
    // The clear above has already run, so a missing source gives an empty palette and not the
    // colours of an earlier start.
    if (!source) return;
    for (Transform* child : source->transform().children()) {
      Image* image = child->gameObject().GetComponent<Image>();
      // A child without an image keeps its place, so that later indices stay those of the children.
      palette.push_back(image != nullptr ? image->color.toColor32() : Color32{});
    }
  };
  fill(paletteColor1Gob, s.paletteColor1);
  fill(paletteColor2Gob, s.paletteColor2);
  fill(paletteColorSkinGob, s.paletteColorSkin);
}

void NetworkManagerMMO::Update() {
  // Only raises the state: if the local player goes away, World stays until a lobby message or a
  // disconnect replaces it.
  if (client().localPlayer() != nullptr) state = NetworkState::World;
}

bool NetworkManagerMMO::StartClient() {
  NetworkClient& c = client();
  // A second call during a live connection changes nothing: no new handlers, no hooks, no second
  // transport.
  if (c.active()) return false;
  // Handlers come before Connect, so that the server's first message already finds its receiver.
  RegisterClientHandlers();
  // A missing preference reads as 0, so the terms panel appears on each start until AcceptTerms
  // has stored 1.
  if (game().preferences().GetInt(kTermsKey, 0) == 0 && uiConditions) uiConditions->SetActive(true);
  Hooks().Run(*this, "OnStartClient_");
  return c.Connect(makeTransport(), networkAddress, port);
}

// Each handler captures this manager, so a message type added here also needs its Unregister in
// OnDestroy.
void NetworkManagerMMO::RegisterClientHandlers() {
  NetworkClient& c = client();
  c.RegisterHandler<ErrorMsg>([this](NetworkConnection&, const ErrorMsg& m) { OnServerError(m); }, false);
  c.RegisterHandler<ClearTokenMsg>([this](NetworkConnection&, const ClearTokenMsg& m) { OnClearToken(m); }, false);
  c.RegisterHandler<CharacterCreateFinishMsg>(
      [this](NetworkConnection&, const CharacterCreateFinishMsg& m) { OnCharacterCreateFinish(m); }, true);
  c.RegisterHandler<CharacterLobbyMsg>([this](NetworkConnection&, const CharacterLobbyMsg& m) { OnCharacterLobby(m); },
                                       true);
}

void NetworkManagerMMO::StopClient() { client().Disconnect(); }

// Does nothing when no server runs in this Game, which lets ForgetTokenAndStop call it in a pure
// client as well.
void NetworkManagerMMO::StopHost() {
  if (game().serverActive()) NetworkServer::Of(game()).Shutdown();
}

// False both when idle and once the client is ready; true only in between.
bool NetworkManagerMMO::IsConnecting() const {
  const NetworkClient& c = client();
  return c.active() && !c.ready();
}

bool NetworkManagerMMO::isNetworkActive() const { return game().serverActive() || game().clientActive(); }

// Closes the connection but does not end the program: the flag is there to be polled through
// quitRequested(), and this class does not reset it.
void NetworkManagerMMO::Quit() {
  if (client().isConnected()) StopClient();
  quitRequested_ = true;
}

// The creation panel uses this check to enable its button, and RequestCharacterCreate repeats it
// before sending, so both follow one rule.
bool NetworkManagerMMO::IsAllowedCharacterName(std::string_view name) const {
  return NetworkAuthenticatorMMO::IsPlainName(name, characterNameMaxLength);
}

bool NetworkManagerMMO::RequestCharacterCreate(std::string_view name) {
  if (state != NetworkState::Lobby || !IsAllowedCharacterName(name)) return false;
  // True means only that the message went out; the server's answer arrives later through
  // OnCharacterCreateFinish or OnServerError.
  return client().Send(CharacterCreateMsg{std::string(name)});
}

void NetworkManagerMMO::AcceptTerms() {
  game().preferences().SetInt(kTermsKey, 1);
  game().preferences().Save();
  if (uiConditions) uiConditions->SetActive(false);
}

bool NetworkManagerMMO::StoreSignInToken(std::string_view token) {
  if (!credentials) {
    tokenFallback_ = std::string(token);
    return true;
  }
  return credentials->Store(kSignInTokenKey, token);
}

// Returns an empty string when no token is stored, so callers test for empty and need no separate
// error path.
std::string NetworkManagerMMO::LoadSignInToken() const {
  if (!credentials) return tokenFallback_;
  return credentials->Load(kSignInTokenKey).value_or(std::string());
}

void NetworkManagerMMO::DeleteSignInToken() {
  // Cleared even when a store is set, in case a token was kept here before `credentials` was
  // assigned.
  tokenFallback_.clear();
  if (credentials && !credentials->Erase(kSignInTokenKey)) {
    game().log().error("The sign-in token could not be removed from secure storage");
  }
}

void NetworkManagerMMO::ShowPopup(const std::string& text) {
  if (!uiPopup) return;
  uiPopup->SetActive(true);
  if (Text* t = uiPopup->GetComponentInChildren<Text>(true)) t->text = text;
}

void NetworkManagerMMO::OnServerError(const ErrorMsg& message) {
  // The match is on the exact text, so the server has to send kOutdatedVersion unchanged; "Sign-in
  // refused", for example, goes to the popup instead.
  if (message.text == kOutdatedVersion) {
    const Ref<GameObject>& panel = isIOS ? uiOutdatedVersioniOS : uiOutdatedVersion;
    if (panel) panel->SetActive(true);
  } else {
    ShowPopup(message.text);
    // In the lobby the refusal concerns the name just tried: the panel says it beside the field.
    if (state == NetworkState::Lobby && uiCharacterCreation) uiCharacterCreation->ShowRefusal(message.text);
  }
  // Comes last because stopping can lead to OnClientDisconnect, which sets Offline, while the
  // lobby test above needs the state as it was when the error arrived.
  if (message.causesDisconnect) ForgetTokenAndStop();
}

void NetworkManagerMMO::OnClearToken(const ClearTokenMsg&) { ForgetTokenAndStop(); }

void NetworkManagerMMO::ForgetTokenAndStop() {
  StopClient();
  DeleteSignInToken();
  // The authenticator holds its own copy of the token, so clearing the storage alone would leave
  // the refused one in memory.
  if (authenticator_ != nullptr) authenticator_->loginTokenId.clear();
  StopHost();
}

void NetworkManagerMMO::OnCharacterCreateFinish(const CharacterCreateFinishMsg&) {
  if (uiCharacterCreation) uiCharacterCreation->Hide();
}

void NetworkManagerMMO::OnCharacterLobby(const CharacterLobbyMsg&) {
  // Has to precede the request below, since RequestCharacterCreate refuses in any state but Lobby.
  state = NetworkState::Lobby;
  // The preset name is not cleared after use, so every lobby message tries it again, and the panel
  // stays closed even when the name is refused.
  if (!characterToCreate.empty()) {
    if (!RequestCharacterCreate(characterToCreate)) {
      game().log().warn("The character name '" + characterToCreate + "' is not allowed; the lobby waits for another");
    }
    return;
  }
  if (uiCharacterCreation) uiCharacterCreation->Show();
}

void NetworkManagerMMO::OnClientAuthenticated(NetworkConnection& connection) {
  Hooks().Run(*this, "OnClientConnect_", &connection);
}

void NetworkManagerMMO::OnClientDisconnect(NetworkConnection* connection) {
  StopClient();
  // Set before the hooks run, so that a hook reading `state` already sees Offline.
  state = NetworkState::Offline;
  Hooks().Run(*this, "OnClientDisconnect_", connection);
}

}  // namespace tessera
