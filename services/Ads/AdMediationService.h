#pragma once
// The ad mediation service as the SDK's ad helper uses it: initialise with an SDK key and the
// app's ad unit ids (the answer comes later), user id, consent, do-not-sell, targeting
// keywords and local extra parameters; per fullscreen unit load, readiness and show; and the
// events of each format, delivered to one listener per format.
//
// Banners and medium rectangles (MRECs) are ad views: created at a place on the screen, they
// load at once, draw only while shown, and reload themselves while their automatic refresh
// runs; their events go to one AdViewListener per format.
//
// Every event reaches its listener on the main thread, in a later frame, never inside the
// call that caused it. A show that is answered at all is answered by displayed or display
// failed; a displayed ad ends with hidden (a rewarded one may report its reward before or
// after hidden, or never when it was closed early).
//
// One service is installed per process (InstallAdMediation); until one is, a service that
// never initialises and never loads answers, so callers never test for it. Main thread only.
// Depends on: nothing above the standard library.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Services {

enum class AdFormat { Interstitial, Rewarded, Banner, MRec };

// The format's label as the service reports it in AdInfo::format.
const char* AdFormatLabel(AdFormat format);  // "INTER", "REWARDED", "BANNER", "MREC"

// What the service tells about one loaded or shown ad.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string format;            // AdFormatLabel
  std::string networkName;       // the network that filled it ("AppLovin", "ZUBCustomAds", ...)
  std::string networkPlacement;  // that network's own placement id
  std::string placement;         // the placement name given to the show; "" otherwise
  double revenue = 0;            // US dollars; -1 when the network does not say
  std::string revenuePrecision;  // "exact", "publisher_defined", "estimated" or "undefined"
  std::string waterfallName;
  std::string waterfallTestName;
  std::string dspName;           // the demand source of a bidding network; "" otherwise
  bool operator==(const AdInfo&) const = default;

  // One line for logs: "[MaxAdInfo adUnitIdentifier: ..., format: ..., networkName: ..., ...]".
  std::string ToString() const;
};

struct AdError {
  std::string codeName;  // "NO_FILL", "NETWORK_ERROR", "FULLSCREEN_AD_ALREADY_SHOWING", ...
  std::string message;
  bool operator==(const AdError&) const = default;
};

struct AdReward {
  std::string label;
  int amount = 0;
  bool operator==(const AdReward&) const = default;
};

// The events of one fullscreen format. `unit` is the ad unit id the event is about.
class FullscreenAdListener {
 public:
  virtual ~FullscreenAdListener() = default;
  virtual void OnAdLoaded(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnAdLoadFailed(const std::string& unit, const AdError& error) = 0;
  virtual void OnAdDisplayed(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnAdDisplayFailed(const std::string& unit, const AdError& error, const AdInfo& info) = 0;
  virtual void OnAdClicked(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnAdHidden(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnAdRevenuePaid(const std::string& unit, const AdInfo& info) = 0;
  // Rewarded units only.
  virtual void OnAdReceivedReward(const std::string& unit, const AdReward& reward, const AdInfo& info) = 0;
};

// The events of one ad-view format (banners or MRECs). Expanded and collapsed frame a landing
// page the ad opened after a click.
class AdViewListener {
 public:
  virtual ~AdViewListener() = default;
  virtual void OnAdLoaded(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnAdLoadFailed(const std::string& unit, const AdError& error) = 0;
  virtual void OnAdClicked(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnAdRevenuePaid(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnAdExpanded(const std::string& unit, const AdInfo& info) = 0;
  virtual void OnAdCollapsed(const std::string& unit, const AdInfo& info) = 0;
};

// Where an ad view sits: centred at the top or the bottom of the safe area, or with its
// top-left corner at (x, y) density-independent pixels from the safe area's top-left.
enum class AdViewPlacement { TopCenter, BottomCenter, Custom };
struct AdViewPosition {
  AdViewPlacement placement = AdViewPlacement::BottomCenter;
  float x = 0, y = 0;  // Custom only
  bool operator==(const AdViewPosition&) const = default;
};

struct AdViewColor {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const AdViewColor&) const = default;
};

class AdMediationService {
 public:
  virtual ~AdMediationService() = default;

  virtual void SetVerboseLogging(bool enabled) = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  // Starts the service for these units (duplicates allowed). `onInitialized` runs once, on the
  // main thread in a later frame, when it is ready; never, if it never gets ready. A second
  // call is logged and ignored.
  virtual void InitializeSdk(const std::vector<std::string>& adUnitIds, std::function<void()> onInitialized) = 0;
  virtual bool IsInitialized() const = 0;

  virtual void SetUserId(const std::string& id) = 0;
  virtual void SetHasUserConsent(bool consented) = 0;
  virtual void SetDoNotSell(bool doNotSell) = 0;
  virtual void SetTargetingKeywords(const std::vector<std::string>& keywords) = 0;
  // The service's own debugger screen (ad units, networks, their state); services without one
  // ignore it.
  virtual void ShowMediationDebugger() {}
  // Attached to `unit` and sent with its next loads. A later value of the same name replaces it.
  virtual void SetLocalExtraParameter(AdFormat format, const std::string& unit, const std::string& name,
                                      const std::string& value) = 0;

  // Replaces the format's listener (nullptr: its events go nowhere).
  virtual void SetListener(AdFormat format, FullscreenAdListener* listener) = 0;
  // Starts loading `unit` unless it is loaded or loading. Before initialisation it is logged
  // and ignored.
  virtual void LoadAd(AdFormat format, const std::string& unit) = 0;
  virtual bool IsAdReady(AdFormat format, const std::string& unit) const = 0;
  // Shows the loaded ad of `unit`; a unit that is not ready answers display failed.
  virtual void ShowAd(AdFormat format, const std::string& unit, const std::string& placement,
                      const std::string& customData) = 0;

  // --- ad views (`format` Banner or MRec; other formats are logged and ignored). Services
  // without ad views ignore these and never call their listener.
  // Creates the unit's view at `position` (one per unit: an existing one is replaced), hidden,
  // and starts loading it. Before initialisation it is logged and ignored.
  virtual void CreateAdView(AdFormat /*format*/, const std::string& /*unit*/, const AdViewPosition& /*position*/) {}
  // Removes the view; its pending answers are dropped. Unknown units are ignored.
  virtual void DestroyAdView(AdFormat /*format*/, const std::string& /*unit*/) {}
  // The colour drawn over the view's whole width behind the creative (transparent by default).
  virtual void SetAdViewBackgroundColor(AdFormat /*format*/, const std::string& /*unit*/, AdViewColor /*color*/) {}
  virtual void ShowAdView(AdFormat /*format*/, const std::string& /*unit*/) {}
  virtual void HideAdView(AdFormat /*format*/, const std::string& /*unit*/) {}
  virtual void UpdateAdViewPosition(AdFormat /*format*/, const std::string& /*unit*/, const AdViewPosition& /*position*/) {}
  // While it runs the view loads a new ad every refresh interval (real time) while shown.
  virtual void StartAdViewAutoRefresh(AdFormat /*format*/, const std::string& /*unit*/) {}
  virtual void StopAdViewAutoRefresh(AdFormat /*format*/, const std::string& /*unit*/) {}
  // An extra parameter for the whole service, and one for a view.
  virtual void SetExtraParameter(const std::string& /*name*/, const std::string& /*value*/) {}
  virtual void SetAdViewExtraParameter(AdFormat /*format*/, const std::string& /*unit*/, const std::string& /*name*/,
                                       const std::string& /*value*/) {}
  // Replaces the ad-view format's listener (nullptr: its events go nowhere).
  virtual void SetAdViewListener(AdFormat /*format*/, AdViewListener* /*listener*/) {}
  // The service's own tablet test (it decides the banner's size).
  virtual bool IsTablet() const { return false; }
};

AdMediationService& AdMediation();
// Replaces the installed service (nullptr restores the silent one).
void InstallAdMediation(std::unique_ptr<AdMediationService> service);

}  // namespace Services
