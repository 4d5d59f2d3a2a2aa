/*
 * Paces fullscreen ads around the player's moves. Awake settles the mode and the interval from the
 * test tags, and Start launches the loop only in offer mode. The loop adds up time itself, while
 * points arrive from outside through AddPointCount. Once either is enough, it runs WaitForMove and
 * then AdBreak to their end before counting again, so breaks cannot overlap.
 */
#include "game/OfferManager.h"

#include <utility>

#include "engine/platform/Log.h"
#include "engine/scene/RoutineFlag.h"
#include "engine/scene/Time.h"
#include "game/BlockPieceManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-uikit/Animation/UIKitPuffer.h"

namespace {
using ZUB::Helpers::ZUBAdHelper;

// Without a game-over component the game counts as still running.
bool GameIsOver() { return GameOverManager::Main && GameOverManager::Main->IsOver; }

// Without a profile the gate stays closed and no break is shown.
bool GateOpen() {
  const ZUBUniques* profile = ZUBUniques::Shared();
  return profile && profile->AdGateSatisfied();
}

bool FullscreenOnScreen() { return ZUBAdHelper::HasShared() && ZUBAdHelper::Shared().fullPresenting; }
}  // namespace

// The commas on both sides make the search match a whole tag, not the beginning of a longer one.
bool OfferManager::OfferModeFor(const std::string& testTag) { return testTag.find(",cc30,") != std::string::npos; }

float OfferManager::AdIntervalFor(const std::string& testTag, float initial) {
  static const std::pair<const char*, float> items[] = {{",at00,", 9999}, {",at01,", 150}, {",at02,", 120},
                                                        {",at03,", 90},   {",at04,", 60},  {",at05,", 30}};
  float interval = initial;
  // The order of the table decides, not the order in the string: both ",at01,at03," and
  // ",at03,at01," give 90 seconds.
  for (const auto& [item, seconds] : items)
    if (testTag.find(item) != std::string::npos) interval = seconds;
  return interval;
}

OfferManager::~OfferManager() = default;

void OfferManager::Awake() {
  const std::string tag = ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag.value_or("");
  _isOfferMode = OfferModeFor(tag);
  AdInterval = AdIntervalFor(tag, 180);
}

void OfferManager::Start() {
  if (_isOfferMode) _adRoutine = StartCoroutine(AdRoutine());
}

void OfferManager::OnApplicationFocus(bool hasFocus) {
  // Focus lost outside a break is ignored. AdBreak reads the flag before it shows its ad, so focus
  // lost to that ad does not matter.
  if (!hasFocus && _inBreak) _focusLostInBreak = true;
}

void OfferManager::ResetCounters() {
  _adTimer = 0;
  _pointCountSinceAd = 0;
}

bool OfferManager::BreakDue() const { return _adTimer >= AdInterval || _pointCountSinceAd >= PointCountInterval; }

Engine::Routine OfferManager::AdRoutine() {
  ResetCounters();
  while (true) {
    // Waiting first means that each continue below costs one frame; without it the loop would spin
    // and freeze the game.
    co_await Engine::NextFrame{};
    if (GameIsOver()) {
      ResetCounters();
      continue;
    }
    // Only the time stands still here; the points already counted are kept.
    if (settingsOpen && settingsOpen()) continue;
    _adTimer += Engine::Time::deltaTime();
    if (!BreakDue()) continue;
    if (!blockPieceManager) {
      // No move can be seen, and a break that does not wait for one could land mid-drag.
      if (!_warnedNoPieces) Engine::Log::Warning("[OfferManager] - no piece manager: ad breaks are skipped");
      _warnedNoPieces = true;
      continue;
    }
    co_await WaitForMove();
    // Must be read before the counters are cleared. The timer does not advance during the wait, so
    // 100 seconds with 1000 points is a score break, and a break that was due by time stays a
    // timed one.
    const bool byPoints = _adTimer < AdInterval && _pointCountSinceAd >= PointCountInterval;
    // The counters restart even if the gate turns out closed, so the next attempt comes after a
    // full new interval or point count.
    ResetCounters();
    // A game that ended before the move takes its pending break with it.
    if (GameIsOver() || !GateOpen()) continue;
    ZUB::Helpers::ZUBAnalytics::Shared().SendEvent(byPoints ? "cScoreAdBreak" : "cTimedAdBreak");
    co_await AdBreak();
  }
}

Engine::Routine OfferManager::WaitForMove() {
  Engine::RoutineFlag pending(_breakPending);
  BlockPieceManager* pieces = blockPieceManager;
  // A piece already held passes this wait at once, and then only its release is awaited. Both
  // waits also end with the game, or the routine would hang on a move that never comes.
  Engine::WaitUntil pickedUp([pieces] { return pieces->InSelection() || GameIsOver(); });
  co_await std::move(pickedUp);
  Engine::WaitUntil released([pieces] { return !pieces->InSelection() || GameIsOver(); });
  co_await std::move(released);
}

Engine::Routine OfferManager::AdBreak() {
  Engine::RoutineFlag inBreak(_inBreak);
  // Cleared at each start, so that focus lost in an earlier break does not suppress this one's ad.
  _focusLostInBreak = false;
  QV::UIKit::UIKitPuffer* notice = adPuffer;
  if (notice) {
    notice->PuffIn(0);
    Engine::WaitWhile puffing([notice] { return notice->InPuffing(); });
    co_await std::move(puffing);
  }
  co_await Engine::WaitForSeconds(1.0f);
  // An ad over the end-of-game panel, over an app-open ad, or right after the player came
  // back to the app would be a second fullscreen in a row: the notice goes without it then.
  if (GameIsOver() || _focusLostInBreak || FullscreenOnScreen()) {
    Engine::Log::Info("[OfferManager] - ad break without an ad (game over, focus lost or a fullscreen ad showing)");
  } else if (ZUBAdHelper::Shared().ShowFull(Specials::Get(CycleAdKey), true)) {
    // The notice stays behind the ad until it closes (the helper bounds the show).
    Engine::WaitWhile showing([] { return FullscreenOnScreen(); });
    co_await std::move(showing);
  }
  // Reached with or without an ad, including when ShowFull returns false, so the notice is taken
  // down on every path.
  co_await Engine::WaitForSeconds(0.2f);
  if (notice) {
    notice->PuffOut(0);
    Engine::WaitWhile puffing([notice] { return notice->InPuffing(); });
    co_await std::move(puffing);
  }
}
