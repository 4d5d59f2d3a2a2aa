/*
 * Shows one best score at a time and slides a label strip to match it. CycleElement picks the next
 * element, updates the number at once, then hands the movement to a coroutine that writes tOffset
 * and calls PlaceStrip each frame. tOffset is the strip's position as a fraction of its width, and
 * both scrolling and label fading are worked out from it. Start must find at least one position,
 * or Update does nothing.
 */
#include "game/HighScoreDisplay.h"

#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/MotionClock.h"
#include "engine/scene/Time.h"
#include "game/InputManager.h"
#include "game/ScoreManager.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/SoundManager.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {
constexpr float kFirstCycleDelay = 15;
constexpr float kCycleInterval = 20;

// floor rounds down, so negatives wrap too: 1.25 gives 0.25, -0.25 gives 0.75 and 1 gives 0.
float Wrap01(float x) { return x - std::floor(x); }
}  // namespace

int HighScoreDisplay::ScoreOf(int element) {
  switch (element) {
    case WEEKLY: return ScoreManager::BestScoreWeekly();
    case MONTHLY: return ScoreManager::BestScoreMonthly();
    case ALL_TIME: return ScoreManager::BestScore();
    case DAILY: return ScoreManager::BestScoreDaily();
    default: return 0;
  }
}

void HighScoreDisplay::Start() {
  if (positions.empty()) {
    Engine::Log::Warning("[HighScoreDisplay] - no positions; the banner stays still");
    return;
  }
  _started = true;
  _currentElement = initialElement;
  if (_currentElement < 0 || _currentElement >= ElementCount()) {
    Engine::Log::Warning("[HighScoreDisplay] - initialElement " + std::to_string(initialElement) + " is not an element; using 0");
    _currentElement = 0;
  }
  tOffset = Wrap01(positions[static_cast<size_t>(_currentElement)]);
  ShowScore();
  PlaceStrip();
  // Without the tag cycling is forced on; with it the designer's value stands.
  if (!ZUB::Helpers::ZUBAnalytics::TestTagContains(",hs01,")) _allowMultipleHighScores = true;
  if (_allowMultipleHighScores) _autoCycleTime = kFirstCycleDelay;
}

void HighScoreDisplay::Update() {
  if (!_started || !_allowMultipleHighScores) return;
  _autoCycleTime -= Engine::Time::deltaTime();
  if (_autoCycleTime < 0) {
    CycleElement();
    // Replaces the 15 s that CycleElement has just set, so an automatic change is followed by 20 s
    // and a tapped one by 15 s.
    _autoCycleTime = kCycleInterval;
  }
  if (hitbox && InputManager::GetDown() && hitbox->OverlapPoint(InputManager::TouchPosition())) {
    Haptics::PlayHaptic(HapticType::Light);
    SoundManager::PlayButtonSound();
    CycleElement();
  }
}

void HighScoreDisplay::CycleElement() {
  if (positions.empty()) return;
  _autoCycleTime = kFirstCycleDelay;
  // A scroll cut short leaves tOffset where it was, and the new one starts from there.
  StopCoroutine(_activeCycleRoutine);
  _activeCycleRoutine = {};
  _currentElement = (_currentElement + 1) % ElementCount();
  ShowScore();
  const float a = tOffset;
  float b = positions[static_cast<size_t>(_currentElement)];
  // Always scroll forward: a target behind the strip's fraction is reached by wrapping.
  if (b < a) b += std::ceil(a - b);
  if (isActiveAndEnabled()) {
    _activeCycleRoutine = StartCoroutine(CycleRoutine(a, b));
  } else {
    tOffset = Wrap01(b);
    PlaceStrip();
  }
}

void HighScoreDisplay::Refresh() {
  if (!positions.empty()) ShowScore();
}

Engine::Routine HighScoreDisplay::CycleRoutine(float a, float b) {
  for (Engine::MotionClock s(cycleDuration); s.Running(); s.Advance()) {
    tOffset = Wrap01(a + (b - a) * Engine::Mathf::Clamp01(cycleCurve.Evaluate(s.t)));
    PlaceStrip();
    co_await Engine::NextFrame{};
  }
  // The loop can end short of the curve's last value; this lands exactly on the target.
  tOffset = Wrap01(b);
  PlaceStrip();
}

void HighScoreDisplay::ShowScore() {
  const int score = ScoreOf(_currentElement);
  // _shownScore starts at -1, so a first score of 0 is still written.
  if (score == _shownScore || !highScoreText) return;
  _shownScore = score;
  highScoreText->UpdateText(std::to_string(score));
}

void HighScoreDisplay::PlaceStrip() {
  if (!highScoreBackdrop) return;
  const Engine::Vector2 at = baseOffset + Engine::Vector2(-1, 0) * (tOffset * backdropWidth);
  highScoreBackdrop->SetLocalPosition({at.x, at.y, highScoreBackdrop->localPosition().z});
  if (labelFadeDistance <= 0) return;
  for (StripLabel& label : labels) {
    if (!label.sr) continue;
    // With a fade distance of 0.2, a label 0.05 away gets 1 - 0.05 / 0.2 = 0.75.
    const float alpha = Engine::Mathf::Clamp01(1 - std::fabs(label.fraction - tOffset) / labelFadeDistance);
    label.sr->color.a = alpha;
    label.sr->SetEnabled(alpha > 0);
  }
}
