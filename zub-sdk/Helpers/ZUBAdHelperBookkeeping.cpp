// The placement states: what each request, impression and opportunity to show records.
#include <algorithm>

#include "engine/platform/Log.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdHelperInternal.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"

namespace ZUB::Helpers {

namespace {

// Falls back when the key is missing or holds another type. The type must match exactly: a number
// stored as int64_t is not found when int32_t is asked for.
template <class T>
T StateValue(const ParamDict& state, const std::string& key, T fallback) {
  const ParamValue* value = state.Find(key);
  const T* typed = value ? std::get_if<T>(value) : nullptr;
  return typed ? *typed : fallback;
}

}  // namespace

// Changes a copy and stores it back, since Find gives read-only access. A unit without a state is
// not added, merely warned about.
void ZUBAdHelper::SetState(const std::string& unit, const std::string& key, ParamValue value) {
  const ParamDict* found = adPlacementStates.Find(unit);
  if (!found) {
    Engine::Log::Warning("[ZUBAdHelper] - no placement state for " + unit + ": " + key + " not recorded");
    return;
  }
  ParamDict state = *found;
  state.Set(key, std::move(value));
  adPlacementStates.Set(unit, std::move(state));
}

void ZUBAdHelper::SetNotes(const std::string& unit, const Services::AdError& error) {
  SetState(unit, "cNotes", error.codeName + "|" + ZUBUtilities::LimitToNChars(error.message, 15));
}

// Gathers its changes in one copy and stores them together at the end, so the state is not left
// half updated.
void ZUBAdHelper::RequestBookkeeping(const std::string& unit, const std::string& origin, bool fullscreen) {
  const ParamDict* found = adPlacementStates.Find(unit);
  if (!found) {
    Engine::Log::Warning("[ZUBAdHelper] - no placement state for " + unit + ": request not recorded");
    return;
  }
  const int64_t now = ZUBUtilities::NOW_MILLI();
  ParamDict state = *found;
  state.Set("cReqOrigin", origin);
  state.Set("cState", std::string("requested"));
  state.Set("_lastReqMillis", now);
  // Attempts are counted from the last impression: the first request after it stores 1, the next
  // 2. Before any impression the missing count falls back to -1, so the first request stores 0.
  if (StateValue(state, "_justRegisteredImpression", false)) {
    state.Set("_lastPostImpFirstAttemptMillis", now);
    state.Set("cReqAttemptSinceLastImp", int32_t{1});
    state.Set("_justRegisteredImpression", false);
  } else {
    state.Set("cReqAttemptSinceLastImp", StateValue(state, "cReqAttemptSinceLastImp", int32_t{-1}) + 1);
  }
  // An ad view's request leaves this flag alone; BeginAdViewRequest sets it anew after the
  // bookkeeping.
  if (fullscreen && StateValue(state, "_justRegisteredShouldShow", false)) {
    state.Set("_lastPostShouldShowFirstAttemptMillis", now);
    state.Set("_justRegisteredShouldShow", false);
  }
  adPlacementStates.Set(unit, std::move(state));
}

// The event goes out before the state changes, so at that moment the placement still holds its
// earlier "cState". The flag set here makes the next request start counting at 1.
void ZUBAdHelper::ImpressionBookkeeping(const std::string& unit, Services::AdFormat format) {
  ZUBAdalytics::Shared().SendAdStateEvent("cAdDidShow", unit);
  SetState(unit, "_lastImpStartMillis", ZUBUtilities::NOW_MILLI());
  SetState(unit, "cState", std::string("showing"));
  SetState(unit, "_justRegisteredImpression", true);
  const int crumb = format == Services::AdFormat::Banner ? 177 : format == Services::AdFormat::MRec ? 277 : 176;
  // The follow-up event runs later as a routine of its own, handed to KeepRoutine because no
  // member here holds it.
  KeepRoutine(StartRoutine(DelayedImpressionEvent(unit, IMPRESSION_FOLLOW_UP_SECONDS, crumb)));
}

// The event is sent even for a unit without a placement state; the flag is then dropped with a
// warning.
void ZUBAdHelper::RegisterShouldShow(const std::string& unit) {
  ZUBAdalytics::Shared().SendAdStateEvent("cAdShouldShow", unit);
  SetState(unit, "_justRegisteredShouldShow", true);
}

bool ZUBAdHelper::IsCustomBlocker(const std::string& networkUnit) {
  std::string id = networkUnit;
  // The marker is matched with its exact case, "blocker" in any case:
  // "ZUBAppLovinCustomAd_Blocker" passes, "zubapplovincustomad_blocker" does not.
  if (id.find("ZUBAppLovinCustomAd") == std::string::npos) return false;
  // Taken as unsigned char because std::tolower is undefined for negative values other than EOF.
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return id.find("blocker") != std::string::npos;
}

}  // namespace ZUB::Helpers
