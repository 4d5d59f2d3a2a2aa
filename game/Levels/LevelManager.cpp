// The statics and the experience arithmetic; the component's displays and bar live in
// LevelManagerDisplay.cpp.
#include "game/Levels/LevelManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "game/SaturatingCount.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"
#include "zub-helpers/Saving/PersistentBool.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {

using ZUB::Saving::ZUBSave;
using OfferType = OfferManagerAlgorithm::OfferType;

constexpr int kDevModeFactor = 20;

void Warn(const std::string& message) { Engine::Log::Warning("[LevelManager] - " + message); }

// The experience level `level` needs under `type`; `storedTarget` is the revenue-driven
// target of LC02..LC04.
int TargetFor(int level, OfferType type, int storedTarget) {
  // 64-bit arithmetic keeps level times 10000 from overflowing before the final clamp to int.
  const int64_t l = level;
  int64_t target = 0;
  switch (type) {
    case OfferType::LC00: target = l * LevelManager::LevelMultiple; break;
    // The first five levels add 10000 each and later ones 1000: level 3 needs 30000, level 7 needs
    // 50000 + 2000 = 52000.
    case OfferType::LC01: target = std::min<int64_t>(l, 5) * 10000 + std::max<int64_t>(l - 5, 0) * 1000; break;
    // The stored target can raise the requirement but not bring it below the floor: 3500 here,
    // 5000 for LC02 and LC03.
    case OfferType::LC04: target = std::max(storedTarget, 3500); break;
    case OfferType::LC02:
    case OfferType::LC03: target = std::max(storedTarget, 5000); break;
  }
  // A target <= 0 would level up on every gain: the plain curve's first target stands in.
  return ClampToInt(target > 0 ? target : 10000);
}

// A stored value below `lowest` cannot come from play: the default replaces it.
int LoadAtLeast(const char* key, int defaultValue, int lowest) {
  const int stored = ZUBSave::LoadInt(key, defaultValue);
  if (stored >= lowest) return stored;
  Warn(std::string("stored \"") + key + "\" " + std::to_string(stored) + " is impossible; using " +
       std::to_string(defaultValue));
  // Only the value in memory is replaced here; the store keeps the old one until progress is next
  // saved.
  return defaultValue;
}

}  // namespace

LevelManager::Progress LevelManager::_progress;

int LevelManager::Level() {
  RefreshWithoutManager();
  return _progress.level;
}

int LevelManager::ExP() {
  RefreshWithoutManager();
  return _progress.exP;
}

int LevelManager::ExPToNextLevel() {
  RefreshWithoutManager();
  return CurrentTarget();
}

void LevelManager::ResetForTests() { _progress = Progress{}; }

void LevelManager::LoadProgress() {
  _progress.level = LoadAtLeast(LevelKey, 1, 1);
  _progress.exP = LoadAtLeast(ExPKey, 0, 0);
}

// Without a level manager another scene may have moved the stored values: they are read again.
void LevelManager::RefreshWithoutManager() {
  // With a manager present, memory is the truth and reloading is skipped.
  if (!_main) LoadProgress();
}

int LevelManager::CurrentTarget() {
  if (_main) return _progress.target;
  const OfferType type = GetOfferType();
  // LC00 and LC01 depend on the level alone, so no stored target is looked up for them.
  const bool revenueDriven = type != OfferType::LC00 && type != OfferType::LC01;
  return TargetFor(_progress.level, type, revenueDriven ? OfferManagerAlgorithm::StoredTarget(type) : 0);
}

void LevelManager::SaveProgress() {
  ZUBSave::SaveInt(LevelKey, _progress.level);
  ZUBSave::SaveInt(ExPKey, _progress.exP);
}

OfferManagerAlgorithm::OfferType LevelManager::GetOfferType() {
  using ZUB::Helpers::ZUBAnalytics;
  // The first match wins: if several of these tags are set, the lowest number decides the curve.
  if (ZUBAnalytics::TestTagContains(",lc01,")) return OfferType::LC01;
  if (ZUBAnalytics::TestTagContains(",lc02,")) return OfferType::LC02;
  if (ZUBAnalytics::TestTagContains(",lc03,")) return OfferType::LC03;
  if (ZUBAnalytics::TestTagContains(",lc04,")) return OfferType::LC04;
  return OfferType::LC00;
}

int LevelManager::GetExPToNextLevel() const {
  // Uses the live algorithm's target, whereas CurrentTarget without a manager reads the stored
  // one.
  return TargetFor(_progress.level, GetOfferType(), _offerManagerAlgorithm->TargetExPValue);
}

ZUB::Decimal LevelManager::GetCurrentLevelRevenue() {
  return _main ? _main->_offerManagerAlgorithm->GetCurrentLevelRevenue() : ZUB::Decimal(0);
}

// Adds the gain, levels up at most once, then saves and refreshes the bar. On LC00 at level 1 with
// 9900, a gain of 300 reaches 10200: level 2, 200 left over, next target 20000.
void LevelManager::AddExP(int amount) {
  if (amount < 0) {
    Warn("AddExP(" + std::to_string(amount) + "): experience is never taken away; ignored");
    return;
  }
  RefreshWithoutManager();
  // Multiplied in 64 bits and clamped, so a huge gain tops out instead of overflowing.
  if (ZUBSave::LoadBool("isDevModeEnabled", false)) amount = ClampToInt(int64_t{amount} * kDevModeFactor);
  // Must come before the target is read below, since OnFirstMove sets it.
  if (_main && !_main->FirstMovePlayed()) _main->OnFirstMove();

  _progress.exP = SaturatingAdd(_progress.exP, amount);
  const int target = CurrentTarget();
  if (_progress.exP >= target) {
    // One level per gain: a remainder above the new target waits for the next one.
    _progress.level = SaturatingAdd(_progress.level, 1);
    // Subtracts the target just reached, held in a local because the kept one is replaced below. A
    // gain of 35000 from zero at level 1 leaves 25000 at level 2, above the 20000 needed, so the
    // next gain levels up again, whatever its size.
    _progress.exP -= target;
    if (_main) {
      _main->LevelUp();
      _main->_offerManagerAlgorithm->OnLevelUp(_progress.level, GetOfferType());
      // Asked for last, so that any target the algorithm changes in OnLevelUp is the one kept.
      _progress.target = _main->GetExPToNextLevel();
    }
  }
  // Saved with or without a manager, after the level and remainder are both final.
  SaveProgress();
  if (_main) _main->UpdateExPBar();
}

bool LevelManager::FirstMovePlayed() const { return _firstMovePlayed->Value(); }

void LevelManager::OnFirstMove() {
  _firstMovePlayed->SetValue(true);
  // The profile's tag call comes before GetOfferType, which reads the test tags to choose the
  // curve.
  if (ZUBUniques* profile = ZUBUniques::Shared()) profile->SetZUBTestTag();
  _offerManagerAlgorithm->Initialize(GetOfferType());
  // Needs the algorithm initialized first, because revenue-driven curves read its target value.
  _progress.target = GetExPToNextLevel();
  _prevExPLeft = RemainingExP();
  ShowExPLeft(_prevExPLeft);
  if (expLeftDisplay) expLeftDisplay->gameObject().SetActive(true);
}

LevelManager::LevelManager() = default;

LevelManager::~LevelManager() {
  // Clears the pointer only if it is this manager's own, so destroying an old one does not detach
  // a newer one.
  if (_main == this) _main = nullptr;
}
