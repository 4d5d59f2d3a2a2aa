#pragma once
// The consent form as the local consent platform shows it: a title, a short plain explanation,
// the eleven purposes each with an on/off switch (off at first), and "Accept all", "Reject all"
// and "Save choices". Pressables in layout order: the switches of purposes 1 to 11, then the
// three buttons in that order.
//
// It reports the answer once through `answered` and never closes itself: its owner removes
// it. With an automatic answer it presses the controls itself, as a player would, once
// `autoAfterSeconds` of real time have passed since it showed.
// Depends on: ServiceDialog, ConsentAnswer, engine UI.
#include <functional>
#include <optional>

#include "services/Consent/ConsentAnswer.h"
#include "services/Local/ServiceDialog.h"

namespace Services {

class ConsentFormDialog final : public ServiceDialog {
 public:
  ConsentFormDialog(std::function<void(ConsentAnswer)> answered, std::optional<ConsentAnswer> autoAnswer = std::nullopt,
                    double autoAfterSeconds = 0.5);

  std::string Kind() const override { return "consent form"; }
  std::vector<Engine::Rect> ButtonScreenRects() const override { return PressableRects(); }

  bool SwitchOn(int purpose) const;

 protected:
  void Awake() override;
  void Update() override;
  void Abandon() override { _answered = nullptr; }

 private:
  struct Switch {
    bool on = false;
    float shown = 0;  // the knob's position, 0 off to 1 on, easing towards `on`
    Engine::UI::UIRect* knob = nullptr;
    Engine::UI::Image* track = nullptr;
  };
  void BuildPurposes(Engine::Transform& panel, float top);
  void Toggle(int purpose);
  void Answer(ConsentAnswer answer);
  void PressAutomatically();

  std::function<void(ConsentAnswer)> _answered;
  std::optional<ConsentAnswer> _autoAnswer;
  double _autoAfterSeconds;
  Switch _switches[ConsentAnswer::kPurposes];
  Engine::UI::Button* _acceptAll = nullptr;
  Engine::UI::Button* _rejectAll = nullptr;
  Engine::UI::Button* _save = nullptr;
};

}  // namespace Services
