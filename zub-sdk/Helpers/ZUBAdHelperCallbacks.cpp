// The mediation service's fullscreen events, and the retry of a failed load.
#include "engine/platform/Log.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdHelperInternal.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace ZUB::Helpers {

using namespace AdHelperDetail;
using Services::AdFormat;

// Carries the mediation service's fullscreen events into the helper, with one listener object per
// format so that a shared handler knows which kind of ad it serves. A load resets the unit's
// failure count and stamps its load time, while a failed load schedules a delayed retry through
// the normal fetch path. A display marks the show as running; a dismissal or display failure ends
// it through EndShow, and a dismissal also fetches the next ad. Display, dismissal and display
// failure first ask IsLateAnswer, so an event for a show that was already ended does not change
// the current state.
class ZUBAdHelper::FullscreenEvents final : public Services::FullscreenAdListener {
 public:
  FullscreenEvents(ZUBAdHelper& helper, AdFormat format) : _helper(helper), _format(format) {}
  void OnAdLoaded(const std::string& unit, const Services::AdInfo& info) override {
    _helper.OnFullLoaded(_format, unit, info);
  }
  void OnAdLoadFailed(const std::string& unit, const Services::AdError& error) override {
    _helper.OnFullLoadFailed(_format, unit, error);
  }
  void OnAdDisplayed(const std::string& unit, const Services::AdInfo& info) override {
    _helper.OnFullDisplayed(_format, unit, info);
  }
  void OnAdDisplayFailed(const std::string& unit, const Services::AdError& error,
                         const Services::AdInfo& info) override {
    _helper.OnFullDisplayFailed(_format, unit, error, info);
  }
  void OnAdClicked(const std::string& unit, const Services::AdInfo& info) override {
    _helper.OnFullClicked(_format, unit, info);
  }
  void OnAdHidden(const std::string& unit, const Services::AdInfo& info) override {
    _helper.OnFullHidden(_format, unit, info);
  }
  void OnAdRevenuePaid(const std::string& unit, const Services::AdInfo& info) override {
    _helper.ALOnRevenuePaid(unit, info);
  }
  void OnAdReceivedReward(const std::string& unit, const Services::AdReward& reward,
                          const Services::AdInfo& info) override {
    // Only the rewarded listener passes a reward on; one reported for an interstitial is dropped
    // here.
    if (_format == AdFormat::Rewarded) _helper.OnRewardReceived(unit, reward, info);
  }

 private:
  ZUBAdHelper& _helper;
  AdFormat _format;
};

void ZUBAdHelper::SubscribeHandlers(AdFormat format) {
  // Any format other than Interstitial lands in the rewarded slot, so callers must pass one of the
  // two fullscreen formats.
  std::unique_ptr<Services::FullscreenAdListener>& events =
      format == AdFormat::Interstitial ? _interstitialEvents : _rewardedEvents;
  // Each fetch calls this, but the listener is built once and then registered again. The helper
  // keeps ownership and the service gets a raw pointer, so the object must outlive its
  // registration.
  if (!events) events = std::make_unique<FullscreenEvents>(*this, format);
  Services::AdMediation().SetListener(format, events.get());
}

namespace {

bool IsInterstitial(AdFormat format) { return format == AdFormat::Interstitial; }

// The event name is joined straight to the format's prefix: an interstitial with "OnAdLoadedEvent"
// gives "AppLovin Interstitials - ALFullOnAdLoadedEvent for ALID: " and then the unit.
std::string EventLine(AdFormat format, const std::string& event, const std::string& unit) {
  return (IsInterstitial(format) ? "AppLovin Interstitials - ALFull" : "AppLovin Rewarded - ALRewarded") + event +
         " for ALID: " + unit;
}

const char* AdType(AdFormat format) { return IsInterstitial(format) ? "full" : "rewarded"; }

}  // namespace

void ZUBAdHelper::OnFullLoaded(AdFormat format, const std::string& unit, const Services::AdInfo& info) {
  FormatCrumb(format, 50);
  const std::string networkUnit = NetworkAdUnitIdFromMaxAdInfo(info);
  ZUB_LOGC(EventLine(format, "OnAdLoadedEvent", unit) + AdapterPart(info, networkUnit));
  std::erase(_loadsInFlight, unit);
  // Both maps are optionals, so they must exist before the dereferences that follow. The zeroed
  // count gives the unit its full set of retries again, and the time is what
  // RefreshStaleFullsSkipCheck measures age from.
  EnsureLoadMaps();
  (*_fullLoadFailCount)[unit] = 0;
  (*_fullLoadTimes)[unit] = ZUBUtilities::NOW_MILLI();
  if (IsInterstitial(format) && IsOnResumeUnit(unit)) {
    Crumb(51);
    // Stored before the check below, because AllowThisOnResumeToShow reads the network name from
    // it.
    _onResumeAdInfo = info;
    OnResumeJustLoadedCheckAndShow();
  }
  FormatCrumb(format, 52);
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("load", AdType(format));
  // For a network unit that IsCustomBlocker accepts, listeners hear nothing, yet the load time,
  // the analytics and the placement state are still written.
  if (!IsCustomBlocker(networkUnit)) delFullLoaded.Invoke(unit, ParamDict{});
  SetState(unit, "cState", std::string("load_success"));
  SetState(unit, "cNetworkAdUnitId", networkUnit);
  FormatCrumb(format, 53);
}

void ZUBAdHelper::OnFullLoadFailed(AdFormat format, const std::string& unit, const Services::AdError& error) {
  FormatCrumb(format, 54);
  ZUB_LOGC(EventLine(format, "OnAdLoadFailedEvent", unit) + ErrorPart(error));
  std::erase(_loadsInFlight, unit);
  EnsureLoadMaps();
  // With no load time the stale check passes over this unit, so it does not compete with the
  // retry.
  _fullLoadTimes->erase(unit);
  // A unit seen for the first time starts at 0 and is counted before the comparison. With a limit
  // of 3, failures 1, 2 and 3 each schedule a retry and failure 4 does not; a successful load sets
  // the count back to 0.
  if (++(*_fullLoadFailCount)[unit] <= MAX_LOAD_RETRIES) ScheduleRetry(unit);
  FormatCrumb(format, 55);
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("fail", AdType(format));
  SetState(unit, "cState", std::string("load_fail"));
  SetNotes(unit, error);
  ZUBAdalytics::Shared().SendAdStateFailEvent("cAdErrorLoad", unit, error.message);
  FormatCrumb(format, 56);
}

void ZUBAdHelper::OnFullDisplayed(AdFormat format, const std::string& unit, const Services::AdInfo& info) {
  FormatCrumb(format, 57);
  const std::string networkUnit = NetworkAdUnitIdFromMaxAdInfo(info);
  ZUB_LOGC(EventLine(format, "OnAdDisplayedEvent", unit) + AdapterPart(info, networkUnit));
  // _timedOutUnit is left alone here, because the dismissal or display failure of the same ad
  // clears it later.
  if (IsLateAnswer(format, unit)) {
    Engine::Log::Warning("[ZUBAdHelper] - " + unit + " displayed after its show was ended: ignored");
    return;
  }
  // One reading of the clock serves all the timestamps below, so they agree for the same
  // impression.
  const int64_t now = ZUBUtilities::NOW_MILLI();
  fullPresenting = true;
  _presentingUnit = unit;
  _presentingFormat = format;
  _presentingDisplayed = true;
  StartShowWatchdog(true);
  if (IsInterstitial(format)) {
    _lastNonRewardedFullImpTimestamp = now;
    const ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
    if (profile && profile->SUPPORTS_ONRESUME_FULL() && IsOnResumeUnit(unit)) {
      // AllowThisOnResumeToShow measures its minimum gap from this time, so only the app-open unit
      // may move it.
      _lastOnResumeImpTimestamp = now;
      ZUBAnalytics::Shared().SendEvent("cOnResumeShown");
    }
  }
  FormatCrumb(format, 58);
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("imp", AdType(format));
  ZUBAdalytics::Shared().Data.lastFullImpTimestamp = now;
  if (!IsCustomBlocker(networkUnit)) delFullShown.Invoke(unit, ParamDict{});
  FormatCrumb(format, 59);
  ImpressionBookkeeping(unit, format);
  FormatCrumb(format, 60);
}

void ZUBAdHelper::OnFullDisplayFailed(AdFormat format, const std::string& unit, const Services::AdError& error,
                                      const Services::AdInfo& info) {
  FormatCrumb(format, 61);
  ZUB_LOGC(EventLine(format, "OnAdDisplayFailedEvent", unit) + ErrorPart(error) +
           AdapterPart(info, NetworkAdUnitIdFromMaxAdInfo(info)));
  // A late failure only clears the mark. DisplayFailed is skipped, so EndShow does not run and no
  // second failure event goes out.
  if (IsLateAnswer(format, unit)) {
    _timedOutUnit.reset();
    return;
  }
  DisplayFailed(format, unit, error);
}

void ZUBAdHelper::DisplayFailed(AdFormat format, const std::string& unit, const Services::AdError& error) {
  SetNotes(unit, error);
  ZUBAdalytics::Shared().SendAdStateEvent("cAdFailedToShow", unit);
  SetState(unit, "cState", std::string("failed_to_show"));
  ZUBAdalytics::Shared().SendAdStateFailEvent("cAdErrorShow", unit, error.message);
  // The show is ended before listeners are called, so whatever they start does not run inside the
  // failed show.
  EndShow();
  delFullFailedToShow.Invoke(unit, ParamDict{});
  FormatCrumb(format, 62);
}

void ZUBAdHelper::OnFullClicked(AdFormat format, const std::string& unit, const Services::AdInfo& info) {
  FormatCrumb(format, 63);
  ZUB_LOGC(EventLine(format, "OnAdClickedEvent", unit) + AdapterPart(info, NetworkAdUnitIdFromMaxAdInfo(info)));
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("click", AdType(format));
  ZUBAdalytics::Shared().SendAdStateEvent("cAdClicked", unit);
  FormatCrumb(format, 64);
}

void ZUBAdHelper::OnFullHidden(AdFormat format, const std::string& unit, const Services::AdInfo& info) {
  FormatCrumb(format, 65);
  const std::string networkUnit = NetworkAdUnitIdFromMaxAdInfo(info);
  ZUB_LOGC(EventLine(format, "OnAdHiddenEvent", unit) + AdapterPart(info, networkUnit));
  // The ad covered the banner; its place may have changed meanwhile (a rotation, the window).
  UpdateBannerPosition();
  if (IsLateAnswer(format, unit)) {
    // Its ending was raised already; the unit still needs a fresh ad.
    _timedOutUnit.reset();
    Fetch(format, unit, "ad_dismissed");
    return;
  }
  // The order matters: the show is closed, then the next ad is requested, and only then do
  // listeners hear of the dismissal.
  EndShow();
  Fetch(format, unit, "ad_dismissed");
  // A rewarded caller waits for the dismissal even when the ad was a placeholder.
  if (!IsInterstitial(format) || !IsCustomBlocker(networkUnit)) delFullDismissed.Invoke(unit, ParamDict{});
  ZUBAdalytics::Shared().SendAdStateEvent("cAdClosed", unit);
  FormatCrumb(format, 66);
}

void ZUBAdHelper::OnRewardReceived(const std::string& unit, const Services::AdReward& reward,
                                   const Services::AdInfo& info) {
  const std::string networkUnit = NetworkAdUnitIdFromMaxAdInfo(info);
  ZUB_LOGC(EventLine(AdFormat::Rewarded, "DidReceiveReward", unit) + AdapterPart(info, networkUnit) +
           " Reward: " + std::to_string(reward.amount) + " " + reward.label);
  ZUBAdalytics::Shared().LogGeneralAdDataEvent("rew", "rewarded");
  // A placeholder pays no reward event, although the analytics above and the state below are
  // written for it too.
  if (!IsCustomBlocker(networkUnit))
    delFullRewardEarned.Invoke(unit, ParamDict{{"rewardKind", reward.label}, {"rewardAmount", int32_t{reward.amount}}});
  SetState(unit, "cState", std::string("rew"));
  SetState(unit, "cNetworkAdUnitId", networkUnit);
}

// --- retry after a failed load

void ZUBAdHelper::ScheduleRetry(const std::string& unit) { KeepRoutine(StartRoutine(RetryLoadAfterDelay(unit))); }

// The unit is taken by value because the routine outlives the call that started it; a reference
// could dangle after the wait.
Engine::Routine ZUBAdHelper::RetryLoadAfterDelay(std::string unit) {
  co_await Engine::WaitForSecondsRealtime(RETRY_DELAY_SECONDS);
  Crumb(26);
  // The format is not carried through the wait but looked up again in the profile. A unit missing
  // from the rewarded list is treated as an interstitial, and the fetch repeats its own gate
  // checks.
  if (Contains(RewardedUnits(), unit)) {
    ZUB_LOGC("AppLovin Rewarded - Attempting to reload rewarded for ALID: " + unit);
    FetchALRewarded(unit, "failed_to_load");
  } else {
    ZUB_LOGC("AppLovin Interstitials - Attempting to reload interstitial for ALID: " + unit);
    FetchALInterstitial(unit, "failed_to_load");
  }
}

}  // namespace ZUB::Helpers
