// Every send form, the queue of events waiting for the analytics platform, and the time
// windows since install.
#include "engine/platform/Log.h"
#include "services/Analytics/AnalyticsService.h"
#include "services/Attribution/AttributionService.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {
namespace {

using ZUB::Saving::ZUBSave;

// These keys are saved on the device and outlive the process. Changing their text would make
// events that were already sent once go out again.
std::string OneTimeKey(const std::string& eventName) { return "AnalyticsOneTime_" + eventName; }
std::string LastSentInVCKey(const std::string& eventName) { return "Analytics_" + eventName + "_lastSentInVC"; }
std::string DevName(const std::string& eventName) { return eventName + "_dev"; }

// An event suffix and the last whole second, inclusive, at which it still applies.
struct TimeWindow {
  const char* suffix;
  int64_t lastSecond;
};
// The windows all start at the install and so lie inside one another; they are not separate bands.
constexpr TimeWindow TIME_WINDOWS[] = {{"W1m", 60},    {"W5m", 300},     {"W30m", 1800},
                                       {"W1h", 3600}, {"W24h", 86400}, {"W168h", 604800}};

// The match is exact, so an ignore list has to hold the suffixes as spelled in TIME_WINDOWS, such
// as "W5m".
bool Contains(const std::vector<std::string>& list, const std::string& item) {
  for (const std::string& entry : list)
    if (entry == item) return true;
  return false;
}

}  // namespace

// --- the analytics platform

void ZUBAnalytics::SendToAnalytics(const std::string& eventName, const ParamDict& parameters) {
  // Older events go first, so the platform receives them in the order they were sent. The new one
  // is logged directly only when nothing is left waiting ahead of it.
  FlushPendingEvents();
  if (_pending.empty() && Services::Analytics().IsReady()) {
    Services::Analytics().LogEvent(eventName, DictToFbParamDict(parameters));
    return;
  }
  // The parameters wait in their original form and are converted when the queue is flushed.
  Enqueue(eventName, parameters);
}

void ZUBAnalytics::Enqueue(const std::string& eventName, const ParamDict& parameters) {
  // At the limit one event leaves for the one that enters, so the queue stays at
  // MAX_PENDING_EVENTS.
  if (_pending.size() >= MAX_PENDING_EVENTS) {
    // The oldest goes: a platform that never comes up must not grow the queue without end.
    if (_unreportedDrops == 0)
      Engine::Log::Warning("[ZUBAnalytics] - the analytics platform is not ready and " +
                           std::to_string(MAX_PENDING_EVENTS) + " events wait: dropping the oldest, \"" +
                           _pending.front().name + "\"");
    // _droppedEvents keeps counting across flushes, while _unreportedDrops restarts at each flush
    // that sends something. That limits the warning above to the first drop of a waiting period.
    ++_droppedEvents;
    ++_unreportedDrops;
    _pending.pop_front();
  }
  _pending.push_back({eventName, parameters});
}

// Does nothing while the queue is empty or the platform is not ready, so it can be called before
// each send.
void ZUBAnalytics::FlushPendingEvents() {
  if (_pending.empty() || !Services::Analytics().IsReady()) return;
  if (_unreportedDrops > 0)
    Engine::Log::Warning("[ZUBAnalytics] - the analytics platform is ready; " + std::to_string(_unreportedDrops) +
                         " events were dropped while it was not");
  _unreportedDrops = 0;
  // Taken out first: a service that logs back into the SDK must not see a half-sent queue.
  std::deque<PendingEvent> waiting;
  waiting.swap(_pending);
  for (const PendingEvent& event : waiting)
    Services::Analytics().LogEvent(event.name, DictToFbParamDict(event.parameters));
}

// --- send forms

void ZUBAnalytics::SendWithDevCopy(const std::string& eventName, const ParamDict& params, bool isTEvent,
                                   const std::string* onceKey) {
  // isTEvent matters to the attribution service alone. That service gets the event at once; only
  // the analytics side can queue it.
  SendAFEvent(eventName, params, isTEvent);
  SendToAnalytics(eventName, params);
  // Saved once both services have been handed the event, even if the analytics copy is still
  // queued.
  if (onceKey) ZUBSave::SaveBool(*onceKey, true);
  if (!ZUBDebug::SHOW_DEBUG_LOGS()) return;
  // The copy passes false even for a T event, so it carries the user properties that the real one
  // leaves out.
  SendAFEvent(DevName(eventName), params, false);
  SendToAnalytics(DevName(eventName), params);
}

void ZUBAnalytics::SendEvent(const std::string& eventName) {
  ParamDict params = ZUBAnalyticsEventParams();
  if (const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared()) params.Merge(profile->UniqueAnalyticsEventParams());
  SendWithDevCopy(eventName, params, false);
}

// The presence of the key decides, not the value stored under it.
void ZUBAnalytics::SendEventOnce(const std::string& eventName) {
  if (ZUBSave::KeyExists(OneTimeKey(eventName))) return;
  SendEvent(eventName);
  ZUBSave::SaveBool(OneTimeKey(eventName), true);
}

// Only the last version is remembered: sent in 120, the event goes out again in 121, and again
// after a return to 120. The default of -1 stands for never sent.
void ZUBAnalytics::SendEventOncePerVC(const std::string& eventName) {
  const int versionCode = ZUBUtilities::GetAppBuildOrVC();
  if (ZUBSave::LoadInt(LastSentInVCKey(eventName), -1) == versionCode) return;
  SendEvent(eventName);
  ZUBSave::SaveInt(LastSentInVCKey(eventName), versionCode);
}

void ZUBAnalytics::SendWithinXTimeEvent(const std::string& eventNameBase,
                                        const std::vector<std::string>& ignoreTimeFrames) {
  const int64_t elapsedMs = ZUBUtilities::NOW_MILLI() - Data.installTimestamp;
  // A clock set before the install is no time since install at all.
  if (elapsedMs < 0) return;
  // Whole seconds, rounded down, so 60,999 ms still counts as second 60 and falls in W1m. At 200
  // seconds the first call sends the W5m, W30m, W1h, W24h and W168h events but not W1m. A call at
  // 250 seconds sends none of them again, because SendEventOnce has marked each.
  const int64_t seconds = elapsedMs / 1000;
  for (const TimeWindow& window : TIME_WINDOWS)
    if (seconds <= window.lastSecond && !Contains(ignoreTimeFrames, window.suffix))
      SendEventOnce(eventNameBase + window.suffix);
}

// The event has this one parameter. Passing true keeps the user properties off the attribution
// copy, though the profile's own are still merged in.
void ZUBAnalytics::SendTEvent(const std::string& eventName, const std::string& paramName,
                              const ParamValue& paramValue) {
  SendWithDevCopy(eventName, ParamDict{{paramName, paramValue}}, true);
}

void ZUBAnalytics::SendParamEvent(const std::string& eventName, const ParamDict& paramDict) {
  SendWithDevCopy(eventName, paramDict, false);
}

// The key is the one SendEventOnce uses, so a name sent once through either method is blocked in
// both.
void ZUBAnalytics::SendParamEventOnce(const std::string& eventName, const ParamDict& paramDict) {
  const std::string onceKey = OneTimeKey(eventName);
  if (ZUBSave::KeyExists(onceKey)) return;
  SendWithDevCopy(eventName, paramDict, false, &onceKey);
}

// Makes no developer copy and saves no mark.
void ZUBAnalytics::SendDirect(const std::string& eventName, const ParamDict& params) {
  SendToAnalytics(eventName, params);
  SendAFEvent(eventName, params);
}

void ZUBAnalytics::SendFirebaseEvent(const std::string& eventName, const ParamDict& parameters) {
  SendToAnalytics(eventName, parameters);
}

// Works on a copy, so the additions for attribution never reach the dictionary that goes to the
// analytics platform.
void ZUBAnalytics::SendAFEvent(const std::string& eventName, const ParamDict& eventParams, bool isTEvent) {
  ParamDict params = eventParams;
  if (!isTEvent) params.Merge(ZUBUserPropertyParamsForAppsFlyer());
  if (const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared()) params.Merge(profile->UniqueAFUserProperties());
  Services::Attribution().SendEvent(eventName, DictToAFParamDict(params));
}

// Leaves no mark, so each call sends the whole list again.
void ZUBAnalytics::PrimeAnalyticsWithKeyEvents() {
  for (const std::string& eventName : PrimingEventNames()) SendEvent(eventName);
}

}  // namespace ZUB::Helpers
