#pragma once
// The best-score banner: one of the weekly, monthly, all-time and daily bests at a time, its
// label on a strip that scrolls (always the same way, wrapping) to the next element every 20 s
// (the first change 15 s after start or after the last change) or on a tap inside `hitbox`.
// Under ",hs01," the designer's _allowMultipleHighScores decides whether it cycles at all.
//
// The engine has no masks, so the strip's labels fade by their distance from the banner's
// window: a label is fully drawn in the window and gone `labelFadeDistance` (a fraction of the
// strip) away from it. The strip carries a copy of each label one strip-width further on, so
// the scroll from the last element to the first shows a label all the way.
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Transform.h"

class ScoreManager;
class CustomFontDisplay;

class HighScoreDisplay : public Engine::Component {
 public:
  // Elements by index.
  static constexpr int WEEKLY = 0, MONTHLY = 1, ALL_TIME = 2, DAILY = 3;

  // A label drawn on the strip at `fraction` of its width.
  struct StripLabel {
    Engine::SpriteRenderer* sr = nullptr;
    float fraction = 0;
  };

  // Designer-set.
  ScoreManager* scoreManager = nullptr;  // designer wiring only: the bests are ScoreManager's statics (Main)
  CustomFontDisplay* highScoreText = nullptr;
  int initialElement = DAILY;
  Engine::Transform* highScoreBackdrop = nullptr;
  Engine::Vector2 baseOffset;
  float backdropWidth = 16;
  std::vector<float> positions = {0.0f, 0.25f, 0.5f, 0.75f};
  Engine::AnimationCurve cycleCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float cycleDuration = 0.45f;
  Engine::BoxCollider2D* hitbox = nullptr;
  bool _allowMultipleHighScores = false;  // forced on without ",hs01,"
  std::vector<StripLabel> labels;
  float labelFadeDistance = 0.2f;

  // The next element: its score at once, the strip scrolled to its label over cycleDuration.
  void CycleElement();
  // Shows the current element's score again (after a score change).
  void Refresh();

  // The best score of an element (0 for an index with no best).
  static int ScoreOf(int element);

  int CurrentElement() const { return _currentElement; }
  float TOffset() const { return tOffset; }
  float AutoCycleTime() const { return _autoCycleTime; }
  bool Cycling() const { return _activeCycleRoutine.IsRunning(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  Engine::Routine CycleRoutine(float a, float b);
  void ShowScore();
  void PlaceStrip();
  int ElementCount() const { return static_cast<int>(positions.size()); }

  int _currentElement = 0;
  float tOffset = 0;
  float _autoCycleTime = 0;
  int _shownScore = -1;
  bool _started = false;
  Engine::RoutineHandle _activeCycleRoutine;
};
