/*
 * Shows a list of names in a two-column window, one page at a time. Open takes the list, resets to
 * the first page and draws it. The arrows only change page_; Update notices that it differs from
 * shownPage_ and calls refresh, which fills the labels and records the page drawn. Create makes
 * one label per place on a page, and these are reused for every page.
 */
#include "ui/UIPatreon.hpp"

#include <algorithm>

#include "engine/Button.hpp"
#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "engine/Text.hpp"
#include "engine/UISkin.hpp"
#include "player/Player.hpp"
#include "ui/UIAnchor.hpp"

namespace tessera {

namespace {

constexpr int kColumns = 2;
// Twenty names in two columns make ten rows, so kPerPage should stay divisible by kColumns for
// every name to fit the grid.
constexpr int kRowsPerColumn = UIPatreon::kPerPage / kColumns;
constexpr float kLine = 24.0f;
constexpr float kColumn = 200.0f;
constexpr float kWidth = 2 * UISkin::kPadding + kColumns * kColumn;

}  // namespace

// Rounds up without floating point: 41 names give (41 + 19) / 20 = 3 pages, and 0 names give 0.
int UIPatreon::Pages(std::size_t count) { return static_cast<int>((count + kPerPage - 1) / kPerPage); }

int UIPatreon::ShownOn(std::size_t count, int page) {
  // Signed arithmetic lets a page past the end go negative and be clamped to 0, where an unsigned
  // subtraction would wrap. With 45 names, page 2 has 5 left and page 3 has -15, so it shows none.
  const long long left = static_cast<long long>(count) - static_cast<long long>(page) * kPerPage;
  return static_cast<int>(std::clamp<long long>(left, 0, kPerPage));
}

UIPatreon& UIPatreon::Create(Scene& scene) {
  const UISkin& skin = UISkin::of(scene.game());
  UIPatreon& ui = scene.CreateObject("Patreon").AddComponent<UIPatreon>();
  const float height = UISkin::kTitleHeight + kRowsPerColumn * kLine + 3 * UISkin::kPadding + UISkin::kButtonHeight;
  GameObject& w = skin.Window(scene, "UIPatreon", {0, 0, kWidth, height}, "Our supporters");
  w.AddComponent<UIAnchor>().pivot = {0.5f, 0.6f};
  ui.window = Ref<GameObject>(&w);
  skin.CloseButton(scene, w).onClick.AddListener([&ui] { ui.Close(); });
  const float top = height - UISkin::kTitleHeight - UISkin::kPadding;
  for (int i = 0; i < kPerPage; ++i) {
    // Fills the first column from top to bottom before the second: name 13 falls in column 1, row
    // 3, so it is 200 to the right and its lower edge is 96 below top.
    const float x = UISkin::kPadding + static_cast<float>(i / kRowsPerColumn) * kColumn;
    const float y = top - static_cast<float>(i % kRowsPerColumn + 1) * kLine;
    ui.rows.push_back(Ref<Text>(&skin.Label(scene, w.transform(), "Name" + std::to_string(i), {x, y, kColumn - 8, kLine}, "",
                                            UISkin::kFontSmall)));
  }
  const float arrow = 60.0f;
  Button& left = skin.TextButton(scene, w.transform(), "Left", {UISkin::kPadding, UISkin::kPadding, arrow, UISkin::kButtonHeight}, "<");
  left.onClick.AddListener([&ui] { ui.Left(); });
  ui.leftArrow = Ref<GameObject>(&left.gameObject());
  Button& right = skin.TextButton(scene, w.transform(), "Right",
                                  {kWidth - UISkin::kPadding - arrow, UISkin::kPadding, arrow, UISkin::kButtonHeight}, ">");
  right.onClick.AddListener([&ui] { ui.Right(); });
  ui.rightArrow = Ref<GameObject>(&right.gameObject());
  ui.pageText = Ref<Text>(&skin.Label(scene, w.transform(), "Page",
                                      {2 * UISkin::kPadding + arrow, UISkin::kPadding, kWidth - 4 * UISkin::kPadding - 2 * arrow, UISkin::kButtonHeight},
                                      "", UISkin::kFontSmall, TextAlign::MiddleCenter));
  w.SetActive(false);
  return ui;
}

// Create must have run first, as the widgets are used here unchecked. A new list starts at page 0
// whatever page the last one was left on.
void UIPatreon::Open(std::vector<std::string> names) {
  names_ = std::move(names);
  page_ = 0;
  shownPage_ = -1;
  window->SetActive(true);
  refresh();
}

void UIPatreon::Close() {
  if (window) window->SetActive(false);
}

bool UIPatreon::isOpen() const { return window && window->activeSelf(); }

void UIPatreon::Left() {
  if (page_ > 0) --page_;
}

void UIPatreon::Right() {
  // With an empty list the limit is -1, so the page stays at 0.
  if (page_ < Pages(names_.size()) - 1) ++page_;
}

void UIPatreon::refresh() {
  const int pages = Pages(names_.size());
  leftArrow->SetActive(pages > 1);
  rightArrow->SetActive(pages > 1);
  pageText->text = pages > 1 ? "Page " + std::to_string(page_ + 1) + " / " + std::to_string(pages) : "";
  const int shown = ShownOn(names_.size(), page_);
  for (int i = 0; i < kPerPage; ++i) {
    // Labels past the last name are cleared, or a short last page would still show names from the
    // page before. The shown count also keeps the index within names_.
    rows[static_cast<std::size_t>(i)]->text = i < shown ? names_[static_cast<std::size_t>(page_ * kPerPage + i)] : "";
  }
  shownPage_ = page_;
}

void UIPatreon::Update() {
  if (!isOpen()) return;
  // Closes the list once there is no local player.
  if (Player::localPlayer() == nullptr) return Close();
  if (page_ != shownPage_) refresh();
}

}  // namespace tessera
