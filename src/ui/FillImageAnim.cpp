/*
 * Enabling empties the picture and sets a start time; Update then raises the fill a step per frame
 * until it reaches the stored amount.
 */
#include "ui/FillImageAnim.hpp"

#include <algorithm>

#include "engine/Game.hpp"
#include "engine/GameObject.hpp"
#include "engine/Image.hpp"

namespace tessera {

Image* FillImageAnim::image() const {
  if (fillImage) return fillImage.get();
  if (transform().childCount() == 0) return nullptr;
  return transform().GetChild(0)->gameObject().GetComponent<Image>();
}

void FillImageAnim::OnEnable() {
  Image* i = image();
  if (i == nullptr) return;
  // Read before the fill is zeroed, or the target would be 0.
  defaultFill = i->fillAmount();
  i->setFillAmount(0.0f);
  startAt_ = game().clock().time() + kDelaySeconds;
  filling_ = true;
}

void FillImageAnim::Update() {
  if (!filling_ || game().clock().time() < startAt_) return;
  Image* i = image();
  if (i == nullptr) return;
  // The cap stops the last step at the target: 0.99 + 0.02 gives 1.0, not 1.01.
  i->setFillAmount(std::min(defaultFill, i->fillAmount() + kStep));
  if (i->fillAmount() >= defaultFill) filling_ = false;
}

}  // namespace tessera
