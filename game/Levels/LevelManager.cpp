// The statics and the experience arithmetic; the component's displays and bar live in
// LevelManagerDisplay.cpp.
#include "game/Levels/LevelManager.h"

#include <algorithm>
#include <climits>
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

// Tools and board tests run without a save store: the levels then live in memory.
bool StoreReady() { return ZUBSave::Bridge != nullptr; }

void Warn(const std::string& message) { Engine::Log::Warning("[LevelManager] - " + message); }

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// The experience level `level` needs under `type`; `algorithmTarget` is the revenue-driven
// target of LC02..LC04.
int TargetFor(int level, OfferType type, int algorithmTarget) {
  const int64_t l = level;
  switch (type) {
    case OfferType::LC00: return ClampToInt(std::max<int64_t>(l * LevelManager::LevelMultiple, 10000));
    case OfferType::LC01:
      return ClampToInt(std::max<int64_t>(std::min<int64_t>(l, 5) * 10000 + std::max<int64_t>(l - 5, 0) * 1000, 10000));
    case OfferType::LC04: return std::max(algorithmTarget, 3500);
    case OfferType::LC02:
    case OfferType::LC03: return std::max(algorithmTarget, 5000);
  }
  return 10000;
}

// A stored value below `lowest` cannot come from play: the default replaces it.
int LoadAtLeast(const char* key, int defaultValue, int lowest) {
  const int stored = ZUBSave::LoadInt(key, defaultValue);
  if (stored >= lowest) return stored;
  Warn(std::string("stored \"") + key + "\" " + std::to_string(stored) + " is impossible; using " +
       std::to_string(defaultValue));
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
  return _progress.target;
}

void LevelManager::ResetForTests() { _progress = Progress{}; }

void LevelManager::LoadProgress() {
  _progress.level = StoreReady() ? LoadAtLeast(LevelKey, 1, 1) : 1;
  _progress.exP = StoreReady() ? LoadAtLeast(ExPKey, 0, 0) : 0;
  _progress.loaded = true;
}

// Without a level manager another scene may have moved the stored values, so they are read
// again; without a store the values in memory are all there is.
void LevelManager::RefreshWithoutManager() {
  if (_main) return;
  if (StoreReady() || !_progress.loaded) LoadProgress();
  _progress.target = StandaloneTarget(_progress.level, GetOfferType());
}

void LevelManager::SaveProgress() {
  if (!StoreReady()) return;
  ZUBSave::SaveInt(LevelKey, _progress.level);
  ZUBSave::SaveInt(ExPKey, _progress.exP);
}

int LevelManager::StandaloneTarget(int level, OfferType type) {
  if (type == OfferType::LC00 || type == OfferType::LC01) return TargetFor(level, type, 0);
  OfferManagerAlgorithm algorithm;
  algorithm.Initialize(type);
  return TargetFor(level, type, algorithm.TargetExPValue);
}

OfferManagerAlgorithm::OfferType LevelManager::GetOfferType() {
  using ZUB::Helpers::ZUBAnalytics;
  if (ZUBAnalytics::TestTagContains(",lc01,")) return OfferType::LC01;
  if (ZUBAnalytics::TestTagContains(",lc02,")) return OfferType::LC02;
  if (ZUBAnalytics::TestTagContains(",lc03,")) return OfferType::LC03;
  if (ZUBAnalytics::TestTagContains(",lc04,")) return OfferType::LC04;
  return OfferType::LC00;
}

int LevelManager::GetExPToNextLevel() const {
  return TargetFor(_progress.level, GetOfferType(), _offerManagerAlgorithm->TargetExPValue);
}

ZUB::Decimal LevelManager::GetCurrentLevelRevenue() {
  return _main ? _main->_offerManagerAlgorithm->GetCurrentLevelRevenue() : ZUB::Decimal(0);
}

void LevelManager::AddExP(int amount) {
  if (amount < 0) {
    Warn("AddExP(" + std::to_string(amount) + "): experience is never taken away; ignored");
    return;
  }
  RefreshWithoutManager();
  if (StoreReady() && ZUBSave::LoadBool("isDevModeEnabled", false))
    amount = ClampToInt(int64_t{amount} * kDevModeFactor);
  if (_main && !_main->FirstMovePlayed()) _main->OnFirstMove();

  _progress.exP = SaturatingAdd(_progress.exP, amount);
  if (_progress.target <= 0) {
    // No target could be computed: levelling up on every gain would be worse than none.
    if (!_progress.warnedNoTarget) Warn("no experience target (" + std::to_string(_progress.target) + "); no level-up");
    _progress.warnedNoTarget = true;
  } else if (_progress.exP >= _progress.target) {
    // One level per gain: a remainder above the new target waits for the next one.
    _progress.level = SaturatingAdd(_progress.level, 1);
    _progress.exP -= _progress.target;
    if (_main) {
      _main->LevelUp();
      _main->_offerManagerAlgorithm->OnLevelUp(_progress.level, GetOfferType());
      _progress.target = _main->GetExPToNextLevel();
    } else {
      _progress.target = StandaloneTarget(_progress.level, GetOfferType());
    }
  }
  SaveProgress();
  if (_main) _main->UpdateExPBar();
}

bool LevelManager::FirstMovePlayed() const {
  return _firstMovePlayed ? _firstMovePlayed->Value() : _firstMovePlayedInMemory;
}

void LevelManager::OnFirstMove() {
  if (_firstMovePlayed) _firstMovePlayed->SetValue(true);
  _firstMovePlayedInMemory = true;
  if (ZUBUniques* profile = ZUBUniques::Shared()) profile->SetZUBTestTag();
  _offerManagerAlgorithm->Initialize(GetOfferType());
  _progress.target = GetExPToNextLevel();
  _prevExPLeft = RemainingExP();
  ShowExPLeft(_prevExPLeft);
  if (expLeftDisplay) expLeftDisplay->gameObject().SetActive(true);
}

LevelManager::LevelManager() = default;

LevelManager::~LevelManager() {
  if (_main == this) _main = nullptr;
}
