#include "player/HudCanvas.hpp"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/Button.hpp"
#include "engine/Camera.hpp"
#include "engine/Color.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Slider.hpp"
#include "engine/Text.hpp"
#include "player/SpellJoystick.hpp"
#include "player/UIBuffs.hpp"
#include "player/UICastInput.hpp"
#include "player/UIClassList.hpp"
#include "player/UIHealthMana.hpp"
#include "player/UIInspect.hpp"
#include "player/UIInteraction.hpp"
#include "player/UIMiniMap.hpp"
#include "player/UILaunchSkill.hpp"
#include "player/UIPvpButton.hpp"
#include "player/UIRespawn.hpp"
#include "player/UISetClass.hpp"
#include "player/UISpellExtra.hpp"
#include "player/UISprint.hpp"
#include "player/UITarget.hpp"
#include "world/PositionLerpAnimation.hpp"

namespace tessera {

namespace {

const Color kPanel = Color::FromBytes(18, 22, 30, 210);
const Color kLabel = Color::FromBytes(236, 236, 236);
const Color kGold = Color::FromBytes(255, 214, 90);
const Color kButton = Color::FromBytes(44, 54, 74, 230);
constexpr float kSlideIn = 80.0f;  // how far below its place a sliding panel starts

// Makes widget objects under the HUD and registers each with the layout.
class Builder {
 public:
  Builder(Scene& scene, HudCanvas& hud) : scene_(scene), hud_(hud) {}

  GameObject& Root(const std::string& name, Vector2 anchor, Vector2 offset, Vector2 size, bool background,
                   Vector2 portraitOffset = {-1e9f, -1e9f}, Vector2 portraitAnchor = {-1.0f, -1.0f}) {
    GameObject& o = scene_.CreateObject(name, &hud_.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.size = size;
    if (background) o.AddComponent<Panel>().color = kPanel;
    hud_.TrackRoot({Ref<RectTransform>(&rt), anchor, offset, size, portraitOffset, portraitAnchor});
    return o;
  }

  GameObject& Box(GameObject& parent, const std::string& name, Rect r) {
    GameObject& o = scene_.CreateObject(name, &parent.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = {r.x, r.y};
    rt.size = {r.width, r.height};
    hud_.Track({Ref<RectTransform>(&rt), r, {}, 0});
    return o;
  }

  Text& Label(GameObject& parent, const std::string& name, Rect r, int font, Color color, bool centred = false) {
    GameObject& o = scene_.CreateObject(name, &parent.transform());
    auto& rt = o.AddComponent<RectTransform>();
    Text& t = o.AddComponent<Text>();
    t.fontSize = font;
    t.color = color;
    t.align = centred ? TextAlign::MiddleCenter : TextAlign::UpperLeft;
    hud_.Track({Ref<RectTransform>(&rt), r, Ref<Text>(&t), font});
    return t;
  }

  // A bar: a slider the player cannot drag, filled in its image's colour.
  Slider& Bar(GameObject& parent, const std::string& name, Rect r, Color fill) {
    GameObject& o = Box(parent, name, r);
    Slider& s = o.AddComponent<Slider>();
    s.interactable = false;
    o.AddComponent<Image>().color = fill;
    return s;
  }

  Button& Press(GameObject& parent, const std::string& name, Rect r, const std::string& label, std::function<void()> action,
                int font = 15) {
    GameObject& o = Box(parent, name, r);
    o.AddComponent<Panel>().color = kButton;  // a picture set later draws over it
    Button& b = o.AddComponent<Button>();
    if (action) b.onClick.AddListener(std::move(action));
    if (!label.empty()) Label(o, "Label", {0.0f, 0.0f, r.width, r.height}, font, kLabel, true).text = label;
    return b;
  }

 private:
  Scene& scene_;
  HudCanvas& hud_;
};

template <class T>
Ref<T> ref(T& t) {
  return Ref<T>(&t);
}

void BuildBars(Builder& b, HudCanvas& hud) {
  GameObject& root = b.Root("Bars", {0.0f, 1.0f}, {8.0f, -8.0f}, {250.0f, 98.0f}, true);
  auto& w = hud.gameObject().AddComponent<UIHealthMana>();
  w.panel = ref(root);
  w.levelText = ref(b.Label(root, "Level", {8, 74, 70, 20}, 16, kLabel));
  w.goldText = ref(b.Label(root, "Gold", {84, 74, 160, 20}, 15, kGold));
  w.healthSlider = ref(b.Bar(root, "Health", {6, 50, 238, 20}, Color::FromBytes(196, 48, 48)));
  w.healthStatus = ref(b.Label(root, "HealthStatus", {6, 51, 238, 18}, 13, kLabel, true));
  w.manaSlider = ref(b.Bar(root, "Mana", {6, 32, 238, 14}, Color::FromBytes(60, 100, 230)));
  w.xpSlider = ref(b.Bar(root, "Experience", {6, 20, 238, 8}, Color::FromBytes(217, 214, 26)));
  Slider& stamina = b.Bar(root, "Stamina", {6, 5, 160, 11}, w.colorEnergy);
  w.staminaSlider = ref(stamina);
  w.colorStamina = ref(*stamina.gameObject().GetComponent<Image>());
  w.staminaStatus = ref(b.Label(root, "StaminaStatus", {172, 2, 72, 16}, 12, kLabel));
}

// The buffs right of the minimap, in two rows: a picture each, with a thin bar of the time gone
// below it. Narrow enough to stay clear of the target frame's buttons on a small window. On a
// phone they stand at the left edge over the class row.
void BuildBuffs(Builder& b, HudCanvas& hud) {
  constexpr int kSlots = 8;  // more than anyone holds at once
  constexpr int kPerRow = kSlots / 2;
  constexpr float kSide = 26.0f, kGap = 3.0f, kRow = kSide + 8.0f;
  GameObject& root = b.Root("Buffs", {0.0f, 1.0f}, {136.0f, -114.0f}, {kPerRow * (kSide + kGap), 2 * kRow}, false,
                            {8.0f, 340.0f}, {0.0f, 0.0f});
  auto& w = hud.gameObject().AddComponent<UIBuffs>();
  w.panel = ref(root);
  for (int i = 0; i < kSlots; ++i) {
    // The first row on top: the buffs read left to right, top to bottom.
    const float x = static_cast<float>(i % kPerRow) * (kSide + kGap), y = (i < kPerRow ? kRow : 0.0f) + 6.0f;
    GameObject& slot = b.Box(root, "Buff" + std::to_string(i), {x, y, kSide, kSide + 2.0f});
    slot.AddComponent<Panel>().color = kPanel;
    auto& s = slot.AddComponent<UIBuffSlot>();
    s.image = ref(b.Box(slot, "Image", {1.0f, 3.0f, kSide - 2.0f, kSide - 2.0f}).AddComponent<Image>());
    s.slider = ref(b.Bar(slot, "Time", {1.0f, -4.0f, kSide - 2.0f, 5.0f}, kGold));
    w.slots.push_back(ref(s));
    slot.SetActive(false);
  }
}

void BuildTarget(Builder& b, HudCanvas& hud) {
  // On a phone the own bars take the top's width: the target frame goes under them, at the left
  // edge, clear of the status strip at the right.
  // A little right of the middle, so that it clears the own bars on a narrow window too.
  GameObject& root = b.Root("Target", {0.5f, 1.0f}, {20.0f, -8.0f}, {240.0f, 58.0f}, true, {8.0f, -114.0f}, {0.0f, 1.0f});
  auto& w = hud.gameObject().AddComponent<UITarget>();
  w.panel = ref(root);
  w.nameText = ref(b.Label(root, "Name", {8, 32, 168, 20}, 16, kLabel));
  w.levelText = ref(b.Label(root, "Level", {180, 32, 54, 20}, 14, kLabel));
  w.healthSlider = ref(b.Bar(root, "Health", {8, 8, 224, 18}, Color::FromBytes(196, 48, 48)));
  w.tradeButton = ref(b.Press(root, "Trade", {8, -52, 108, 46}, "Trade", [t = &w] {
    if (t->onTrade) t->onTrade();
  }).gameObject());
  w.partyInviteButton = ref(b.Press(root, "Party", {124, -52, 108, 46}, "Party", {}).gameObject());
}

void BuildRespawn(Builder& b, HudCanvas& hud) {
  GameObject& root = b.Root("Respawn", {0.5f, 0.5f}, {0.0f, 40.0f}, {340.0f, 150.0f}, true);
  root.GetComponent<Panel>()->color = Color::FromBytes(14, 16, 22, 242);
  // It rises into place each time the player dies (the layout sets where it rises from and to).
  root.AddComponent<PositionLerpAnimation>();
  auto& w = hud.gameObject().AddComponent<UIRespawn>();
  w.panel = ref(root);
  b.Label(root, "Title", {0, 116, 340, 26}, 22, Color::FromBytes(232, 80, 64), true).text = "You are dead";
  w.xpLoose = ref(b.Label(root, "XpLost", {0, 90, 340, 20}, 14, kLabel, true));
  w.slider = ref(b.Bar(root, "Wait", {20, 68, 300, 12}, Color::FromBytes(220, 220, 220)));
  UIRespawn* panel = &w;
  w.respawnButton = ref(b.Press(root, "RespawnButton", {95, 10, 150, 46}, "Respawn", [panel] { panel->Respawn(); }, 18).gameObject());
  root.SetActive(false);
}

void BuildSkills(Builder& b, HudCanvas& hud) {
  GameObject& root = b.Root("Skills", {1.0f, 0.0f}, {-8.0f, 8.0f}, {300.0f, 160.0f}, false);
  GameObject& owner = hud.gameObject();
  auto& cast = owner.AddComponent<UICastInput>();
  // The attack: a joystick that attacks the target when released.
  Button& attack = b.Press(root, "Attack", {204, 0, 96, 96}, "", {});
  auto& joystick = attack.gameObject().AddComponent<SpellJoystick>();
  joystick.background = ref(b.Box(attack.gameObject(), "Held", {-6, -6, 108, 108}));
  joystick.background->AddComponent<Panel>().color = Color::FromBytes(255, 255, 255, 60);
  joystick.background->SetActive(false);
  cast.attackImage = ref(attack.gameObject().AddComponent<Image>());
  b.Label(attack.gameObject(), "Key", {4, 76, 20, 18}, 14, kLabel).text = "1";
  cast.attackJoystick = ref(joystick);

  auto launch = [&](const std::string& name, Rect r, bool second, const char* key) -> UILaunchSkill& {
    Button& button = b.Press(root, name, r, "", {});
    auto& l = owner.AddComponent<UILaunchSkill>();
    l.spell2 = second;
    l.button = ref(button);
    l.image = ref(button.gameObject().AddComponent<Image>());
    UILaunchSkill* self = &l;
    button.onClick.AddListener([self] { self->Press(); });
    b.Label(button.gameObject(), "Key", {4, r.height - 20, 20, 18}, 14, kLabel).text = key;
    return l;
  };
  UILaunchSkill& spell = launch("Spell", {116, 0, 80, 80}, false, "2");
  UILaunchSkill& extra = launch("SpellExtra", {116, 88, 72, 72}, true, "3");
  cast.spell = ref(spell);
  cast.spellExtra = ref(extra);
  owner.AddComponent<UISpellExtra>().panel = ref(extra.button->gameObject());
  // The Mage's hint: the next tap chooses where the spell lands.
  GameObject& hint = b.Box(root, "ChoosePoint", {-60, 100, 170, 24});
  b.Label(hint, "Text", {0, 0, 170, 24}, 15, kGold).text = "Tap where it lands";
  spell.selectPosition = ref(hint);
  extra.selectPosition = ref(hint);

  auto& sprint = owner.AddComponent<UISprint>();
  Button& sprintButton = b.Press(root, "Sprint", {40, 0, 68, 68}, "Sprint", {}, 14);
  UISprint* s = &sprint;
  sprintButton.onClick.AddListener([s] { s->Press(); });
  sprint.button = ref(sprintButton);
  GameObject& cooldown = b.Box(sprintButton.gameObject(), "Cooldown", {0, 0, 68, 68});
  auto& cooldownImage = cooldown.AddComponent<Image>();
  cooldownImage.color = Color::FromBytes(0, 0, 0, 120);
  sprint.cooldownImage = ref(cooldownImage);

  // The pick-up button, over the skills while a free item lies close.
  auto& interaction = owner.AddComponent<UIInteraction>();
  UIInteraction* i = &interaction;
  Button& pick = b.Press(root, "PickUp", {204, 104, 96, 48}, "Pick up", [i] { i->Press(); }, 16);
  interaction.Panel = ref(pick.gameObject());
}

void BuildClasses(Builder& b, HudCanvas& hud) {
  // A row under the minimap, above the chat and clear of the potions and window buttons along
  // the bottom, also on a small window. On a phone it sits above the skills, which take the
  // bottom's width.
  constexpr float kSide = 44.0f, kStep = 48.0f;
  GameObject& root = b.Root("Classes", {0.0f, 1.0f}, {8.0f, -240.0f}, {3 * kStep + kSide, kSide}, false,
                            {8.0f, 176.0f}, {0.0f, 0.0f});
  GameObject& owner = hud.gameObject();
  auto& list = owner.AddComponent<UIClassList>();
  static const char* kNames[] = {"Warrior", "Hunter", "Mage", "Priest"};
  for (std::uint8_t c = 0; c < 4; ++c) {
    Button& button = b.Press(root, kNames[c], {static_cast<float>(c) * kStep, 0, kSide, kSide}, "", {});
    auto& image = button.gameObject().AddComponent<Image>();
    image.sprite = std::string("Characters/") + kNames[c] + "_Down";
    list.images.push_back(ref(image));
    auto& set = owner.AddComponent<UISetClass>();
    set.classId = c;
    UISetClass* self = &set;
    button.onClick.AddListener([self] { self->Press(); });
  }
}

// The PvP switch, under the buffs beside the minimap (on a phone under the buffs at the left
// edge); it shows only inside a PvP area.
void BuildPvp(Builder& b, HudCanvas& hud) {
  GameObject& root = b.Root("Pvp", {0.0f, 1.0f}, {136.0f, -190.0f}, {90.0f, 44.0f}, false, {8.0f, 290.0f}, {0.0f, 0.0f});
  auto& pvp = hud.gameObject().AddComponent<UIPvpButton>();
  UIPvpButton* self = &pvp;
  Button& pvpButton = b.Press(root, "Pvp", {0, 0, 90, 44}, "PvP", [self] { self->Press(); });
  pvp.panel = ref(root);
  pvp.label = ref(*pvpButton.gameObject().transform().GetChild(0)->gameObject().GetComponent<Text>());
  root.SetActive(false);
}

void BuildInspect(Builder& b, HudCanvas& hud) {
  GameObject& root = b.Root("Inspect", {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 352.0f}, true);
  auto& w = hud.gameObject().AddComponent<UIInspect>();
  UIInspect* self = &w;
  w.panel = ref(root);
  w.m_Description = ref(b.Label(root, "Description", {12, 312, 276, 26}, 20, kLabel, true));
  w.guildName = ref(b.Label(root, "Guild", {12, 286, 276, 22}, 15, kGold, true));
  // Two columns of actions: walk, party and whisper on the left; trade, friend, ignore and
  // guild on the right.
  GameObject& other = b.Box(root, "Other", {0, 62, 300, 220});
  w.panelOther = ref(other);
  b.Press(other, "Walk", {12, 168, 130, 48}, "Walk there", [self] { self->Walk(); });
  w.m_ButtonTrade = ref(b.Press(other, "Trade", {158, 168, 130, 48}, "Trade", [self] {
    if (self->onTrade) self->onTrade();
  }).gameObject());
  w.m_ButtonParty = ref(b.Press(other, "Party", {12, 112, 130, 48}, "Invite to party", [self] { self->Act(self->onParty); }).gameObject());
  w.m_ButtonMessage = ref(b.Press(other, "Message", {12, 56, 130, 48}, "Whisper", [self] { self->Act(self->onMessage); }).gameObject());
  w.m_ButtonAddFriend = ref(b.Press(other, "Friend", {158, 112, 130, 48}, "Add friend", [self] { self->Act(self->onAddFriend); }).gameObject());
  w.m_ButtonIgnore = ref(b.Press(other, "Ignore", {158, 56, 130, 48}, "Ignore", [self] { self->Act(self->onIgnore); }).gameObject());
  w.m_ButtonGuildInvite = ref(b.Press(other, "GuildInvite", {158, 0, 130, 48}, "Guild invite", [self] { self->Act(self->onGuildInvite); }).gameObject());
  GameObject& mine = b.Box(root, "Self", {0, 62, 300, 220});
  w.panelSelf = ref(mine);
  b.Label(mine, "Note", {12, 56, 276, 50}, 15, kLabel, true).text = "That is you";
  b.Press(root, "Close", {85, 8, 130, 48}, "Close", [self] { self->uninspectPlayer(); });
  root.SetActive(false);
}

// The minimap: a framed square under the own bars, where no window height makes it meet the
// skills or the social buttons; on a phone, whose top the bars and the target frame fill, at the
// right edge under the status strip. The window draws the land around the player into it.
void BuildMiniMap(Builder& b, HudCanvas& hud) {
  GameObject& root = b.Root(HudCanvas::kMiniMapName, {0.0f, 1.0f}, {8.0f, -114.0f}, {120.0f, 120.0f}, false,
                            {-8.0f, -174.0f}, {1.0f, 1.0f});
  auto& frame = root.AddComponent<Panel>();
  frame.color = Color::FromBytes(10, 12, 18, 235);
  frame.borderColor = Color::FromBytes(196, 160, 92);
  frame.borderWidth = 2.0f;
  frame.rounding = 4.0f;
  hud.gameObject().AddComponent<UIMiniMap>().mapPanel = ref(root);
  root.SetActive(false);
}

}  // namespace

HudCanvas& HudCanvas::Create(Scene& scene) {
  for (HudCanvas* existing : scene.FindObjectsOfType<HudCanvas>()) return *existing;
  GameObject& o = scene.CreateObject(kObjectName);
  HudCanvas& hud = o.AddComponent<HudCanvas>();
  Builder b(scene, hud);
  BuildBars(b, hud);
  BuildBuffs(b, hud);
  BuildTarget(b, hud);
  BuildSkills(b, hud);
  BuildClasses(b, hud);
  BuildPvp(b, hud);
  BuildMiniMap(b, hud);
  BuildInspect(b, hud);
  BuildRespawn(b, hud);
  hud.Layout(960.0f, 540.0f);
  return hud;
}

float HudCanvas::ScaleFor(float width, float height) {
  if (!(width > 0.0f) || !(height > 0.0f)) return 1.0f;
  const float s = height > width ? width / 360.0f : height / 720.0f;
  return std::clamp(s, 1.0f, 6.0f);
}

void HudCanvas::Layout(float width, float height) {
  scale_ = ScaleFor(width, height);
  laidOutWidth_ = width;
  laidOutHeight_ = height;
  const float s = scale_;
  for (const Element& e : elements_) {
    if (RectTransform* rt = e.rect.get()) {
      rt->anchoredPosition = {e.design.x * s, e.design.y * s};
      rt->size = {e.design.width * s, e.design.height * s};
    }
    if (Text* t = e.text.get()) t->fontSize = static_cast<std::int32_t>(static_cast<float>(e.fontSize) * s + 0.5f);
  }
  for (const Anchored& r : roots_) {
    RectTransform* rt = r.rect.get();
    if (rt == nullptr) continue;
    const Vector2 size{r.size.x * s, r.size.y * s};
    const bool portrait = height > width && r.portraitOffset.x > -1e8f;
    const Vector2 offset = portrait ? r.portraitOffset : r.offset;
    const Vector2 anchor = portrait && r.portraitAnchor.x >= 0.0f ? r.portraitAnchor : r.anchor;
    rt->size = size;
    rt->anchoredPosition = {anchor.x * (width - size.x) + offset.x * s, anchor.y * (height - size.y) + offset.y * s};
    if (auto* slide = rt->gameObject().GetComponent<PositionLerpAnimation>()) {
      slide->finalPos = rt->anchoredPosition;
      slide->initialPos = {rt->anchoredPosition.x, rt->anchoredPosition.y - kSlideIn * s};
    }
  }
}

void HudCanvas::Adopt(Anchored place) {
  RectTransform* root = place.rect.get();
  if (root == nullptr) return;
  place.size = root->size;
  std::vector<Transform*> open(root->transform().children().begin(), root->transform().children().end());
  while (!open.empty()) {
    Transform* t = open.back();
    open.pop_back();
    GameObject& o = t->gameObject();
    RectTransform* rt = o.GetComponent<RectTransform>();
    Text* text = o.GetComponent<Text>();
    if (rt != nullptr) {
      Track({Ref<RectTransform>(rt), {rt->anchoredPosition.x, rt->anchoredPosition.y, rt->size.x, rt->size.y},
             text != nullptr ? Ref<Text>(text) : Ref<Text>(), text != nullptr ? text->fontSize : 0});
    }
    open.insert(open.end(), t->children().begin(), t->children().end());
  }
  if (Text* text = root->gameObject().GetComponent<Text>()) Track({{}, {}, Ref<Text>(text), text->fontSize});
  TrackRoot(std::move(place));
  if (laidOutWidth_ > 0.0f && laidOutHeight_ > 0.0f) Layout(laidOutWidth_, laidOutHeight_);
}

GameObject* HudCanvas::Root(const std::string& name) const {
  for (Transform* child : transform().children()) {
    if (child->gameObject().name() == name) return &child->gameObject();
  }
  return nullptr;
}

void HudCanvas::Update() {
  for (Camera* c : scene().FindObjectsOfType<Camera>()) {
    if (c->pixelWidth != laidOutWidth_ || c->pixelHeight != laidOutHeight_) Layout(c->pixelWidth, c->pixelHeight);
    break;
  }
}

}  // namespace tessera
