/*
 * Turns pointer events into a held look and a click. A down saves the resting scale, and Show puts
 * it back when the press ends or the button is disabled. Update keeps the tint in step with fields
 * that may change at any time.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"

namespace Engine::UI {

void Button::Click() {
  if (interactable && onClick) onClick();
}

void Button::OnPointerDown(const PointerEvent&) {
  // A second down while held would save the shrunken scale as the resting one.
  if (!interactable || _held) return;
  _restScale = transform().localScale();
  Show(true);
}

void Button::OnPointerUp(const PointerEvent&) {
  if (_held) Show(false);
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::Update() {
  // Interactable may change at any time; the look follows it.
  if (_held && !interactable) Show(false);
  if (targetImage) targetImage->tint = !interactable ? disabledTint : _held ? pressedTint : normalTint;
}

void Button::OnDisable() {
  if (_held) Show(false);
  if (targetImage) targetImage->tint = normalTint;
}

void Button::Show(bool held) {
  _held = held;
  transform().SetLocalScale(held ? Vector3(_restScale.x * scaleOnPress, _restScale.y * scaleOnPress, _restScale.z) : _restScale);
  if (targetImage) targetImage->tint = !interactable ? disabledTint : held ? pressedTint : normalTint;
}

}  // namespace Engine::UI
