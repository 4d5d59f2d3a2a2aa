/*
 * Each puff call sets the in and out flags and hands over to PlayPuffRoutine, which replaces the
 * running PuffScale coroutine.
 */
#include "zub-uikit/Animation/UIKitPuffer.h"

#include "engine/Math.h"
#include "engine/scene/Transform.h"
#include "zub-uikit/Animation/PuffScale.h"

namespace QV::UIKit {

void UIKitPuffer::PuffIn(float delay) {
  _executePuffIn = true;
  _executePuffOut = false;
  PlayPuffRoutine(delay);
}

void UIKitPuffer::PuffOut(float delay) {
  // Reads the flags left by the previous call, so it must precede the assignments below.
  if (InPuffing() && _executePuffIn && _executePuffOut && !overridePrevious) return;
  _executePuffIn = false;
  _executePuffOut = true;
  PlayPuffRoutine(delay);
}

void UIKitPuffer::PuffFull(float delay, int loop) {
  _executePuffIn = true;
  _executePuffOut = true;
  PlayPuffRoutine(delay, loop);
}

void UIKitPuffer::StopPuffing() {
  if (_puffRoutine) StopCoroutine(_puffRoutine);
  _puffRoutine = {};
}

void UIKitPuffer::PlayPuffRoutine(float d, int loop) {
  StopPuffing();
  if (!isActiveAndEnabled()) return;
  // Uses StopPuffing, which does not visit stopPuffers, so two puffers listing each other cannot
  // recurse.
  for (UIKitPuffer* other : stopPuffers)
    if (other && other != this) other->StopPuffing();
  _puffRoutine = StartCoroutine(PuffScale(this, _executePuffIn, _executePuffOut, d, loop));
}

}  // namespace QV::UIKit
