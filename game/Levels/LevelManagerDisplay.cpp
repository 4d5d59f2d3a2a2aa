// The level manager as a component: creation, the level-up pop-up and the experience bar.
#include "game/Levels/LevelManager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/MotionClock.h"
#include "engine/scene/Transform.h"
#include "game/Grid/JsonAsset.h"
#include "game/OfferManager.h"
#include "game/Puffer.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/Saving/PersistentBool.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {

// The saved flag is looked up by this text, so changing it would make players who have already
// moved count as new again.
constexpr const char* kFirstMovePlayedKey = "LMFirstMovePlayed";
// LevelUp sends one extra, once-only event when it reaches a level in this list. Up to 10 every
// level from 2 on counts, then the steps widen to five and later to ten.
constexpr std::array<int, 22> kMilestoneLevels{2,  3,  4,  5,  6,  7,  8,  9,  10, 15, 20,
                                               25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100};

}  // namespace

void LevelManager::ApplyDesignerValues(const nlohmann::json& j) {
  namespace A = BlockPuzzle::Grid::JsonAsset;
  if (!A::IsDesignerObject(j, "LevelManager")) return;
  A::Read(j, "exPBarHeight", exPBarHeight, "LevelManager");
  A::Read(j, "exPBarMaxWidth", exPBarMaxWidth, "LevelManager");
  A::Read(j, "updateDuration", updateDuration, "LevelManager");
  A::Read(j, "updateCurve", updateCurve, "LevelManager");
  A::Read(j, "height9x9", height9x9, "LevelManager");
  A::Read(j, "height8x8", height8x8, "LevelManager");
}

// The stored progress is loaded first and its target refreshed next, because the bar width and the
// remaining amount are both worked out from those two values.
void LevelManager::Awake() {
  _main = this;
  _firstMovePlayed = std::make_unique<ZUB::Saving::PersistentBool>(kFirstMovePlayedKey, false);
  _offerManagerAlgorithm = std::make_unique<OfferManagerAlgorithm>();
  _offerManagerAlgorithm->Initialize(GetOfferType());
  // Whatever a gain without a level manager left in memory, the store is the truth now.
  LoadProgress();
  // The remaining-experience text stays hidden until the player's first move has been recorded.
  if (expLeftDisplay) expLeftDisplay->gameObject().SetActive(FirstMovePlayed());
  _progress.target = GetExPToNextLevel();
  ShowLevel();
  SetBarWidth(EndBarWidth());
  // The remembered amount starts equal to the displayed one, so the first animation counts from
  // the number on screen rather than from zero.
  _prevExPLeft = RemainingExP();
  ShowExPLeft(_prevExPLeft);
}

// Offer mode is read here and not in Awake, because OfferManager sets it in its own Awake and
// might wake later than this component.
void LevelManager::Start() {
  const bool board8x8 = ZUB::Helpers::ZUBAnalytics::TestTagContains(",gs01,");
  transform().SetLocalPosition({0, board8x8 ? height8x8 : height9x9, 0});
  if (levelUpOfferHolder) levelUpOfferHolder->SetActive(OfferManager::IsOfferMode());
}

// Only reports and shows a level-up: the new level must already be in _progress. Reaching level 10
// sends tLevelUp, cLevelUp and the once-only cLevel10, while level 11 sends just the first two.
void LevelManager::LevelUp() {
  auto& analytics = ZUB::Helpers::ZUBAnalytics::Shared();
  const int level = _progress.level;
  analytics.SendTEvent("tLevelUp", "cLevel", int32_t{level});
  analytics.SendEvent("cLevelUp");
  if (std::find(kMilestoneLevels.begin(), kMilestoneLevels.end(), level) != kMilestoneLevels.end())
    analytics.SendEventOnce("cLevel" + std::to_string(level));
  ShowLevel();
  if (levelUpNumber) levelUpNumber->UpdateText(std::to_string(level));
  if (levelUpPuffer) levelUpPuffer->PuffFull();
  if (levelUpSound) levelUpSound->PlayNext();
}

void LevelManager::UpdateExPBar() {
  // Two routines running at once would both write the bar and the number, so the old one is
  // stopped first. The new one picks up from the width and amount the old one had reached, which
  // avoids a jump.
  if (_updateExPBarRoutine.IsRunning()) StopCoroutine(_updateExPBarRoutine);
  _updateExPBarRoutine = {};
  if (isActiveAndEnabled()) {
    _updateExPBarRoutine = StartCoroutine(UpdateExPBarRoutine());
    return;
  }
  // A hidden bar cannot animate; it shows the end state when it is seen again.
  SetBarWidth(EndBarWidth());
  _prevExPLeft = RemainingExP();
  ShowExPLeft(_prevExPLeft);
}

Engine::Routine LevelManager::UpdateExPBarRoutine() {
  // The start values are what is displayed now, and the end values are fixed here. A later gain
  // therefore needs a new UpdateExPBar call to be shown.
  const float startWidth = exPBar ? exPBar->size.x : 0.0f;
  const float endWidth = EndBarWidth();
  const int startLeft = _prevExPLeft;
  const int endLeft = RemainingExP();
  for (Engine::MotionClock clock(updateDuration); clock.Running(); clock.Advance()) {
    // A curve that overshoots is held to 0..1, so the bar never passes its end width and the
    // number never passes its end amount.
    const float k = std::clamp(updateCurve.Evaluate(clock.t), 0.0f, 1.0f);
    SetBarWidth(startWidth + (endWidth - startWidth) * k);
    // The fraction is cut off: going from 10 to 5 at k = 0.5 gives 7.5 and shows 7. Storing it
    // each frame is what lets an interrupted animation resume from the visible number.
    _prevExPLeft = static_cast<int>(static_cast<float>(startLeft) + static_cast<float>(endLeft - startLeft) * k);
    ShowExPLeft(_prevExPLeft);
    co_await Engine::NextFrame{};
  }
  // The clock ends the loop whatever the curve's last value was, so the exact end state is set
  // here.
  SetBarWidth(endWidth);
  _prevExPLeft = endLeft;
  ShowExPLeft(_prevExPLeft);
}

void LevelManager::ShowLevel() {
  if (levelDisplay) levelDisplay->UpdateText(std::to_string(_progress.level));
}

void LevelManager::ShowExPLeft(int amount) {
  if (expLeftDisplay) expLeftDisplay->UpdateText(std::to_string(amount));
}

void LevelManager::SetBarWidth(float width) {
  if (exPBar) exPBar->size = {width, exPBarHeight};
}

// A stored experience above the target (a target lowered by a new variant) shows as a full
// bar with nothing left, never as an overlong bar or a negative amount.
int LevelManager::RemainingExP() const { return std::max(0, _progress.target - _progress.exP); }

float LevelManager::EndBarWidth() const {
  // Without a positive target there is no fraction to compute, and the bar is empty. Otherwise
  // 1500 of 5000 fills 0.3 of the maximum width.
  if (_progress.target <= 0) return 0;
  const float fraction = static_cast<float>(_progress.exP) / static_cast<float>(_progress.target);
  return exPBarMaxWidth * std::clamp(fraction, 0.0f, 1.0f);
}
