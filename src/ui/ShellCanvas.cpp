/*
 * Puts together the client's shared windows and joins them up through the references kept on the
 * ShellCanvas. Build loads the stored preferences, creates the parts in an order where later ones
 * use earlier ones, and finally gives the windows their drawing order. The status strip's Menu
 * button is made before the menu it opens, so BuildMenu links the two afterwards. The menu's
 * handlers hold Ref copies and test them, so one whose window is gone skips it. HideBehindMenus
 * reads the references that Build has filled.
 */
#include "ui/ShellCanvas.hpp"

#include "engine/AudioSource.hpp"
#include "engine/Button.hpp"
#include "engine/Canvas.hpp"
#include "engine/CanvasGroup.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "net/NetworkManagerMMO.hpp"
#include "player/PlayerRegistry.hpp"
#include "ui/CountingClientTransport.hpp"
#include "ui/KeyBindings.hpp"
#include "ui/MenuManager.hpp"
#include "ui/MusicManager.hpp"
#include "ui/NetworkOverlay.hpp"
#include "ui/SFXPlay.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIConfirmation.hpp"
#include "ui/UIFps.hpp"
#include "ui/UIHideCanvas.hpp"
#include "ui/UIKeepInScreen.hpp"
#include "ui/UIKeyBindings.hpp"
#include "ui/UIPopup.hpp"
#include "ui/UIPopupNew.hpp"
#include "ui/UIRate.hpp"
#include "ui/UISettings.hpp"
#include "ui/UISkin.hpp"
#include "ui/UISoftPopup.hpp"
#include "ui/UISoundButton.hpp"
#include "ui/UITextIndicator.hpp"
#include "ui/UIWindow.hpp"
#include "ui/UIZoneBanner.hpp"

namespace tessera {

namespace {

GameObject& Strip(Scene& scene, Transform& parent, const char* name, const Rect& r) {
  GameObject& o = scene.CreateObject(name, &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchoredPosition = r.min();
  rt.size = r.size();
  return o;
}

// The component's audioSource is left empty, so PlaySound takes the AudioSource added here to the
// same object.
void WithOpenSound(GameObject& panel) {
  panel.AddComponent<AudioSource>();
  panel.AddComponent<SFXPlayOnEnable>().clip = ShellCanvas::kPopupSound;
}

}  // namespace

ShellCanvas& ShellCanvas::Build(Scene& scene, NetworkManagerMMO* manager, std::shared_ptr<const TrafficCounts> traffic) {
  Game& game = scene.game();
  UISettings::LoadDisplayPreferences(game);
  KeyBindings::of(game).Load(game.preferences());
  GameObject& root = scene.CreateObject("ShellCanvas");
  ShellCanvas& shell = root.AddComponent<ShellCanvas>();
  shell.BuildSounds(scene);
  shell.music = Ref<MusicManager>(&MusicManager::Create(scene));
  shell.settings = Ref<UISettings>(&UISettings::Create(scene));
  shell.keyBindings = Ref<UIKeyBindings>(&UIKeyBindings::Create(scene));
  shell.BuildStatusStrip(scene);
  shell.networkOverlay = Ref<NetworkOverlay>(&NetworkOverlay::Create(scene, std::move(traffic)));
  // BuildMenu reads settings, keyBindings, networkOverlay and statusStrip as they stand now, so
  // the steps that fill them come first. Moved up, the Keys and Network items would hold empty
  // references and open nothing, and the strip's Menu button would get no panel.
  shell.BuildMenu(scene);
  UIPopupNew& notice = UIPopupNew::Create(scene, manager != nullptr ? manager->uiConditions : Ref<GameObject>());
  // No audioSource is set, so it falls back to the object BuildSounds names "OnEnableSound".
  notice.panel->AddComponent<SoundOnEnable>();
  UIRate& rate = UIRate::Create(scene);
  shell.zoneBanner = Ref<UIZoneBanner>(&root.AddComponent<UIZoneBanner>());
  // The callback holds game by reference, so it must not be called once that Game is gone.
  PlayerRegistry::of(game).triggerRatePopup = [&game] { UIRate::TriggerRatePopup(game); };
  shell.textIndicator = Ref<UITextIndicator>(&UITextIndicator::Create(scene));
  shell.softPopup = Ref<UISoftPopup>(&UISoftPopup::Create(scene, false));
  shell.softPopupMini = Ref<UISoftPopup>(&UISoftPopup::Create(scene, true));
  shell.popup = Ref<UIPopup>(&UIPopup::Create(scene));
  WithOpenSound(*shell.popup->panel);
  shell.confirmation = Ref<UIConfirmation>(&UIConfirmation::Create(scene));
  WithOpenSound(*shell.confirmation->panel);
  // Built before the HUD and the game's windows, drawn over them all the same.
  auto layer = [](GameObject& o, std::int32_t order) { o.AddComponent<Canvas>().sortingOrder = order; };
  for (GameObject* o : {shell.menuPanel.get(), &shell.settings->gameObject(), &shell.keyBindings->gameObject(),
                        &shell.networkOverlay->gameObject()}) {
    if (o != nullptr) layer(*o, kMenuOrder);
  }
  for (GameObject* o : {&notice.gameObject(), &rate.gameObject(), &shell.popup->gameObject(), &shell.confirmation->gameObject()}) {
    layer(*o, kPopupOrder);
  }
  for (GameObject* o : {&shell.textIndicator->gameObject(), &shell.softPopup->gameObject(), &shell.softPopupMini->gameObject()}) {
    layer(*o, kNoticeOrder);
  }
  return shell;
}

UIHideCanvas& ShellCanvas::HideBehindMenus(GameObject& canvas) {
  CanvasGroup* group = canvas.GetComponent<CanvasGroup>();
  if (group == nullptr) group = &canvas.AddComponent<CanvasGroup>();
  // The component sits on the shell, one more for each call, and points at the group of the canvas
  // it hides. The panels are copied in now, so one that is not yet set on the shell would be left
  // out for good.
  auto& hide = gameObject().AddComponent<UIHideCanvas>();
  hide.canvasGroup = Ref<CanvasGroup>(group);
  hide.panels = {menuPanel};
  hide.hideWithoutLocalPlayer = true;
  if (UISettings* s = settings.get()) hide.panels.push_back(s->panel);
  if (UIKeyBindings* k = keyBindings.get()) hide.panels.push_back(k->panel);
  return hide;
}

// The shared sound that windows opening with a sound play when they have none of their own.
void ShellCanvas::BuildSounds(Scene& scene) {
  // SoundOnEnable::OnEnable finds this object by its name; rename it there too, or windows without
  // a source of their own open in silence.
  GameObject& o = scene.CreateObject("OnEnableSound", &transform());
  auto& source = o.AddComponent<AudioSource>();
  source.setClip(kPopupSound);
}

void ShellCanvas::BuildStatusStrip(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  // Two rows kept narrow (the figures over the Sound and Menu buttons), so that even a small
  // window keeps its middle, where the player stands, clear.
  constexpr float gap = 6.0f, line = 22.0f, h = UISkin::kButtonHeight;
  // Edge, Sound button, gap, Menu button, edge: 6 + 84 + 6 + 70 + 6 = 172. The 84 and 70 come back
  // below where the buttons are placed.
  constexpr float width = gap + 84.0f + gap + 70.0f + gap;
  constexpr float height = gap + h + 2.0f + line + 2.0f;
  GameObject& strip = skin.Window(scene, "StatusStrip", {0, 0, width, height}, "", &transform());
  strip.GetComponent<Panel>()->color = skin.colors().overlay;
  auto& anchor = strip.AddComponent<UIAnchor>();
  // Upper right, under the column of the social and market buttons (five buttons): the HUD
  // keeps the upper left and the target frame the top centre.
  anchor.pivot = {1.0f, 1.0f};
  // The column is five buttons and four gaps of 6. Starting 8 below the top, as the social buttons
  // do, it ends five button heights plus 32 down, and the 12 here puts the strip 4 below that.
  anchor.offset = {-8.0f, -(5.0f * UISkin::kButtonHeight + 4.0f * 6.0f + 12.0f)};
  const float top = gap + h + 2.0f;
  auto& fps = gameObject().AddComponent<UIFps>();  // on the canvas: it shows the strip again
  fps.panel = Ref<GameObject>(&strip);
  fps.text = Ref<Text>(&skin.Label(scene, strip.transform(), "Fps", {gap, top, 100, line}, "", UISkin::kFontSmall));
  // The latency light: a colour and a shape each (a full square, a half, a hollow one).
  GameObject& latency = Strip(scene, strip.transform(), "Latency", {gap + 102.0f, top, width - gap * 2 - 102.0f, line});
  auto& light = latency.AddComponent<UILatency>();
  const auto& c = skin.colors();
  constexpr float lamp = 14.0f;
  auto makeLamp = [&](const char* name, Color colour, float fillHeight, bool hollow) {
    // The lamp's foot is (22 - 14) / 2 = 4 above the row's. The half lamp is 7 high from the same
    // foot, so it fills the lower half of the square.
    Panel& p = skin.Box(scene, latency.transform(), name, {0, (line - lamp) * 0.5f, lamp, fillHeight}, colour);
    if (hollow) {
      p.color = Color::clear();
      p.borderColor = colour;
      p.borderWidth = 3.0f;
    }
    return Ref<GameObject>(&p.gameObject());
  };
  light.good = makeLamp("Good", c.good, lamp, false);
  light.okay = makeLamp("Okay", c.okay, lamp * 0.5f, false);
  light.bad = makeLamp("Bad", c.bad, lamp, true);
  light.text = Ref<Text>(&skin.Label(scene, latency.transform(), "Ms", {lamp + 4.0f, 0, 44, line}, "", UISkin::kFontSmall));
  float x = gap;
  const float y = gap;
  UISoundButton& sound = UISoundButton::Create(scene, strip.transform());
  sound.gameObject().GetComponent<RectTransform>()->anchoredPosition = {x, y};
  x += 84.0f + gap;
  Button& menuButton = skin.TextButton(scene, strip.transform(), "Menu", {x, y, 70, h}, "Menu");
  // Its panel stays empty until BuildMenu finds this component among the strip's children.
  auto& switcher = menuButton.gameObject().AddComponent<UISwitchButton>();
  menuButton.onClick.AddListener([ref = Ref<UISwitchButton>(&switcher)] {
    if (ref) ref->EnableDisable();
  });
  statusStrip = Ref<GameObject>(&strip);
}

void ShellCanvas::BuildMenu(Scene& scene) {
  Game& game = scene.game();
  const UISkin& skin = UISkin::of(game);
  constexpr float width = 300.0f, pad = UISkin::kPadding * 2;
  // Must equal the number of item calls below. With five, the last button ends 10 above the bottom
  // padding; a sixth without raising this would run into it.
  constexpr float rows = 5.0f;
  const float height = UISkin::kTitleHeight + pad + rows * (UISkin::kButtonHeight + 10.0f) + pad;
  GameObject& w = skin.Window(scene, "GameMenu", {0, 0, width, height}, "Menu", &transform());
  w.AddComponent<UIAnchor>();
  w.AddComponent<UIKeepInScreen>();
  UIWindow::Add(scene, w, UIWindow::CloseOption::DeactivateWindow);
  auto& menuManager = gameObject().AddComponent<MenuManager>();
  menuManager.screens[MenuManager::MainMenu] = Ref<GameObject>(&w);
  if (UISettings* s = settings.get()) menuManager.screens[MenuManager::Settings] = s->panel;
  Ref<MenuManager> ref(&menuManager);
  float y = height - UISkin::kTitleHeight - pad - UISkin::kButtonHeight;
  auto item = [&](const char* name, const char* label, std::function<void()> action, Color colour) {
    skin.TextButton(scene, w.transform(), name, {pad, y, width - 2 * pad, UISkin::kButtonHeight}, label, colour)
        .onClick.AddListener(std::move(action));
    y -= UISkin::kButtonHeight + 10.0f;
  };
  const Color plain = skin.colors().button;
  item("Resume", "Resume", [ref] { if (ref) ref->Show_GameplayScreen(); }, plain);
  item("Settings", "Settings", [ref] { if (ref) ref->Show_SettingsScreen(); }, plain);
  // The keys and the network figures are not among the screens MenuManager is given here, so these
  // items go back to the game first and then open them directly.
  item("Keys", "Keys", [ref, keys = keyBindings] {
    if (ref) ref->Show_GameplayScreen();
    if (keys) keys->panel->SetActive(true);
  }, plain);
  item("Network", "Network figures", [ref, overlay = networkOverlay] {
    if (ref) ref->Show_GameplayScreen();
    if (overlay) overlay->Toggle();
  }, plain);
  // Leaving asks first: a stray click must not end the session.
  item("Quit", "Leave the world", [&game, ref] {
    if (ref) ref->Show_GameplayScreen();
    // Looked up on the click, as Build creates the confirmation only after the menu.
    UIConfirmation* ask = UIConfirmation::singleton(game);
    auto leave = [&game] {
      if (NetworkManagerMMO* nm = game.scene().FindObjectOfType<NetworkManagerMMO>()) nm->StopClient();
    };
    if (ask == nullptr) {
      // With no dialog to ask through, the item still works and leaves at once.
      leave();
      return;
    }
    ask->Show("Leave the world and go back to the server choice?", leave);
  }, skin.colors().buttonDanger);
  if (GameObject* strip = statusStrip.get()) {
    for (Transform* child : strip->transform().children()) {
      // Only the strip's direct children are searched, so the Menu button must stay directly under
      // it.
      if (auto* s = child->gameObject().GetComponent<UISwitchButton>()) s->panel = Ref<GameObject>(&w);
    }
  }
  menu = ref;
  menuPanel = Ref<GameObject>(&w);
  w.SetActive(false);
}

}  // namespace tessera
