// Sessions: when one begins, and the days-active, return-gap and open-window events it sends.
#include <array>

#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/Helpers/ZUBLifecycleInternal.h"
#include "zub-sdk/Helpers/ZUBSDKConstants.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {

using namespace LifecycleDetail;

namespace {

constexpr int64_t kHour = 3600;  // seconds

// Matched by equality with cDaysActiveUTC at each session start, so a count landing between
// entries, such as 4, sends nothing. A second session on the same UTC date matches the same entry
// again, which is why the event goes through SendEventOnce.
constexpr std::array kDaysActiveMilestones{1, 2, 3, 5, 7, 14, 30, 60, 75, 90, 120, 180, 365, 730};

struct ReturnGap {
  int64_t moreThanSeconds;
  const char* event;
};
// Must stay in ascending order: SendReturnGapEvents stops at the first limit the gap does not
// exceed.
constexpr std::array kReturnGaps{ReturnGap{24 * kHour, "cReturned24"},   ReturnGap{48 * kHour, "cReturned48"},
                                 ReturnGap{72 * kHour, "cReturned72"},   ReturnGap{168 * kHour, "cReturned168"},
                                 ReturnGap{336 * kHour, "cReturned336"}, ReturnGap{720 * kHour, "cReturned720"}};

// One calendar (local or UTC): a session on a new date counts a day, and one on the day after
// the previous session's date is also an open "today and yesterday".
bool CountDay(int64_t now, int64_t previousStart, bool local, const std::string& suffix) {
  // On the very first session previousStart is 0, whose date lies in 1970, so the dates differ and
  // that session counts as day one.
  const auto date = local ? &ZUBUtilities::LocalDateString : &ZUBUtilities::UtcDateString;
  if (date(now) == date(previousStart)) return false;
  auto& analytics = ZUBAnalytics::Shared();
  analytics.SendEvent("cDailyOpen" + suffix);
  if (ZUBUtilities::IsDayBefore(previousStart, now, local)) analytics.SendEvent("cDailyOpenTodayAndYest" + suffix);
  return true;
}

}  // namespace

// A zero timestamp means no focus loss has been recorded yet, so a session is due. Otherwise the
// time away must be strictly longer than the minimum, compared in seconds with the fraction kept.
bool ZUBLifecycle::ShouldStartNewSession() const {
  const int64_t latest = ZUBAnalytics::Shared().Data.latestFocusFalseTimestamp;
  if (latest == 0) return true;
  const double seconds = static_cast<double>(ZUBUtilities::NOW_MILLI() - latest) / 1000.0;
  return seconds > ZUBSDKConstants::MIN_MINUTES_BETWEEN_SESSIONS * 60;
}

// The order of steps matters. The session count rises first because the gap and window events test
// it, the previous start is overwritten only after the day count and the gap events have read it,
// and the install time is filled in before the window events subtract it.
void ZUBLifecycle::StartNewSessionIfAppropriate() {
  const int64_t now = ZUBUtilities::NOW_MILLI();
  Breadcrumb("34");
  if (!ShouldStartNewSession()) {
    Breadcrumb("41");
    Breadcrumb("42");
    return;
  }
  Log("Starting new session");
  auto& analytics = ZUBAnalytics::Shared();
  auto& data = analytics.Data;
  data.cLTSeshCount += 1;
  // The ending session's time goes into the lifetime bank before the session bank is cleared.
  // OncePerSecondStep adds both banks, so the lifetime count carries on across sessions.
  data.lifetimeSeshTimeBank += analytics.cCurrentSeshTime();
  data.seshTimeBank = 0;
  data.cSeshStartTimestamp = now;
  // The launch emptied them in StartHelpers.
  if (_postLaunchFocusTrueCount > 1) ZUBAdalytics::Shared().Data.adSessionGeneralData = {};
  Breadcrumb("35");
  CountDaysActive(now);
  Breadcrumb("36");
  for (int milestone : kDaysActiveMilestones)
    if (data.cDaysActiveUTC == milestone) analytics.SendEventOnce("cLTDaysActive" + std::to_string(milestone));
  SendReturnGapEvents(now);
  Breadcrumb("37");
  // Set once and then kept. Left at 0, a later open would be measured from 1970 and fall into the
  // windows beyond 168 hours.
  if (data.installTimestamp == 0) data.installTimestamp = now;
  if (data.previousSeshEndTimestamp == 0) data.previousSeshEndTimestamp = now;
  data.previousSeshStartTimestamp = now;
  SendOpenWindowEvents(now);
  Breadcrumb("38");
  analytics.SendEvent("cSessionStart");
  if (auto* profile = Profile()) profile->HandleStartOfSession();
  Breadcrumb("39");
  ZUBAdalytics::Shared().HandleStartOfSession();
  Breadcrumb("40");
  Breadcrumb("42");
}

// Both calendars compare against the same previous start but can disagree. At UTC+2, sessions at
// 21:30 and 22:30 UTC fall on two local dates (23:30 and 00:30) but one UTC date, so only
// cDaysActive grows.
void ZUBLifecycle::CountDaysActive(int64_t now) {
  auto& data = ZUBAnalytics::Shared().Data;
  const int64_t previous = data.previousSeshStartTimestamp;
  if (CountDay(now, previous, true, "")) data.cDaysActive += 1;
  if (CountDay(now, previous, false, "UTC")) data.cDaysActiveUTC += 1;
}

// The events are cumulative: a gap of 50 hours is 180000 seconds, which passes 86400 and 172800
// but not 259200, so cReturned24 and cReturned48 are sent. The first session is skipped because it
// has no previous start to measure from.
void ZUBLifecycle::SendReturnGapEvents(int64_t now) const {
  const auto& data = ZUBAnalytics::Shared().Data;
  if (data.cLTSeshCount <= 1) return;
  // Measured from the previous session's start, not its end.
  const int64_t gap = (now - data.previousSeshStartTimestamp) / 1000;
  for (const ReturnGap& limit : kReturnGaps) {
    if (gap <= limit.moreThanSeconds) break;
    ZUBAnalytics::Shared().SendEvent(limit.event);
  }
}

// Windows overlap, so one open can send several events. At 80 hours after install it sends
// cOpenAfter24, cOpenBetween24And168 and cOpenBetween72and96; at 100 hours only the first two.
void ZUBLifecycle::SendOpenWindowEvents(int64_t now) const {
  auto& analytics = ZUBAnalytics::Shared();
  const auto& data = analytics.Data;
  if (data.cLTSeshCount <= 1) return;
  const int64_t s = (now - data.installTimestamp) / 1000;
  // A clock set before the install puts the open in no window at all.
  if (s < 0) return;
  if (s <= 24 * kHour) {
    analytics.SendEventOnce("cOpenWithin24");
    return;
  }
  analytics.SendEventOnce("cOpenAfter24");
  if (s <= 48 * kHour) analytics.SendEventOnce("cOpenBetween24And48");
  if (s <= 168 * kHour) analytics.SendEventOnce("cOpenBetween24And168");
  if (s > 72 * kHour && s <= 96 * kHour) {
    analytics.SendEventOnce("cOpenBetween72and96");
  } else if (s > 144 * kHour && s <= 168 * kHour) {
    analytics.SendEventOnce("cOpenBetween144And168");
  } else if (s > 168 * kHour) {
    analytics.SendEventOnce("cOpenAfter168");
    // The count already includes this session, so 2 means the user's first return came more than a
    // week after install.
    if (data.cLTSeshCount == 2) analytics.SendEventOnce("cOpen2ndAfter168");
  }
}

}  // namespace ZUB::Helpers
