// Focus changes, the per-frame active-time clock and the once-per-second bookkeeping step.
#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/scene/Time.h"
#include "zub-helpers/Decimal.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/Helpers/ZUBLifecycleInternal.h"
#include "zub-sdk/Helpers/ZUBRateAndReview.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {

using namespace LifecycleDetail;

namespace {

struct UsageMilestone {
  int64_t moreThanSeconds;
  const char* event;
};
constexpr std::array kUsageMilestones{
    UsageMilestone{10, "cUsage10Seconds"},       UsageMilestone{20, "cUsage20Seconds"},
    UsageMilestone{30, "cUsage30Seconds"},       UsageMilestone{60, "cUsage60Seconds"},
    UsageMilestone{120, "cUsage120Seconds"},     UsageMilestone{300, "cUsage300Seconds"},
    UsageMilestone{600, "cUsage600Seconds"},     UsageMilestone{1800, "cUsage1800Seconds"},
    UsageMilestone{3600, "cUsage3600Seconds"},   UsageMilestone{36000, "cUsage36000Seconds"}};

constexpr std::array<int64_t, 7> kVersionUsageSeconds{10, 20, 30, 60, 120, 300, 600};

// Milliseconds since install, inclusive bounds: more than N and at most M hours, in whole seconds.
struct UsageWindow {
  int64_t fromMs;
  int64_t toMs;
  const char* event;
};
constexpr std::array kUsageWindows{UsageWindow{86'401'000, 172'800'999, "cUsageInterval10m24to48"},
                                   UsageWindow{259'201'000, 345'600'999, "cUsageInterval10m72to96"},
                                   UsageWindow{604'801'000, 691'200'999, "cUsageInterval10m168to192"}};

constexpr int64_t kUsageIntervalSeconds = 600;
constexpr int64_t kStaleRefreshSeconds = 1800;

// A frame's float seconds as the decimal of its seven significant digits, so that the banks
// hold the frame times rather than their binary expansions.
Decimal FrameSeconds(float seconds) {
  seconds = std::clamp(seconds, 0.0f, ZUBLifecycle::MAX_ACTIVE_SECONDS_PER_FRAME);
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(seconds));
  return DecimalFromText(text).value_or(Decimal(0));
}

int64_t WholeSeconds(const Decimal& seconds) { return static_cast<int64_t>(floor(seconds)); }

}  // namespace

void ZUBLifecycle::OnApplicationFocus(bool hasFocus) { HandleFocusChange(hasFocus); }

void ZUBLifecycle::HandleFocusChange(bool hasFocus) {
  if (!_startedUp) return;
  _hasFocus = hasFocus;
  Breadcrumb("45");
  // Until the first focus loss only the launch's first focus gain counts.
  if (hasFocus && _coldLaunchSession && _postLaunchFocusTrueCount > 0) return;
  Log(std::string("OnApplicationFocus: ") + ZUBDebug::TrueFalse(hasFocus));
  Breadcrumb("46");
  if (hasFocus)
    HandleFocusGained();
  else
    HandleFocusLost();
}

void ZUBLifecycle::HandleFocusGained() {
  auto& analytics = ZUBAnalytics::Shared();
  _postLaunchFocusTrueCount += 1;
  analytics.SetZubIdAndGroupsProperties();
  Breadcrumb("47");
  ZUBLegal::Shared().HandleOnApplicationFocusTrue();
  Breadcrumb("48");
  _cFocusTrueTimestamp = ZUBUtilities::NOW_MILLI();
  // Start-up already decided the launch's session.
  if (_postLaunchFocusTrueCount > 1) StartNewSessionIfAppropriate();
  Breadcrumb("49");
  ZUBAdHelper::Shared().HandleOnApplicationFocusTrue();
  if (auto* profile = Profile()) profile->HandleOnApplicationFocusTrue();
  Breadcrumb("50");
  analytics.SendEventOnce("cUsage0Seconds");
  analytics.SendEventOncePerVC("cFOVUsage0Seconds");
  analytics.SendEventOnce("cFirstOpen");
}

void ZUBLifecycle::HandleFocusLost() {
  auto& analytics = ZUBAnalytics::Shared();
  Breadcrumb("51");
  analytics.Data.seshTimeBank += _secSinceActive;
  analytics.Data.currentVersionActiveSecondsBank += _secSinceActive;
  _secSinceActive = 0;
  _updateOncePerSecond = -1;
  analytics.Data.latestFocusFalseTimestamp = ZUBUtilities::NOW_MILLI();
  if (auto* profile = Profile()) profile->HandleOnApplicationFocusFalse();
  Breadcrumb("52");
  ZUBAdHelper::Shared().HandleOnApplicationFocusFalse();
  Breadcrumb("53");
  ZUBAdalytics::Shared().HandleOnApplicationFocusFalse();
  Breadcrumb("54");
  ZUBLegal::Shared().HandleOnApplicationFocusFalse();
  Breadcrumb("55");
  ZUBRateAndReview::Shared().HandleOnApplicationFocusFalse();
  Breadcrumb("56");
  analytics.HandleOnApplicationFocusFalse();
  Breadcrumb("57");
  Breadcrumb("58");
  _coldLaunchSession = false;
  Breadcrumb("59");
}

void ZUBLifecycle::Update() {
  if (!_startedUp) return;
  TryFinishFirebaseSetup();
  if (!_hasFocus) return;
  _secSinceActive += FrameSeconds(Engine::Time::unscaledDeltaTime());
  // A long frame can cross several seconds: each one's step still runs once, in order.
  const int64_t whole = WholeSeconds(_secSinceActive);
  while (_updateOncePerSecond < whole) {
    _updateOncePerSecond += 1;
    OncePerSecondStep(_updateOncePerSecond);
  }
}

void ZUBLifecycle::OncePerSecondStep(int64_t second) {
  auto& analytics = ZUBAnalytics::Shared();
  const auto& data = analytics.Data;
  Breadcrumb("60");
  // The counts as they stood when this second was reached, so that consecutive steps see
  // consecutive counts even when one frame crossed several seconds.
  const int64_t e = WholeSeconds(data.lifetimeSeshTimeBank + data.seshTimeBank + second);
  // The first step after a focus gain or a launch sees a second an earlier step already saw.
  const bool newMark = e > 0 && e > _lastLifetimeSecond;
  if (newMark) _lastLifetimeSecond = e;
  if (newMark && e % kUsageIntervalSeconds == 0) SendUsageInterval();
  for (const UsageMilestone& milestone : kUsageMilestones) {
    if (e <= milestone.moreThanSeconds) break;
    analytics.SendEventOnce(milestone.event);
  }
  Breadcrumb("61");
  const int64_t v = WholeSeconds(data.currentVersionActiveSecondsBank + second);
  for (int64_t mark : kVersionUsageSeconds)
    if (v == mark) analytics.SendEventOncePerVC("cFOVUsage" + std::to_string(mark) + "Seconds");
  Breadcrumb("62");
  if (newMark && e % kStaleRefreshSeconds == 0) ZUBAdHelper::Shared().RefreshStaleFullsSkipCheck(false);
  Breadcrumb("63");
}

void ZUBLifecycle::SendUsageInterval() {
  auto& analytics = ZUBAnalytics::Shared();
  analytics.SendEvent("cUsageInterval10m");
  const int64_t f = ZUBUtilities::NOW_MILLI() - analytics.Data.installTimestamp;
  for (const UsageWindow& window : kUsageWindows)
    if (f >= window.fromMs && f <= window.toMs) {
      analytics.SendEvent(window.event);
      return;
    }
}

void ZUBLifecycle::StartActiveClock() {
  const auto& data = ZUBAnalytics::Shared().Data;
  _lastLifetimeSecond = WholeSeconds(data.lifetimeSeshTimeBank + data.seshTimeBank);
}

}  // namespace ZUB::Helpers
