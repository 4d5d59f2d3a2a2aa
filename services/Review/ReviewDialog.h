#pragma once
// The in-app review dialog as the local review service shows it: the app's name, a line
// asking for a rating, five tappable stars, "Submit" (usable once a star is chosen) and
// "Not now". Pressables in layout order: stars 1 to 5, "Submit", "Not now".
//
// It reports once through `closed` (the stars, or 0 for "Not now") and never closes itself:
// its owner removes it. With `autoStars` set it answers so itself, as a player would, once
// `autoAfterSeconds` of real time have passed since it showed.
// Depends on: ServiceDialog, engine UI.
#include <functional>
#include <optional>
#include <string>

#include "services/Local/ServiceDialog.h"

namespace Services {

class ReviewDialog final : public ServiceDialog {
 public:
  static constexpr int kStars = 5;

  ReviewDialog(std::string appName, std::function<void(int stars)> closed, std::optional<int> autoStars = std::nullopt,
               double autoAfterSeconds = 0.5);

  std::string Kind() const override { return "review dialog"; }
  std::vector<Engine::Rect> ButtonScreenRects() const override { return PressableRects(); }
  int stars() const { return _stars; }

 protected:
  void Awake() override;
  void Update() override;
  void Abandon() override { _closed = nullptr; }

 private:
  void Choose(int stars);
  void Close(int stars);

  std::string _appName;
  std::function<void(int)> _closed;
  std::optional<int> _autoStars;
  double _autoAfterSeconds;
  int _stars = 0;
  Engine::UI::Text* _starTexts[kStars] = {};
  float _starPop[kStars] = {};  // a chosen star grows briefly, then settles
  Engine::UI::Button* _submit = nullptr;
  Engine::UI::Button* _notNow = nullptr;
};

}  // namespace Services
