/*
 * Builds the rating panel once in Awake, then repaints the stars every frame from the chosen
 * count. Star taps go through Choose, and both buttons end in Close, which hands the result to the
 * owner's callback. The automatic answer clicks those same buttons, so it takes the player's path.
 */
#include "services/Review/ReviewDialog.h"

#include <algorithm>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace Services {
namespace {

using Engine::Vector2;

constexpr float kWidth = 640, kHeight = 560, kPad = 32, kStar = 92, kButtonHeight = 76, kGap = 14;
constexpr Engine::Color kStarOn{1.0f, 0.78f, 0.22f, 1};
constexpr Engine::Color kStarOff{0.42f, 0.47f, 0.60f, 1};
constexpr const char* kStarGlyph = "\xE2\x98\x85";  // U+2605 BLACK STAR

}  // namespace

ReviewDialog::ReviewDialog(std::string appName, std::function<void(int)> closed, std::optional<int> autoStars,
                           double autoAfterSeconds)
    : _appName(std::move(appName)), _closed(std::move(closed)), _autoStars(autoStars), _autoAfterSeconds(autoAfterSeconds) {}

void ReviewDialog::Awake() {
  Engine::Transform& panel = BuildFrame({kWidth, kHeight}).transform();
  const Vector2 top{0.5f, 1}, bottom{0.5f, 0};
  Label(panel, "Title", _appName, top, {0, -kPad}, {kWidth - 2 * kPad, 54}, 40, true);
  auto& ask = Label(panel, "Question", "How would you rate it? Tap a star.", top, {0, -(kPad + 54 + 6)},
                    {kWidth - 2 * kPad, 40}, 26);
  ask.color = kMutedInk;
  // Offsets from the top edge are negative: 32 + 54 + 6 + 40 + 14 puts the stars at -146.
  const float starsY = -(kPad + 54 + 6 + 40 + kGap);
  for (int i = 0; i < kStars; ++i) {
    // Centres the row with a pitch of 92 + 8 = 100, giving x = -200, -100, 0, 100 and 200.
    const float x = (float(i) - (kStars - 1) / 2.0f) * (kStar + 8);
    auto& rect = Element(panel, "Star " + std::to_string(i + 1), top, {x, starsY}, {kStar, kStar});
    auto& glyph = rect.gameObject().AddComponent<Engine::UI::Text>();
    glyph.text = kStarGlyph;
    glyph.fontSize = kStar * 0.9f;
    glyph.richText = false;
    glyph.color = kStarOff;
    glyph.raycastTarget = true;
    _starTexts[i] = &glyph;
    auto& button = rect.gameObject().AddComponent<Engine::UI::Button>();
    button.onClick = [this, i] { Choose(i + 1); };
    AddPressable(rect);
  }
  const Vector2 size{kWidth - 2 * kPad, kButtonHeight};
  _submit = &AddButton(panel, "Submit", "Submit", bottom, {0, kPad + kButtonHeight + kGap}, size, true,
                       [this] {
                         if (_stars > 0) Close(_stars);
                       });
  _submit->interactable = false;
  _notNow = &AddButton(panel, "Not now", "Not now", bottom, {0, kPad}, size, false, [this] { Close(0); });
}

void ReviewDialog::Update() {
  ServiceDialog::Update();
  for (int i = 0; i < kStars; ++i) {
    // Falls from 1 to 0 in a quarter of a second of unscaled time; a fresh choice is drawn at up
    // to 1.25 times its size.
    _starPop[i] = std::max(0.0f, _starPop[i] - Engine::Time::unscaledDeltaTime() * 4);
    const float scale = 1 + 0.25f * _starPop[i];
    _starTexts[i]->transform().SetLocalScale({scale, scale, 1});
    _starTexts[i]->color = i < _stars ? kStarOn : kStarOff;
  }
  if (_autoStars && Engine::Time::unscaledTime() - shownAt() >= _autoAfterSeconds) {
    // Emptying `_autoStars` first makes this fire once. Out-of-range values are clamped: 9 answers
    // as 5, -2 as "Not now".
    const int stars = std::clamp(*std::exchange(_autoStars, std::nullopt), 0, kStars);
    if (stars == 0) return _notNow->Click();
    // Has to precede the click: Submit starts non-interactable and its handler ignores a count of
    // 0.
    Choose(stars);
    _submit->Click();
  }
}

// Needs `stars` from 1 to kStars, as it indexes `_starPop`. A later choice replaces the earlier
// one.
void ReviewDialog::Choose(int stars) {
  _stars = stars;
  _starPop[stars - 1] = 1;
  _submit->interactable = true;
}

void ReviewDialog::Close(int stars) {
  _autoStars.reset();
  // `_closed` is emptied before the call, so a second Close reports nothing. The local copy keeps
  // the callback alive while it destroys the dialog's object.
  if (auto closed = std::exchange(_closed, nullptr)) closed(stars);
}

}  // namespace Services
