/*
 * Lays out a form of purpose switches and three buttons, and turns the press that ends it into one
 * ConsentAnswer for the callback. Awake builds the controls and wires them up; after that Toggle
 * changes a switch's `on` at once, while Update moves what is drawn towards it. The three buttons
 * end in Answer, and so does the timed automatic answer, because it clicks those same buttons.
 * Answer empties the callback as it uses it, so a later press reports nothing.
 */
#include "services/Consent/ConsentFormDialog.h"

#include <algorithm>
#include <utility>

#include "engine/art/GeneratedAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace Services {
namespace {

using Engine::Vector2;

// Canvas units of the layout (the canvas is 800 wide).
constexpr float kWidth = 760, kPad = 32;
constexpr float kTitleHeight = 56, kTextHeight = 134, kRowHeight = 62, kButtonHeight = 76, kGap = 12;
constexpr float kSwitchWidth = 88, kSwitchHeight = 46, kKnob = 36;
// Adds up to 1236: 246 down to the first purpose, 682 for the rows, then the gaps, buttons and
// bottom padding. Rows are placed from the top edge and buttons from the bottom one, so a block
// added in Awake needs its height here too, or the two groups run into each other.
constexpr float kHeight = kPad + kTitleHeight + kGap + kTextHeight + kGap + ConsentAnswer::kPurposes * kRowHeight +
                          2 * kGap + 3 * kButtonHeight + 2 * kGap + kPad;
// At 9, a full change from off to on takes about 0.11 s.
constexpr float kSwitchSpeed = 9;  // knob travels per second, in switch widths

constexpr Engine::Color kOnTint{0.42f, 0.95f, 0.52f, 1};

constexpr const char* kExplanation =
    "We and our partner use data such as your device's identifiers to show ads, measure them and improve the game. "
    "Choose what you allow below.";

}  // namespace

ConsentFormDialog::ConsentFormDialog(std::function<void(ConsentAnswer)> answered, std::optional<ConsentAnswer> autoAnswer,
                                     double autoAfterSeconds)
    : _answered(std::move(answered)), _autoAnswer(std::move(autoAnswer)), _autoAfterSeconds(autoAfterSeconds) {}

void ConsentFormDialog::Awake() {
  Engine::UI::UIRect& frame = BuildFrame({kWidth, kHeight});
  Engine::Transform& panel = frame.transform();
  const Vector2 top{0.5f, 1}, bottom{0.5f, 0};
  Label(panel, "Title", "Your privacy choices", top, {0, -kPad}, {kWidth - 2 * kPad, kTitleHeight}, 40, true);
  auto& text = Label(panel, "Explanation", kExplanation, top, {0, -(kPad + kTitleHeight + kGap)},
                     {kWidth - 2 * kPad, kTextHeight}, 25);
  text.color = kMutedInk;
  BuildPurposes(panel, kPad + kTitleHeight + kGap + kTextHeight + kGap);

  const Vector2 size{kWidth - 2 * kPad, kButtonHeight};
  // Counted up from the bottom edge: the buttons sit at 208, 120 and 32, each step being one
  // button and one gap.
  float y = kPad + 2 * (kButtonHeight + kGap);
  _acceptAll = &AddButton(panel, "Accept all", "Accept all", bottom, {0, y}, size, true,
                          [this] { Answer(ConsentAnswer::All()); });
  y -= kButtonHeight + kGap;
  _rejectAll = &AddButton(panel, "Reject all", "Reject all", bottom, {0, y}, size, false,
                          [this] { Answer(ConsentAnswer::None()); });
  y -= kButtonHeight + kGap;
  // Reads the switches when pressed, not when built. Counting p upwards gives the ascending list
  // that ConsentAnswer asks for.
  _save = &AddButton(panel, "Save choices", "Save choices", bottom, {0, y}, size, false, [this] {
    std::vector<int> on;
    for (int p = 1; p <= ConsentAnswer::kPurposes; ++p)
      if (SwitchOn(p)) on.push_back(p);
    Answer(ConsentAnswer::Choices(std::move(on)));
  });
}

void ConsentFormDialog::BuildPurposes(Engine::Transform& panel, float top) {
  const Engine::Sprite* rounded = Engine::GeneratedAssets::Shared().GetSprite("button");
  const Engine::Sprite* knobArt = Engine::GeneratedAssets::Shared().GetSprite("highlight");
  for (int p = 1; p <= ConsentAnswer::kPurposes; ++p) {
    // Rows hang from the panel's top, so y is negative: with top at 246, purpose 3 sits at -(246 +
    // 2 * 62) = -370.
    const float y = -(top + float(p - 1) * kRowHeight);
    auto& row = Element(panel, "Purpose " + std::to_string(p), {0.5f, 1}, {0, y}, {kWidth - 2 * kPad, kRowHeight});
    auto& name = Label(row.transform(), "Name", std::to_string(p) + ". " + ConsentPurposeName(p), {0, 0.5f}, {0, 0},
                       {kWidth - 2 * kPad - kSwitchWidth - 24, kRowHeight - 6}, 24);
    name.alignment = Engine::TextAlignment::Left;

    Switch& s = _switches[p - 1];
    auto& track = Element(row.transform(), "Switch", {1, 0.5f}, {0, 0}, {kSwitchWidth, kSwitchHeight});
    auto& groove = track.gameObject().AddComponent<Engine::UI::Image>();
    groove.sprite = Engine::GeneratedAssets::Shared().GetSprite("panel");
    groove.pixelsPerUnitMultiplier = 0.7f;
    // The green fill fades in over the groove as the switch turns on.
    auto& fill = Element(track.transform(), "Fill", {0.5f, 0.5f}, {0, 0}, {kSwitchWidth, kSwitchHeight});
    // `Switch::track` keeps the image of the fill, not of the groove, since the fill's alpha is
    // what Update changes.
    s.track = &fill.gameObject().AddComponent<Engine::UI::Image>();
    s.track->sprite = rounded;
    s.track->pixelsPerUnitMultiplier = 0.75f;  // corners as round as the track is high
    s.track->color = kOnTint.WithAlpha(0);
    // Fill and knob lie over the groove and must not catch the pointer, so that a press lands on
    // the object that carries the button.
    s.track->raycastTarget = false;
    s.knob = &Element(track.transform(), "Knob", {0, 0.5f}, {5, 0}, {kKnob, kKnob});
    auto& knob = s.knob->gameObject().AddComponent<Engine::UI::Image>();
    knob.sprite = knobArt;
    knob.type = Engine::UI::ImageType::Simple;
    knob.raycastTarget = false;
    auto& button = track.gameObject().AddComponent<Engine::UI::Button>();
    button.targetImage = nullptr;  // the switch shows its own state
    // p is captured by value, so each button keeps its own purpose number after the loop has moved
    // on.
    button.onClick = [this, p] { Toggle(p); };
    AddPressable(track);
  }
}

void ConsentFormDialog::Update() {
  ServiceDialog::Update();
  // Unscaled time keeps the switches moving, and the automatic answer below counting, while game
  // time is slowed or paused.
  const float step = Engine::Time::unscaledDeltaTime() * kSwitchSpeed;
  for (Switch& s : _switches) {
    const float target = s.on ? 1.0f : 0.0f;
    // The min and max stop the value at its target: at 60 frames a second a step is 0.15, and the
    // seventh step ends at 1 instead of 1.05.
    s.shown = s.shown < target ? std::min(target, s.shown + step) : std::max(target, s.shown - step);
    // x runs from 5 to 47 (88 - 36 - 10 = 42 of travel), so the 36 wide knob keeps 5 units clear
    // at either end.
    s.knob->anchoredPosition = {5 + s.shown * (kSwitchWidth - kKnob - 10), 0};
    s.track->color = kOnTint.WithAlpha(s.shown);
  }
  // Stays last in Update: the press can lead to the answer callback, in which the owner may take
  // this dialog down.
  if (_autoAnswer && Engine::Time::unscaledTime() - shownAt() >= _autoAfterSeconds) PressAutomatically();
}

bool ConsentFormDialog::SwitchOn(int purpose) const {
  return purpose >= 1 && purpose <= ConsentAnswer::kPurposes && _switches[purpose - 1].on;
}

// `purpose` must be 1 to 11; it indexes the array without the range check that SwitchOn makes.
void ConsentFormDialog::Toggle(int purpose) { _switches[purpose - 1].on = !_switches[purpose - 1].on; }

void ConsentFormDialog::Answer(ConsentAnswer answer) {
  // An answer given by hand also calls off an automatic one still waiting.
  _autoAnswer.reset();
  // The callback is moved to a local before the call, so it runs at most once and stays alive
  // while it runs, even if it removes the dialog.
  if (auto answered = std::exchange(_answered, nullptr)) answered(std::move(answer));
}

void ConsentFormDialog::PressAutomatically() {
  // Emptied before the click, so that Update cannot start a second automatic press.
  const ConsentAnswer answer = *std::exchange(_autoAnswer, std::nullopt);
  if (answer.kind == ConsentAnswer::Kind::AcceptAll) return _acceptAll->Click();
  if (answer.kind == ConsentAnswer::Kind::RejectAll) return _rejectAll->Click();
  // Toggle flips, so a purpose that is already on is skipped; toggling it would turn it off.
  for (int p : answer.purposes)
    if (!SwitchOn(p)) Toggle(p);
  _save->Click();
}

}  // namespace Services
