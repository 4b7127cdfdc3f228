/*
 * Draws the game's widget tree through ImGui and turns pointer and keyboard input back into widget
 * events. Draw sorts the top-level windows, opens one borderless ImGui window for each visible
 * one, and walks its objects depth first, passing a Walk that carries scale, opacity and
 * interactability down. Widgets don't change the game while they are drawn: they queue actions in
 * the Walk, and Draw runs these once the last window is closed. Covers answers separately whether
 * a point falls on a window, using the screen size that Draw stores in UIScale, so a Draw should
 * come first.
 */
#include "frontend/WidgetRenderer.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/Button.hpp"
#include "engine/Canvas.hpp"
#include "engine/CanvasGroup.hpp"
#include "engine/Game.hpp"
#include "engine/Image.hpp"
#include "engine/InputField.hpp"
#include "engine/Material.hpp"
#include "engine/Panel.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Ref.hpp"
#include "engine/Slider.hpp"
#include "engine/Text.hpp"
#include "engine/Toggle.hpp"
#include "engine/UIScale.hpp"
#include "frontend/WorldRenderer.hpp"
#include "player/SpellJoystick.hpp"

namespace tessera {

namespace {

constexpr std::size_t kMaxTextBytes = 16 * 1024;
constexpr std::size_t kMaxEditBytes = 64 * 1024;
constexpr float kDisabledAlpha = 0.5f;

ImU32 colour(Color c, float alpha) {
  auto f = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; };
  return ImGui::ColorConvertFloat4ToU32(ImVec4(f(c.r), f(c.g), f(c.b), f(c.a) * f(alpha)));
}

// With no material, the result is whatever a default MaterialParams holds.
MaterialParams materialOf(const std::shared_ptr<Material>& m) {
  MaterialParams p;
  if (m) {
    p.hsvShift = m->GetFloat("_HsvShift", 0.0f);
    p.hsvBright = m->GetFloat("_HsvBright", 1.0f);
    p.hitEffectBlend = m->GetFloat("_HitEffectBlend", 0.0f);
  }
  return p;
}

// A root has a RectTransform and the search upward from its parent finds none. Nested rects must
// not count, since drawNode reaches them through their root and they would be drawn twice.
bool isRoot(const GameObject& o) {
  if (o.GetComponent<RectTransform>() == nullptr) return false;
  const Transform* parent = o.transform().parent();
  return parent == nullptr || parent->gameObject().GetComponentInParent<RectTransform>() == nullptr;
}

// The opacity that the canvas groups above a top-level window give it (a HUD hidden behind a
// menu hides all its windows).
float InheritedAlpha(const GameObject& root) {
  float alpha = 1.0f;
  for (const Transform* p = root.transform().parent(); p != nullptr; p = p->parent()) {
    if (const auto* g = p->gameObject().GetComponent<CanvasGroup>(); g != nullptr && g->enabled()) {
      alpha *= std::isfinite(g->alpha) ? std::clamp(g->alpha, 0.0f, 1.0f) : 1.0f;
    }
  }
  // The root's own group counts here too, so a window faded to 0 by itself is skipped. Draw can't
  // reuse this product as its starting alpha: drawNode applies the root's group again, and 0.5
  // would become 0.25.
  if (const auto* g = root.GetComponent<CanvasGroup>(); g != nullptr && g->enabled() && std::isfinite(g->alpha)) {
    alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
  }
  return alpha;
}

// Rejects NaN, infinite, negative and huge rects before they reach ImGui. A zero width or height
// passes, so callers widen the box where ImGui needs a real size.
bool finiteRect(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
         std::fabs(r.x) < 1e7f && std::fabs(r.y) < 1e7f && r.width >= 0.0f && r.height >= 0.0f &&
         r.width < 1e7f && r.height < 1e7f;
}

// Texts that only inform (popups, floating lines) let taps through to the world.
bool LetsTapsThrough(const GameObject& root) {
  const auto* group = root.GetComponent<CanvasGroup>();
  return group != nullptr && !group->blocksPointer;
}

}  // namespace

// State of one Draw call. The scale, root and draw list are set anew for each window, alpha and
// interactable are restored by drawNode after each object, while actions, solids and the drop
// gather over all windows.
struct WidgetRenderer::Walk {
  int pixelHeight;
  float density;
  float alpha = 1.0f;
  bool interactable = true;
  // The interface scale: every widget of a window is drawn where UIScale puts it.
  float scale = 1.0f;
  float fontScale = 1.0f;
  Rect root, drawnRoot;
  ImDrawList* draw = nullptr;
  std::vector<std::function<void()>> actions;
  // The boxes of everything drawn that a pointer can land on, and a drag let go this frame.
  std::vector<std::pair<ImVec2, ImVec2>> solids;
  Ref<Button> dropped;
  ImVec2 dropAt{};

  // Widget pixels (lower-left origin) to ImGui points (upper-left origin).
  ImVec2 topLeft(const Rect& r) const { return {r.x / density, (static_cast<float>(pixelHeight) - r.yMax()) / density}; }
  // The y axis flips, so the lower edge comes from r.y and the upper one from yMax. With
  // pixelHeight 1000, density 2 and a rect at y 100 with height 200, the box runs from 350 to 450
  // points.
  ImVec2 bottomRight(const Rect& r) const { return {r.xMax() / density, (static_cast<float>(pixelHeight) - r.y) / density}; }
};

void WidgetRenderer::Draw(Game& game, int pixelHeight, float density) {
  stats_ = {};
  // The density divides every coordinate, so zero, negative or non-finite values fall back to 1.
  Walk walk{pixelHeight, density > 0.0f && std::isfinite(density) ? density : 1.0f};
  UIScale& scale = UIScale::of(game);
  // DisplaySize is in points and the widget rects are in pixels: 1280 points at density 2 give
  // 2560. Covers reads this same value later.
  scale.screen = {ImGui::GetIO().DisplaySize.x * walk.density, static_cast<float>(pixelHeight)};
  walk.scale = scale.interfaceScale();
  walk.fontScale = scale.FontPixels(1.0f);
  std::vector<GameObject*> roots = stackedRoots(game);
  for (GameObject* root : roots) {
    // A window hidden by its canvas group is neither drawn nor in the way of a tap.
    const float inherited = InheritedAlpha(*root);
    if (inherited <= 0.0f) continue;
    walk.root = root->GetComponent<RectTransform>()->screenRect();
    if (!finiteRect(walk.root)) continue;
    walk.scale = UIScale::FitScale(walk.root, scale.screen, scale.interfaceScale());
    walk.fontScale = walk.scale * scale.textScale();
    walk.drawnRoot = UIScale::ScaleRoot(walk.root, scale.screen, scale.interfaceScale());
    const Rect& r = walk.drawnRoot;
    ImVec2 min = walk.topLeft(r), max = walk.bottomRight(r);
    ImGui::SetNextWindowPos(min);
    // ImGui takes a size of 0 on an axis as a request to fit the content, hence the minimum of 1.
    ImGui::SetNextWindowSize({std::max(max.x - min.x, 1.0f), std::max(max.y - min.y, 1.0f)});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0.0f, 0.0f});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // ImGui's default minimum size would enlarge small windows beyond their rect.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, {1.0f, 1.0f});
    // The instance id keeps the name the same from frame to frame, so ImGui can follow a press or
    // a focused field across frames.
    std::string id = "##ui" + std::to_string(root->instanceId());
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                             ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing |
                             ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (LetsTapsThrough(*root)) flags |= ImGuiWindowFlags_NoInputs;
    const bool open = ImGui::Begin(id.c_str(), nullptr, flags);
    // Windows stack in the order they are walked, not in the order they first appeared or
    // were last clicked: the pointer then finds the one drawn on top.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    if (open) {
      walk.draw = ImGui::GetWindowDrawList();
      ImGui::SetWindowFontScale(walk.fontScale);  // checkboxes, sliders and fields grow too
      walk.alpha = 1.0f;
      walk.interactable = true;
      // The root's own group is applied as it is walked; the groups above it here.
      for (const Transform* p = root->transform().parent(); p != nullptr; p = p->parent()) {
        if (const auto* g = p->gameObject().GetComponent<CanvasGroup>(); g != nullptr && g->enabled()) {
          walk.alpha *= std::isfinite(g->alpha) ? std::clamp(g->alpha, 0.0f, 1.0f) : 1.0f;
          walk.interactable = walk.interactable && g->interactable;
        }
      }
      drawNode(*root, walk);
      ++stats_.roots;
    }
    // End has to follow Begin even when Begin returned false, and the pop count must match the
    // three style pushes above.
    ImGui::End();
    ImGui::PopStyleVar(3);
  }
  // Checked after the last window, because solids must also hold the boxes of windows drawn after
  // the button's own. The right and lower edges of a box count as outside.
  if (walk.dropped) {
    const ImVec2 at = walk.dropAt;
    const bool overInterface = std::any_of(walk.solids.begin(), walk.solids.end(), [at](const auto& b) {
      return at.x >= b.first.x && at.x < b.second.x && at.y >= b.first.y && at.y < b.second.y;
    });
    if (!overInterface) walk.actions.push_back([ref = walk.dropped] { if (ref) ref->onDroppedOutside.Invoke(); });
  }
  Game::Scope scope(game);
  // Handlers may destroy or rearrange widgets, which would upset a walk still under way. An
  // earlier action can also remove the target of a later one, so each action tests its Ref before
  // using it.
  for (auto& action : walk.actions) action();
  stats_.actions = static_cast<int>(walk.actions.size());
}

// The point is in widget pixels with a lower-left origin. The whole scaled root rect counts, even
// where nothing is drawn in it, unlike the drop test in Draw, which looks at the boxes of single
// widgets.
bool WidgetRenderer::Covers(Game& game, Vector2 point) {
  const UIScale& scale = UIScale::of(game);
  for (const auto& o : game.scene().objects()) {
    if (!o->activeInHierarchy() || o->destroyRequested() || !isRoot(*o)) continue;
    if (LetsTapsThrough(*o) || InheritedAlpha(*o) <= 0.0f) continue;
    const Rect root = o->GetComponent<RectTransform>()->screenRect();
    if (!finiteRect(root)) continue;
    if (UIScale::ScaleRoot(root, scale.screen, scale.interfaceScale()).Contains(point)) return true;
  }
  return false;
}

// Returns the roots from bottom to top: by canvas order, then by when each was last shown. Numbers
// from showings_ are unique, so the sort has no ties and the order can't flicker.
std::vector<GameObject*> WidgetRenderer::stackedRoots(Game& game) {
  struct Entry {
    std::int32_t order;
    std::uint64_t shown;
    GameObject* root;
  };
  std::vector<Entry> entries;
  std::unordered_map<std::uint64_t, std::uint64_t> stillShown;
  for (const auto& o : game.scene().objects()) {
    if (!o->activeInHierarchy() || o->destroyRequested() || !isRoot(*o)) continue;
    auto it = shownAt_.find(o->instanceId());
    // A root keeps its number while it stays active. If A has 1 and B has 2 at equal order, B lies
    // on top; hide A for one Draw and show it again, and it gets 3 and covers B.
    const std::uint64_t shown = it != shownAt_.end() ? it->second : ++showings_;
    stillShown.emplace(o->instanceId(), shown);
    entries.push_back({Canvas::OrderOf(*o), shown, o.get()});
  }
  // Roots not met in this pass drop out here, which forgets destroyed windows and makes a reopened
  // one count as new. A window hidden only by its canvas group is still active and keeps its
  // place.
  shownAt_.swap(stillShown);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.shown < b.shown;
  });
  std::vector<GameObject*> roots;
  roots.reserve(entries.size());
  for (const Entry& e : entries) roots.push_back(e.root);
  return roots;
}

// Testing activeSelf is enough, since stackedRoots checked the root's whole hierarchy and an
// inactive parent ends the walk before its children.
void WidgetRenderer::drawNode(GameObject& object, Walk& walk) {
  if (!object.activeSelf() || object.destroyRequested()) return;
  float alpha = walk.alpha;
  bool interactable = walk.interactable;
  if (const auto* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) {
    walk.alpha *= std::isfinite(group->alpha) ? std::clamp(group->alpha, 0.0f, 1.0f) : 1.0f;
    walk.interactable = walk.interactable && group->interactable;
  }
  // A button that cannot be pressed now (the server one is on, a wait) is drawn faded, its
  // label and picture with it.
  if (const Button* b = object.GetComponent<Button>(); b != nullptr && b->enabled() && !b->interactable) {
    walk.alpha *= kDisabledAlpha;
  }
  // Widgets share labels such as "##button", so the pushed id is what tells them apart within a
  // window. The mask keeps the value non-negative as an int.
  ImGui::PushID(static_cast<int>(object.instanceId() & 0x7fffffff));
  // At alpha 0 an object neither draws nor takes input. Its children are still walked, but alpha
  // is only ever multiplied by factors up to 1, so they stay hidden as well.
  if (walk.alpha > 0.0f) drawWidgets(object, walk);
  std::vector<Transform*> children = object.transform().children();
  for (Transform* child : children) drawNode(child->gameObject(), walk);
  ImGui::PopID();
  // Put back what the parent had, so that a faded or locked object affects its own subtree and not
  // its next sibling.
  walk.alpha = alpha;
  walk.interactable = interactable;
}

// One widget's screen box in ImGui points.
struct WidgetRenderer::Box {
  ImVec2 min, max, size;
};

// The draw list paints in call order, so the calls run from back to front: panel, picture, custom
// painter, controls, then text over them all.
void WidgetRenderer::drawWidgets(GameObject& object, Walk& walk) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (rt == nullptr || !finiteRect(rt->screenRect())) return;
  Rect r = UIScale::ScaleChild(rt->screenRect(), walk.root, walk.drawnRoot, walk.scale);
  Box box{walk.topLeft(r), walk.bottomRight(r), {}};
  // InvisibleButton asserts on a zero size, so the size is at least 1 point each way. The corners
  // used for painting stay as they are.
  box.size = {std::max(box.max.x - box.min.x, 1.0f), std::max(box.max.y - box.min.y, 1.0f)};
  bool framed = false;
  if (const Panel* p = object.GetComponent<Panel>(); p != nullptr && p->enabled()) framed = drawPanel(*p, box, walk);
  Slider* slider = object.GetComponent<Slider>();
  // Only the slider's own flag makes it a bar; one locked by a canvas group is still drawn as a
  // slider, disabled. A bar's Image isn't drawn as a picture, it lends its colour to drawBar.
  const bool bar = slider != nullptr && slider->enabled() && !slider->interactable;
  // drawImage stands first in the "or": the other way round, a panel on the same object would
  // short-circuit the call and the picture would be missing.
  if (const Image* i = object.GetComponent<Image>(); i != nullptr && i->enabled() && !bar) framed = drawImage(*i, box, walk) || framed;
  if (painter_) painter_(object, *walk.draw, box.min.x, box.min.y, box.max.x, box.max.y);
  if (Button* b = object.GetComponent<Button>(); b != nullptr && b->enabled()) drawButton(*b, box, framed, walk);
  if (Toggle* t = object.GetComponent<Toggle>(); t != nullptr && t->enabled()) drawToggle(*t, box, walk);
  if (bar) {
    drawBar(*slider, object.GetComponent<Image>(), box, walk);
  } else if (slider != nullptr && slider->enabled()) {
    drawSlider(*slider, box, walk);
  }
  if (InputField* f = object.GetComponent<InputField>(); f != nullptr && f->enabled()) drawInputField(*f, box, walk);
  if (const Text* t = object.GetComponent<Text>(); t != nullptr && t->enabled()) drawText(*t, box, walk);
}

// Returns true even for a transparent panel, so a button on it gets no default face. Such a panel
// doesn't block a drop, though.
bool WidgetRenderer::drawPanel(const Panel& panel, const Box& box, Walk& walk) {
  // Turns interface units into points: at scale 1.5 and density 2, k is 0.75 and a border of 4
  // becomes 3 points.
  const float k = walk.scale / walk.density;
  const float rounding = std::isfinite(panel.rounding) ? std::clamp(panel.rounding, 0.0f, 64.0f) * k : 0.0f;
  walk.draw->AddRectFilled(box.min, box.max, colour(panel.color, walk.alpha), rounding);
  if (panel.color.a > 0.0f) walk.solids.emplace_back(box.min, box.max);
  if (std::isfinite(panel.borderWidth) && panel.borderWidth > 0.0f && panel.borderColor.a > 0.0f) {
    const float w = std::min(panel.borderWidth, 16.0f) * k;
    // ImGui centres a stroke on its path, so moving the path in by half the width keeps the border
    // inside the box.
    walk.draw->AddRect({box.min.x + w * 0.5f, box.min.y + w * 0.5f}, {box.max.x - w * 0.5f, box.max.y - w * 0.5f},
                       colour(panel.borderColor, walk.alpha), rounding, 0, w);
  }
  ++stats_.widgets;
  return true;
}

bool WidgetRenderer::drawImage(const Image& image, const Box& box, Walk& walk) {
  if (image.sprite.empty()) {
    // A picture-less image is a flat colour, filled from the left like a picture.
    if (image.color.a <= 0.0f || image.fillAmount() <= 0.0f) return false;
    ImVec2 end{box.min.x + (box.max.x - box.min.x) * image.fillAmount(), box.max.y};
    walk.draw->AddRectFilled(box.min, end, colour(image.color, walk.alpha));
    ++stats_.widgets;
    return false;
  }
  WorldRenderer::TextureRegion t = sprites_.SpriteTexture(image.sprite, materialOf(image.sharedMaterial()));
  // Recorded before the texture is checked, so a sprite without one still blocks a drop and still
  // counts as the button's frame.
  walk.solids.emplace_back(box.min, box.max);
  if (t.texture != nullptr) {
    float fill = image.fillAmount();  // fills from the left, like a cooldown or loading bar
    ImVec2 end{box.min.x + (box.max.x - box.min.x) * fill, box.max.y};
    // The texture is cut at the same fraction as the box, so the picture is uncovered and not
    // squeezed. With u from 0.5 to 0.7 and a fill of 0.5, it is sampled up to 0.6.
    walk.draw->AddImage(reinterpret_cast<ImTextureID>(t.texture), box.min, end, {t.u0, t.v0},
                        {t.u0 + (t.u1 - t.u0) * fill, t.v1}, colour(image.color, walk.alpha));
  }
  ++stats_.widgets;
  return true;
}

// The invisible button only does the hit testing; the look comes from the draw list. The item
// queries below refer to the last item submitted, so no other widget may come between.
void WidgetRenderer::drawButton(Button& button, const Box& box, bool framed, Walk& walk) {
  bool usable = walk.interactable && button.interactable;
  ImGui::SetCursorScreenPos(box.min);
  ImGui::BeginDisabled(!usable);
  bool pressed = ImGui::InvisibleButton("##button", box.size);
  if (!framed) {  // a button with no picture of its own looks like one
    ImGuiCol c = ImGui::IsItemActive() ? ImGuiCol_ButtonActive : ImGui::IsItemHovered() ? ImGuiCol_ButtonHovered : ImGuiCol_Button;
    walk.draw->AddRectFilled(box.min, box.max, ImGui::GetColorU32(c, walk.alpha), 3.0f);
  } else if (usable && (ImGui::IsItemHovered() || ImGui::IsItemActive())) {
    // A skinned button lights up under the pointer and darkens while held.
    const ImU32 shade = ImGui::IsItemActive() ? IM_COL32(0, 0, 0, 60) : IM_COL32(255, 255, 255, 36);
    walk.draw->AddRectFilled(box.min, box.max, shade, 4.0f * walk.scale / walk.density);
  }
  const bool held = ImGui::IsItemActivated(), released = ImGui::IsItemDeactivated();
  ImGui::EndDisabled();
  walk.solids.emplace_back(box.min, box.max);
  // Let go after a real drag (farther than a shaky tap): perhaps over the world.
  const ImGuiIO& io = ImGui::GetIO();
  const float drag = 8.0f * walk.scale / walk.density;
  // This is the farthest the pointer got from where it was pressed, so dragging out and back still
  // counts. It is squared: at scale 1 and density 2 the limit is 4 points, compared as 16.
  if (released && usable && button.onDroppedOutside.listenerCount() > 0 && io.MouseDragMaxDistanceSqr[0] > drag * drag) {
    walk.dropped = Ref<Button>(&button);
    walk.dropAt = io.MousePos;
  }
  if (pressed && usable) walk.actions.push_back([ref = Ref<Button>(&button)] { if (ref) ref->Click(); });
  // A joystick on the button learns when the finger lands and lifts.
  if (SpellJoystick* stick = button.gameObject().GetComponent<SpellJoystick>(); stick != nullptr && (held || released)) {
    walk.actions.push_back([ref = Ref<SpellJoystick>(stick), held, released] {
      if (ref && held) ref->PointerDown();
      if (ref && released) ref->PointerUp();
    });
  }
  ++stats_.widgets;
}

void WidgetRenderer::drawToggle(Toggle& toggle, const Box& box, Walk& walk) {
  bool usable = walk.interactable && toggle.interactable;
  // The checkbox flips this copy, and the toggle itself changes through the queued Click.
  bool on = toggle.isOn();
  ImGui::SetCursorScreenPos(box.min);
  ImGui::BeginDisabled(!usable);
  bool clicked = ImGui::Checkbox("##toggle", &on);
  ImGui::EndDisabled();
  if (clicked && usable) walk.actions.push_back([ref = Ref<Toggle>(&toggle)] { if (ref) ref->Click(); });
  ++stats_.widgets;
}

void WidgetRenderer::drawSlider(Slider& slider, const Box& box, Walk& walk) {
  float lo = slider.minValue(), hi = slider.maxValue();
  // ImGui refuses ranges near the float limits; such a slider is shown but cannot be moved.
  bool sane = std::isfinite(lo) && std::isfinite(hi) && lo < hi && std::fabs(lo) < 1e9f && std::fabs(hi) < 1e9f;
  bool usable = walk.interactable && slider.interactable && sane;
  if (!sane) {
    lo = 0.0f;
    hi = 1.0f;
  }
  ImGui::SetCursorScreenPos(box.min);
  ImGui::SetNextItemWidth(box.size.x);
  ImGui::BeginDisabled(!usable);
  bool changed = false;
  float value = std::isfinite(slider.value()) ? slider.value() : lo;
  if (slider.wholeNumbers()) {
    // The value is rounded to the nearest whole number, 2.5 to 3, while the limits below lose
    // their fraction.
    int v = static_cast<int>(std::lround(value));
    changed = ImGui::SliderInt("##slider", &v, static_cast<int>(lo), static_cast<int>(hi));
    value = static_cast<float>(v);
  } else {
    changed = ImGui::SliderFloat("##slider", &value, lo, hi);
  }
  ImGui::EndDisabled();
  if (changed && usable) walk.actions.push_back([ref = Ref<Slider>(&slider), value] { if (ref) ref->setValue(value); });
  ++stats_.widgets;
}

// A slider the player cannot move is a bar: a dark trough filled in its image's colour.
void WidgetRenderer::drawBar(const Slider& slider, const Image* image, const Box& box, Walk& walk) {
  // A non-finite value gives an empty bar. At 0.25, a box 200 points wide is filled for 50.
  const float fill = std::clamp(std::isfinite(slider.normalizedValue()) ? slider.normalizedValue() : 0.0f, 0.0f, 1.0f);
  const Color tint = image != nullptr ? image->color : Color::FromBytes(90, 170, 90);
  walk.draw->AddRectFilled(box.min, box.max, colour(Color::FromBytes(12, 12, 16, 220), walk.alpha), 2.0f);
  if (fill > 0.0f) {
    walk.draw->AddRectFilled(box.min, {box.min.x + (box.max.x - box.min.x) * fill, box.max.y}, colour(tint, walk.alpha), 2.0f);
  }
  walk.draw->AddRect(box.min, box.max, colour(Color::FromBytes(0, 0, 0, 200), walk.alpha), 2.0f);
  ++stats_.widgets;
}

void WidgetRenderer::drawInputField(InputField& field, const Box& box, Walk& walk) {
  std::string text = field.text().substr(0, kMaxEditBytes);
  // Leaves room for 1024 more bytes, counting the terminator, and is rebuilt from the field's text
  // each frame, so a growing text keeps getting room. The cap is kMaxEditBytes plus the
  // terminator: 10 bytes give 1034, 65000 give 65537.
  std::vector<char> buffer(std::min(text.size() + 1024, kMaxEditBytes + 1), '\0');
  std::copy_n(text.begin(), std::min(text.size(), buffer.size() - 1), buffer.begin());
  bool usable = walk.interactable && field.interactable;
  // With EnterReturnsTrue, InputText reports Enter and not edits, which is why typing is found by
  // comparing the texts below.
  ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | (usable ? 0 : ImGuiInputTextFlags_ReadOnly);
  ImGui::SetCursorScreenPos(box.min);
  ImGui::SetNextItemWidth(box.size.x);
  bool entered = ImGui::InputText("##field", buffer.data(), buffer.size(), flags);
  bool activated = ImGui::IsItemActivated(), deactivated = ImGui::IsItemDeactivated();
  std::string typed(buffer.data());
  Ref<InputField> ref(&field);
  // In the order a player does them: focus, type, submit, leave.
  if (usable && activated) walk.actions.push_back([ref] { if (ref) ref->ActivateInputField(); });
  // Compared with the shortened copy, not the field's full text; otherwise a text over the limit
  // would be cut just by being shown.
  if (usable && typed != text) walk.actions.push_back([ref, typed] { if (ref) ref->setText(typed); });
  if (usable && entered) walk.actions.push_back([ref] { if (ref) ref->Submit(); });
  // Needs no usable test, so a field that is locked while focused still learns that it lost the
  // focus.
  if (deactivated) walk.actions.push_back([ref] { if (ref) ref->DeactivateInputField(); });
  ++stats_.widgets;
}

void WidgetRenderer::drawText(const Text& text, const Box& box, Walk& walk) {
  if (text.text.empty()) return;
  std::string_view shown(text.text);
  if (shown.size() > kMaxTextBytes) shown = shown.substr(0, kMaxTextBytes);
  // The limits apply after scaling: size 20 at a font scale of 0.2 would be 4 and is drawn at 6.
  float px = std::clamp(static_cast<float>(text.fontSize) * walk.fontScale, 6.0f, 192.0f);
  ImVec4 clip{box.min.x, box.min.y, box.max.x, box.max.y};
  const float wrap = box.max.x - box.min.x;
  ImVec2 at = box.min;
  if (text.align != TextAlign::UpperLeft) {
    const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(px, FLT_MAX, wrap, shown.data(), shown.data() + shown.size());
    // Text 16 high in a box of 40 moves down by 12. Text taller than its box starts at the top, so
    // its first lines stay visible and the clip rect cuts the rest.
    at.y += std::max(0.0f, (box.size.y - size.y) * 0.5f);
    // Moves the wrapped block as a whole, so shorter lines within it still start at the block's
    // left edge. Other alignments reaching this point are centred only vertically.
    if (text.align == TextAlign::MiddleCenter) at.x += std::max(0.0f, (box.size.x - size.x) * 0.5f);
  }
  walk.draw->AddText(ImGui::GetFont(), px, at, colour(text.color, walk.alpha), shown.data(),
                     shown.data() + shown.size(), wrap, &clip);
  ++stats_.widgets;
}

}  // namespace tessera
