/*
 * Turns pointer movement into movement of the parent object and runs its close action. Update
 * polls the mouse: a press inside the handle's drawn rectangle begins a drag, later frames pass
 * the scaled difference from last_ to OnDrag, and a released button ends it. last_ holds the
 * pointer position already applied, so each stretch of movement counts once. Add builds the handle
 * and links the close button to Close.
 */
#include "ui/UIWindow.hpp"

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Ref.hpp"
#include "engine/Scene.hpp"
#include "engine/UIScale.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UISkin.hpp"

namespace tessera {

GameObject* UIWindow::window() const {
  Transform* parent = transform().parent();
  return parent != nullptr ? &parent->gameObject() : nullptr;
}

void UIWindow::OnBeginDrag(Vector2 pointer) {
  dragging_ = true;
  last_ = pointer;
  OnWindowDrag.Invoke();
}

void UIWindow::OnDrag(Vector2 delta) {
  GameObject* w = window();
  if (w == nullptr) return;
  OnWindowDrag.Invoke();
  // With a UIAnchor the offset carries the move and Apply puts it into effect; the rectangle is
  // moved directly only when there is no anchor.
  if (auto* anchor = w->GetComponent<UIAnchor>()) {
    anchor->offset += delta;
    anchor->Apply();
  } else if (auto* rt = w->GetComponent<RectTransform>()) {
    rt->anchoredPosition += delta;
  }
}

void UIWindow::OnEndDrag() { dragging_ = false; }

void UIWindow::Close() {
  GameObject* w = window();
  // Listeners run before the window is hidden or destroyed, and they hear of the close even when
  // the handle has no parent.
  OnWindowClose.Invoke();
  if (w == nullptr) return;
  switch (onClose) {
    case CloseOption::DeactivateWindow: w->SetActive(false); break;
    case CloseOption::DestroyWindow: scene().Destroy(*w); break;
    case CloseOption::DoNothing: break;
  }
}

void UIWindow::Update() {
  Input& input = Input::of(game());
  const Vector2 pointer = input.mousePosition();
  if (dragging_) {
    if (!input.GetMouseButton(0)) {
      OnEndDrag();
      return;
    }
    // The layout is at scale 1; the pointer moves over the scaled drawing.
    GameObject* w = window();
    const auto* rootRect = w != nullptr ? w->GetComponent<RectTransform>() : nullptr;
    if (rootRect == nullptr) return;
    const Vector2 delta = UIScale::of(game()).LayoutDelta(rootRect->screenRect(), pointer - last_);
    last_ = pointer;
    if (delta.x != 0.0f || delta.y != 0.0f) OnDrag(delta);
    return;
  }
  if (!input.GetMouseButtonDown(0)) return;
  const auto* rt = gameObject().GetComponent<RectTransform>();
  if (rt != nullptr && UIScale::of(game()).DrawnRect(*rt).Contains(pointer)) OnBeginDrag(pointer);
}

// The window needs its RectTransform, already at its final size, because the handle's rectangle is
// worked out from it once, here.
UIWindow& UIWindow::Add(Scene& scene, GameObject& window, CloseOption option, bool closeButton) {
  const Vector2 size = window.GetComponent<RectTransform>()->size;
  GameObject& handle = scene.CreateObject("DragHandle", &window.transform());
  auto& rt = handle.AddComponent<RectTransform>();
  // The title strip, left of the close button.
  rt.anchoredPosition = {0.0f, size.y - UISkin::kTitleHeight};
  rt.size = {size.x - UISkin::kTitleHeight - 4.0f, UISkin::kTitleHeight};
  UIWindow& w = handle.AddComponent<UIWindow>();
  w.onClose = option;
  if (closeButton) {
    // The listener holds a Ref and tests it, so a press after the handle is gone does nothing.
    UISkin::of(scene.game()).CloseButton(scene, window).onClick.AddListener([ref = Ref<UIWindow>(&w)] {
      if (ref) ref->Close();
    });
  }
  return w;
}

}  // namespace tessera
