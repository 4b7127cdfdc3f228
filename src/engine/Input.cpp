/*
 * Turns press and release calls into held state plus one-frame edges for pointer buttons and keys.
 * The constructor registers EndFrame in the game's Send stage, which wipes the edges and leaves
 * held state alone. The destructor removes that stage because its callback captures this object.
 */
#include "engine/Input.hpp"

namespace tessera {

Input::Input(Game& game) : game_(game) {
  stage_ = game_.AddStage(Game::Stage::Send, [this] { EndFrame(); });
}

Input::~Input() { game_.RemoveStage(stage_); }

Input& Input::of(Game& game) {
  if (Input* existing = game.findService<Input>()) return *existing;
  return game.emplaceService<Input>(game);
}

bool Input::IsPointerOverInterface(std::int32_t pointerId) const {
  return overInterface_ && overInterface_(pointerId);
}

void Input::PressPointer(int button) {
  if (!valid(button)) return;
  // Only the change from up to down makes an edge, so a repeated press while held adds none.
  if (!held_[button]) pressed_[button] = true;
  held_[button] = true;
}

void Input::ReleasePointer(int button) {
  if (!valid(button) || !held_[button]) return;
  held_[button] = false;
  released_[button] = true;
}

void Input::SetTouches(std::vector<Touch> touches) {
  // A platform reports a handful of fingers; more is a broken feed, not a gesture.
  if (touches.size() > kMaxTouches) touches.resize(kMaxTouches);
  touches_ = std::move(touches);
}

void Input::PressKey(KeyCode key) {
  std::size_t i = index(key);
  // Slot 0 stands for None and for codes out of range, so it is never set.
  if (i == 0) return;
  if (!keysHeld_.test(i)) keysDown_.set(i);
  keysHeld_.set(i);
}

void Input::ReleaseKey(KeyCode key) {
  std::size_t i = index(key);
  if (i == 0 || !keysHeld_.test(i)) return;
  keysHeld_.reset(i);
  keysUp_.set(i);
}

void Input::EndFrame() {
  pressed_.fill(false);
  released_.fill(false);
  keysDown_.reset();
  keysUp_.reset();
  // Ended and cancelled fingers are gone once their frame is over.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled; });
}

}  // namespace tessera
