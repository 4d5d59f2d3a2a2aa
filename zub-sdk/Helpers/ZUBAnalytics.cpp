/*
 * Keeps the analytics record in memory, loads and saves it, and derives day counts and active
 * times from it. Init fills Data with defaults, merges the saved record over them and then lays a
 * run's test tag on top; saving goes through RecordToSave, which takes that tag off again. The
 * instance pointer, the Init flag and the two tag values are static, so they outlive any one
 * component. Update sends waiting events each frame.
 */
#include "zub-sdk/Helpers/ZUBAnalytics.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "zub-helpers/Saving/SavedRecord.h"
#include "zub-sdk/Helpers/ZUBAnalyticsSources.h"
#include "zub-sdk/Helpers/SharedService.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {

ZUBAnalytics& ZUBAnalytics::Shared() {
  return SharedOnLifecycleObject(_shared, "ZUBAnalytics", "the record lives in memory only");
}

// A plain substring search, so the commas in `item` matter: "sv0" would match ",sv02," while
// ",sv0," would not.
bool ZUBAnalytics::TestTagContains(const std::string& item) {
  const auto& tag = Shared().Data.zubTestTag;
  return tag && tag->find(item) != std::string::npos;
}

ZUBAnalytics::~ZUBAnalytics() {
  if (_shared == this) _shared = nullptr;
}

void ZUBAnalytics::Awake() {
  if (!_shared) _shared = this;
}

void ZUBAnalytics::Update() { FlushPendingEvents(); }

void ZUBAnalytics::OnDestroy() {
  // The queue lives only in memory, so whatever still waits here is lost; the warning leaves a
  // trace of how many.
  if (!_pending.empty())
    Engine::Log::Warning("[ZUBAnalytics] - " + std::to_string(_pending.size()) +
                         " events never reached the analytics service: it was not ready");
  if (_shared == this) _shared = nullptr;
}

void ZUBAnalytics::ResetProcessState() {
  _isInitialized = false;
  _runTagOverride.reset();
  _tagBeneathOverride.reset();
}

// --- record

// The member initializers are the one home of the defaults.
void ZUBAnalytics::PersistentData::InitializeFields() { *this = PersistentData{}; }

void ZUBAnalytics::Init() {
  if (_isInitialized) return;
  ZUB_LOGC("Init");
  Data.InitializeFields();
  LoadData();
  // Has to follow LoadData, whose merge could replace the run's tag. The record's own tag is set
  // aside first, so that RecordToSave can put it back.
  if (_runTagOverride) {
    _tagBeneathOverride = Data.zubTestTag;
    Data.zubTestTag = _runTagOverride;
  }
  _isInitialized = true;
}

void ZUBAnalytics::LoadData() {
  if (_isInitialized) return;
  Saving::MergeSavedRecord(SAVE_KEY, Data);
}

// Works on a copy, so the run goes on with its override. If the record holds ",gs01," and the run
// uses ",sv02,", the file gets ",gs01," and Data keeps ",sv02,".
ZUBAnalytics::PersistentData ZUBAnalytics::RecordToSave() const {
  PersistentData record = Data;
  if (_runTagOverride) record.zubTestTag = _tagBeneathOverride;
  return record;
}

void ZUBAnalytics::SaveData() { Saving::SaveRecord(SAVE_KEY, RecordToSave()); }

void ZUBAnalytics::HandleOnApplicationFocusFalse() {
  ZUB_LOGC("HandleOnApplicationFocusFalse()");
  // Stamped before SaveData, otherwise the file would carry the end time of an earlier session.
  Data.previousSeshEndTimestamp = ZUBUtilities::NOW_MILLI();
  SaveData();
}

void ZUBAnalytics::UseTestTagForRun(const std::string& tag) {
  // Before Init there is no loaded record to set aside, so the tag is only parked for Init to
  // apply.
  if (_shared && _isInitialized) _shared->OverrideTestTagForRun(tag);
  else _runTagOverride = tag;
}

void ZUBAnalytics::OverrideTestTagForRun(const std::string& tag) {
  // Only the first override sets the record's tag aside. A second one would otherwise store the
  // first override as the record's own, and saving would make it permanent.
  if (!_runTagOverride) _tagBeneathOverride = Data.zubTestTag;
  _runTagOverride = tag;
  Data.zubTestTag = tag;
}

// --- derived values

int ZUBAnalytics::cDaysSinceInstall() const {
  // 0 means never stamped; without this test the difference would count from 1970.
  if (Data.installTimestamp == 0) return 0;
  return ZUBUtilities::CalendarDayDifference(Data.installTimestamp, ZUBUtilities::NOW_MILLI());
}

int ZUBAnalytics::cDaysSincePreviousSesh() const {
  if (Data.previousSeshEndTimestamp == 0) return 0;
  return ZUBUtilities::CalendarDayDifference(Data.previousSeshEndTimestamp, ZUBUtilities::NOW_MILLI());
}

// The bank holds the active seconds already put aside, and SecSinceActive adds the stretch still
// running: 40 banked plus 5 running gives 45.
Decimal ZUBAnalytics::cCurrentSeshTime() const { return Data.seshTimeBank + AnalyticsSources::SecSinceActive(); }

// Includes the current session through cCurrentSeshTime, so the lifetime bank must not already
// contain the current seshTimeBank, or that time counts twice.
Decimal ZUBAnalytics::cLTSeshTime() const { return Data.lifetimeSeshTimeBank + cCurrentSeshTime(); }

Decimal ZUBAnalytics::cCurrentVersionActiveSeconds() const {
  return AnalyticsSources::SecSinceActive() + Data.currentVersionActiveSecondsBank;
}

}  // namespace ZUB::Helpers
