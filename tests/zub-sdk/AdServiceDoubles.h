/*
 * Replaces two services behind their interfaces: commands from the code under test end up in
 * public containers, and the test reads those back. Events travel the other way: an event method
 * looks up the listener that was registered for the format and calls it synchronously, with
 * fullscreen ads and ad views kept in separate listener maps. Readiness is the state they share,
 * since Loaded, LoadFailed and Displayed change the `ready` set that IsAdReady reads. A bid
 * request stores its two callbacks until the test answers it by index. Install must run before the
 * `mediation` and `bidding` pointers are used, and Uninstall sets them back to null.
 */
#pragma once
// Recording doubles of the ad mediation and header-bidding services. They keep every call in
// order and answer nothing by themselves: the test raises each event by hand (Loaded,
// Displayed, ... below; a bid's answer with AnswerBid), so event order and timing are the
// test's. Install both with AdServiceDoubles::Install(); Uninstall() restores the silent ones.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "services/Ads/AdMediationService.h"
#include "services/Ads/HeaderBiddingService.h"

namespace TestDoubles {

using Services::AdFormat;

// Calls that go through Record share one list, so their relative order can be checked. User ids,
// consent and initialization have lists of their own, and their order against `calls` is not kept.
// Queries read plain public fields, which a test may also set directly.
class RecordingAdMediation final : public Services::AdMediationService {
 public:
  // Record fills this in braces by position, so a field that is added or moved here must be
  // matched there.
  struct Call {
    // "LoadAd", "ShowAd", "SetLocalExtraParameter", "SetTargetingKeywords", the ad-view calls
    // ("CreateAdView", "ShowAdView", "StartAdViewAutoRefresh", "SetExtraParameter", ...)
    std::string call;
    AdFormat format = AdFormat::Interstitial;
    // Empty for calls that concern no single unit, such as SetTargetingKeywords, SetExtraParameter
    // and SetAdViewListener.
    std::string unit;
    std::string name;   // the extra parameter's name; the show's placement
    std::string value;  // the extra parameter's value; the show's custom data
    Services::AdViewPosition position;  // CreateAdView, UpdateAdViewPosition
    Services::AdViewColor color;        // SetAdViewBackgroundColor
  };
  std::vector<Call> calls;
  // One list per SetTargetingKeywords call. The matching entry in `calls` carries no keywords, so
  // the text has to be checked here.
  std::vector<std::vector<std::string>> keywordsSet;
  // Format and unit together are the key. Being a set, it holds one entry even after two Loaded
  // events, and a single Displayed clears it.
  std::set<std::pair<AdFormat, std::string>> ready;
  // Not owned. A listener must outlive the events raised for its format or be replaced first; a
  // later SetListener for the same format takes the earlier one's place.
  std::map<AdFormat, Services::FullscreenAdListener*> listeners;
  bool initialized = false;

  // This setting and the SDK key below leave no trace, so a test cannot assert on them.
  void SetVerboseLogging(bool) override {}
  void SetSdkKey(const std::string&) override {}
  // The answer waits for FinishInitialization, as the real one comes in a later frame.
  void InitializeSdk(const std::vector<std::string>& adUnitIds, std::function<void()> onInitialized) override {
    // Two calls before FinishInitialization leave two unit lists here but one waiting callback,
    // the later one.
    initUnits.push_back(adUnitIds);
    pendingInit = std::move(onInitialized);
  }
  std::vector<std::vector<std::string>> initUnits;  // one list per InitializeSdk call
  std::vector<std::string> userIds;
  // The flag is set before the callback runs, so code inside it already sees IsInitialized()
  // return true. The callback is taken out of pendingInit first: a second FinishInitialization
  // does not repeat it, and an InitializeSdk made from inside it can store a new one. With nothing
  // waiting, just the flag changes.
  void FinishInitialization() {
    initialized = true;
    if (auto answer = std::exchange(pendingInit, nullptr)) answer();
  }
  // Empty while no InitializeSdk call waits for its answer.
  std::function<void()> pendingInit;
  bool IsInitialized() const override { return initialized; }
  void SetUserId(const std::string& id) override { userIds.push_back(id); }
  void SetHasUserConsent(bool consented) override { userConsents.push_back(consented); }
  std::vector<bool> userConsents;  // one per SetHasUserConsent, in order
  void SetDoNotSell(bool) override {}
  void SetTargetingKeywords(const std::vector<std::string>& keywords) override {
    keywordsSet.push_back(keywords);
    // The call has no format or unit, so Interstitial is a mere filler here and says nothing about
    // the request.
    Record("SetTargetingKeywords", AdFormat::Interstitial, "", "", "");
  }
  void SetLocalExtraParameter(AdFormat format, const std::string& unit, const std::string& name,
                              const std::string& value) override {
    Record("SetLocalExtraParameter", format, unit, name, value);
  }
  void SetListener(AdFormat format, Services::FullscreenAdListener* listener) override {
    // Not recorded in `calls`, unlike SetAdViewListener. A null listener is stored as it is, and
    // events for that format are then dropped.
    listeners[format] = listener;
  }
  void LoadAd(AdFormat format, const std::string& unit) override { Record("LoadAd", format, unit, "", ""); }
  bool IsAdReady(AdFormat format, const std::string& unit) const override { return ready.count({format, unit}) > 0; }
  void ShowAd(AdFormat format, const std::string& unit, const std::string& placement,
              const std::string& customData) override {
    Record("ShowAd", format, unit, placement, customData);
  }

  // --- ad views
  std::map<AdFormat, Services::AdViewListener*> viewListeners;
  bool tablet = false;
  void CreateAdView(AdFormat format, const std::string& unit, const Services::AdViewPosition& position) override {
    Record("CreateAdView", format, unit, "", "", position);
  }
  void DestroyAdView(AdFormat format, const std::string& unit) override { Record("DestroyAdView", format, unit); }
  void SetAdViewBackgroundColor(AdFormat format, const std::string& unit, Services::AdViewColor color) override {
    // The empty braces stand for the position, which has to be passed to reach the colour after
    // it.
    Record("SetAdViewBackgroundColor", format, unit, "", "", {}, color);
  }
  void ShowAdView(AdFormat format, const std::string& unit) override { Record("ShowAdView", format, unit); }
  void HideAdView(AdFormat format, const std::string& unit) override { Record("HideAdView", format, unit); }
  void UpdateAdViewPosition(AdFormat format, const std::string& unit, const Services::AdViewPosition& position) override {
    Record("UpdateAdViewPosition", format, unit, "", "", position);
  }
  void StartAdViewAutoRefresh(AdFormat format, const std::string& unit) override {
    Record("StartAdViewAutoRefresh", format, unit);
  }
  void StopAdViewAutoRefresh(AdFormat format, const std::string& unit) override {
    Record("StopAdViewAutoRefresh", format, unit);
  }
  void SetExtraParameter(const std::string& name, const std::string& value) override {
    // Banner is a filler, as the parameter belongs to no format or unit.
    Record("SetExtraParameter", AdFormat::Banner, "", name, value);
  }
  void SetAdViewExtraParameter(AdFormat format, const std::string& unit, const std::string& name,
                               const std::string& value) override {
    Record("SetAdViewExtraParameter", format, unit, name, value);
  }
  void SetAdViewListener(AdFormat format, Services::AdViewListener* listener) override {
    viewListeners[format] = listener;
    // Recorded so that a test can check where the registration falls among the other ad-view
    // calls.
    Record("SetAdViewListener", format, "");
  }
  bool IsTablet() const override { return tablet; }

  // --- what was asked
  std::vector<Call> Of(const std::string& call) const {
    // Copies are returned, so a result taken earlier stays valid and unchanged while more calls
    // are recorded.
    std::vector<Call> found;
    for (const Call& entry : calls)
      if (entry.call == call) found.push_back(entry);
    return found;
  }
  // The units of every `call`, in order.
  std::vector<std::string> UnitsOf(const std::string& call) const {
    std::vector<std::string> units;
    // Repeats are kept: LoadAd for units a, b and a gives {a, b, a}. A call without a unit
    // contributes an empty string.
    for (const Call& entry : Of(call)) units.push_back(entry.unit);
    return units;
  }

  // --- events, raised by the test
  static Services::AdInfo Info(AdFormat format, const std::string& unit, const std::string& network = "AppLovin",
                               const std::string& networkPlacement = "network-placement") {
    // Fields not set below keep the values an AdInfo starts with. A test that depends on others
    // builds its own and passes it to the event.
    Services::AdInfo info;
    info.adUnitIdentifier = unit;
    // AdInfo holds the format as a text label, not as the enum.
    info.format = Services::AdFormatLabel(format);
    info.networkName = network;
    info.networkPlacement = networkPlacement;
    info.revenuePrecision = "exact";
    return info;
  }
  void Loaded(AdFormat format, const std::string& unit, std::optional<Services::AdInfo> info = std::nullopt) {
    // Readiness comes before the callback, so a listener that calls IsAdReady or ShowAd from
    // OnAdLoaded finds the ad. It is set even when no listener is registered.
    ready.insert({format, unit});
    if (auto* listener = Listener(format)) listener->OnAdLoaded(unit, info ? *info : Info(format, unit));
  }
  void LoadFailed(AdFormat format, const std::string& unit, Services::AdError error = {"NO_FILL", "No fill"}) {
    // Dropped before the callback, so a listener that checks readiness while handling the failure
    // gets false.
    ready.erase({format, unit});
    if (auto* listener = Listener(format)) listener->OnAdLoadFailed(unit, error);
  }
  // A displayed ad is no longer ready, as with the real service.
  void Displayed(AdFormat format, const std::string& unit, std::optional<Services::AdInfo> info = std::nullopt) {
    ready.erase({format, unit});
    if (auto* listener = Listener(format)) listener->OnAdDisplayed(unit, info ? *info : Info(format, unit));
  }
  // Leaves `ready` alone: after Loaded and then DisplayFailed, IsAdReady still returns true. A
  // test that needs it false has to erase the entry or raise LoadFailed.
  void DisplayFailed(AdFormat format, const std::string& unit, Services::AdError error = {"SHOW_FAILED", "failed"}) {
    if (auto* listener = Listener(format)) listener->OnAdDisplayFailed(unit, error, Info(format, unit));
  }
  // No state ties this to an earlier Displayed, so a test can raise events in an unusual order, or
  // leave one out, to see how the listener copes.
  void Hidden(AdFormat format, const std::string& unit, std::optional<Services::AdInfo> info = std::nullopt) {
    if (auto* listener = Listener(format)) listener->OnAdHidden(unit, info ? *info : Info(format, unit));
  }
  void Clicked(AdFormat format, const std::string& unit) {
    if (auto* listener = Listener(format)) listener->OnAdClicked(unit, Info(format, unit));
  }
  // Takes no format because the event goes to the listener registered for AdFormat::Rewarded; a
  // reward for another format cannot be raised with it.
  void RewardReceived(const std::string& unit, Services::AdReward reward,
                      std::optional<Services::AdInfo> info = std::nullopt) {
    if (auto* listener = Listener(AdFormat::Rewarded))
      listener->OnAdReceivedReward(unit, reward, info ? *info : Info(AdFormat::Rewarded, unit));
  }
  void RevenuePaid(AdFormat format, const Services::AdInfo& info) {
    // The unit comes from the info itself, so adUnitIdentifier must be filled in. Info(format,
    // unit) does that.
    if (auto* listener = Listener(format)) listener->OnAdRevenuePaid(info.adUnitIdentifier, info);
  }

  // Ad-view events.
  void ViewLoaded(AdFormat format, const std::string& unit, std::optional<Services::AdInfo> info = std::nullopt) {
    // Ad views do not take part in `ready`, so IsAdReady gives the same answer before and after
    // this event.
    if (auto* listener = ViewListener(format)) listener->OnAdLoaded(unit, info ? *info : Info(format, unit));
  }
  void ViewLoadFailed(AdFormat format, const std::string& unit, Services::AdError error = {"NO_FILL", "No fill"}) {
    if (auto* listener = ViewListener(format)) listener->OnAdLoadFailed(unit, error);
  }
  void ViewClicked(AdFormat format, const std::string& unit) {
    if (auto* listener = ViewListener(format)) listener->OnAdClicked(unit, Info(format, unit));
  }
  void ViewRevenuePaid(AdFormat format, const Services::AdInfo& info) {
    if (auto* listener = ViewListener(format)) listener->OnAdRevenuePaid(info.adUnitIdentifier, info);
  }
  void ViewExpanded(AdFormat format, const std::string& unit) {
    if (auto* listener = ViewListener(format)) listener->OnAdExpanded(unit, Info(format, unit));
  }
  void ViewCollapsed(AdFormat format, const std::string& unit) {
    if (auto* listener = ViewListener(format)) listener->OnAdCollapsed(unit, Info(format, unit));
  }
  // Null means either that no listener was registered or that null was registered; the event
  // methods treat both as nobody to tell. The search uses find because operator[] would add an
  // entry and is not available in a const method.
  Services::AdViewListener* ViewListener(AdFormat format) const {
    const auto found = viewListeners.find(format);
    return found == viewListeners.end() ? nullptr : found->second;
  }

  // The same lookup for fullscreen formats. The two maps stay apart because their listener types
  // differ.
  Services::FullscreenAdListener* Listener(AdFormat format) const {
    const auto found = listeners.find(format);
    return found == listeners.end() ? nullptr : found->second;
  }

 private:
  // The defaults let a call pass just what it has. The values in the braces must stay in the order
  // of Call's fields, since several neighbours are strings and a swap would still compile.
  void Record(const std::string& call, AdFormat format, const std::string& unit, const std::string& name = "",
              const std::string& value = "", Services::AdViewPosition position = {}, Services::AdViewColor color = {}) {
    calls.push_back({call, format, unit, name, value, position, color});
  }
};

// Requests stay in the list after they are answered, so an index keeps meaning the same request
// for the whole test.
class RecordingHeaderBidding final : public Services::HeaderBiddingService {
 public:
  struct Request {
    std::string slotId;
    int width = 0;
    int height = 0;
    // Kept from the request so that the answer can come later, or not at all when a test wants a
    // bid that stays open.
    std::function<void(const Services::BidResponse&)> onSuccess;
    std::function<void(const Services::BidError&)> onFailure;
    bool banner = false;  // RequestBannerBid rather than RequestVideoBid
  };
  std::vector<Request> requests;

  std::vector<std::string> appIds;  // one per Initialize call
  // Holds the latest name alone; an earlier one is overwritten.
  std::string network;
  void Initialize(const std::string& appId) override { appIds.push_back(appId); }
  void SetMediationNetwork(const std::string& name) override { network = name; }
  void SetLogging(bool) override {}
  void SetTestMode(bool) override {}
  // True even before Initialize, so code that checks it goes straight on to its requests. Whether
  // Initialize was called shows in appIds.
  bool IsInitialized() const override { return true; }
  void RequestVideoBid(const std::string& slotId, int width, int height,
                       std::function<void(const Services::BidResponse&)> onSuccess,
                       std::function<void(const Services::BidError&)> onFailure) override {
    // The callbacks arrive by value and are moved into the entry. The last value marks a video
    // request, and RequestBannerBid passes true in its place.
    requests.push_back({slotId, width, height, std::move(onSuccess), std::move(onFailure), false});
  }
  void RequestBannerBid(const std::string& slotId, int width, int height,
                        std::function<void(const Services::BidResponse&)> onSuccess,
                        std::function<void(const Services::BidError&)> onFailure) override {
    requests.push_back({slotId, width, height, std::move(onSuccess), std::move(onFailure), true});
  }

  // The index counts video and banner requests together, from 0. After a video and then a banner
  // request, AnswerBid(1, ...) answers the banner. An index past the end throws std::out_of_range
  // instead of touching other memory.
  void AnswerBid(size_t index, const std::string& responseText) {
    requests.at(index).onSuccess(Services::BidResponse{requests.at(index).slotId, responseText});
  }
  // Works like AnswerBid but through the other callback. The error carries a code and a message
  // and no slot id.
  void FailBid(size_t index, const std::string& code, const std::string& message) {
    requests.at(index).onFailure(Services::BidError{code, message});
  }
};

// The pointers are a view for the test. Ownership goes to the services with the unique_ptr, so
// this struct must not delete them.
struct AdServiceDoubles {
  RecordingAdMediation* mediation = nullptr;
  RecordingHeaderBidding* bidding = nullptr;

  void Install() {
    auto ads = std::make_unique<RecordingAdMediation>();
    // Taken before the move below, which leaves `ads` empty.
    mediation = ads.get();
    Services::InstallAdMediation(std::move(ads));
    auto bids = std::make_unique<RecordingHeaderBidding>();
    bidding = bids.get();
    Services::InstallHeaderBidding(std::move(bids));
  }
  // Each service is reset if this object installed a double for it, so a call without Install, or
  // a second call in a row, does nothing. The pointers are cleared last because they are also the
  // test for what was installed.
  void Uninstall() {
    if (mediation) Services::InstallAdMediation(nullptr);
    if (bidding) Services::InstallHeaderBidding(nullptr);
    mediation = nullptr;
    bidding = nullptr;
  }
};

}  // namespace TestDoubles
