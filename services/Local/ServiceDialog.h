#pragma once
// A dialog an outside service shows in the window on its own (the consent form, the in-app
// review dialog): drawn above the game and the SDK's popups, it takes every press while it is
// up. Scripts and tests find the topmost one and its buttons here.
// Depends on: engine Component, Rect.
#include <string>
#include <vector>

#include "engine/Rect.h"
#include "engine/scene/Component.h"

namespace Services {

class ServiceDialog : public Engine::Component {
 public:
  static constexpr int kSortingOrder = 25000;  // above the SDK's popups, below an ad screen

  // The dialog shown last that is still up; nullptr when none is.
  static ServiceDialog* Top();
  static bool Showing() { return Top() != nullptr; }

  // What it is ("consent form", "review dialog"), for messages.
  virtual std::string Kind() const = 0;
  // Screen rectangles (pixels, bottom-left origin) of its buttons and switches, in layout
  // order (top to bottom, left to right).
  virtual std::vector<Engine::Rect> ButtonScreenRects() const = 0;

  ~ServiceDialog() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Services
