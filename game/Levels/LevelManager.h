#pragma once
// Levels and experience. Every point scored is experience (AddExP, static: it works with no
// level manager in the scene, which then only counts and saves). The target of the current
// level comes from the level-curve variant of the test tags (",lc01," .. ",lc04,", else
// LC00); the revenue-driven variants ask OfferManagerAlgorithm. One level per gain: a
// remainder above the new target waits for the next gain.
// Stored: "ProgLevel" (default 1), "ProgExP" (default 0), "LMFirstMovePlayed".
// Events: "tLevelUp" (cLevel), "cLevelUp", once-only "cLevel<N>" at the milestone levels.
// Depends on: the save store, the analytics record, the app profile (test tags),
// OfferManagerAlgorithm, CustomFontDisplay, Puffer, SoundGroup.
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/AnimationCurve.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/Levels/OfferManagerAlgorithm.h"
#include "zub-helpers/Decimal.h"

class CustomFontDisplay;
class Puffer;
class SoundGroup;
namespace ZUB::Saving {
class PersistentBool;
}

class LevelManager : public Engine::Component {
 public:
  static constexpr const char* LevelKey = "ProgLevel";
  static constexpr const char* ExPKey = "ProgExP";
  static constexpr int LevelMultiple = 10000;

  // Static state: valid once loaded (a level manager's creation, or the first AddExP).
  static int Level();
  static int ExP();
  static int ExPToNextLevel();

  // Designer-set.
  Engine::GameObject* levelUpOfferHolder = nullptr;  // shown only in offer mode
  CustomFontDisplay* levelDisplay = nullptr;
  CustomFontDisplay* expLeftDisplay = nullptr;
  CustomFontDisplay* levelUpNumber = nullptr;
  Engine::SpriteRenderer* exPBar = nullptr;  // sliced; its width shows progress
  float exPBarHeight = 0.3f;
  float exPBarMaxWidth = 4.0f;
  float updateDuration = 0.4f;
  Engine::AnimationCurve updateCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  float height9x9 = 5.6f;
  float height8x8 = 5.1f;
  Puffer* levelUpPuffer = nullptr;
  std::shared_ptr<SoundGroup> levelUpSound;

  // "exPBarHeight", "exPBarMaxWidth", "updateDuration", "updateCurve" (the curve form of
  // AnimationCurve.h), "height9x9", "height8x8"; absent members keep their values. Apply
  // before the component wakes: the bar takes its width then.
  void ApplyDesignerValues(const nlohmann::json& j);

  static LevelManager* Main() { return _main; }

  // Adds experience (20 times in developer mode); see the header comment.
  static void AddExP(int amount);
  // Revenue since the last level-up; zero without a level manager.
  static ZUB::Decimal GetCurrentLevelRevenue();

  static OfferManagerAlgorithm::OfferType GetOfferType();
  int GetExPToNextLevel() const;
  void LevelUp();
  void UpdateExPBar();

  // The remaining experience last shown, and whether the bar is animating.
  int PrevExPLeft() const { return _prevExPLeft; }
  bool BarAnimating() const { return _updateExPBarRoutine.IsRunning(); }
  OfferManagerAlgorithm& Algorithm() { return *_offerManagerAlgorithm; }

  // Forgets the statics, so the next read or gain loads them again (tests that swap the
  // save store between cases).
  static void ResetForTests();

  LevelManager();  // out of line: the members' types are complete only in the source
  ~LevelManager() override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void OnFirstMove();
  Engine::Routine UpdateExPBarRoutine();
  void ShowExPLeft(int amount);
  void SetBarWidth(float width);

  // The statics. Without a level manager the save store is their truth and they are read
  // again before every use; with one, they are loaded once when it is created, and the
  // target is kept (without one it is computed where it is asked for).
  struct Progress {
    int level = 1;
    int exP = 0;
    int target = 0;
  };
  static void LoadProgress();
  static void RefreshWithoutManager();
  static void SaveProgress();
  // The current level's target: the kept one, or without a level manager the stored one.
  static int CurrentTarget();
  bool FirstMovePlayed() const;
  void ShowLevel();
  int RemainingExP() const;
  float EndBarWidth() const;

  static Progress _progress;  // defined in LevelManager.cpp
  static inline LevelManager* _main = nullptr;
  int _prevExPLeft = 0;
  std::unique_ptr<OfferManagerAlgorithm> _offerManagerAlgorithm;
  std::unique_ptr<ZUB::Saving::PersistentBool> _firstMovePlayed;
  Engine::RoutineHandle _updateExPBarRoutine;
};
