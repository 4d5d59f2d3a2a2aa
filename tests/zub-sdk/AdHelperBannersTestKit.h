#pragma once
// The ad helper with its ad services up, for the banner and MREC tests: the profile's banner
// unit "test-banner" (and MREC unit "test-mrec", both in the skeleton), every fullscreen unit
// loaded, the calls of the start-up forgotten, and the banner and MREC delegates recorded.
#include <string>
#include <vector>

#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/AdHelperTestKit.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"

namespace AdHelperTests {

inline const std::string kMRec = "test-mrec";

class AdViewFixture : public AdHelperFixture {
 protected:
  void SetUp() override {
    AdHelperFixture::SetUp();
    profile->skeleton.Set(kMRec, ParamDict{{"cMediatorPlacementId", kMRec}, {"cShortName", std::string("mrec")}});
    // Init again, so that the MREC has its placement state too.
    ZUBAdHelper::ResetProcessState();
    helper->Init();
    for (auto [name, event] : {std::pair{"bannerCreated", &ZUBAdHelper::delBannerCreated},
                               std::pair{"bannerLoaded", &ZUBAdHelper::delBannerLoaded},
                               std::pair{"mrecCreated", &ZUBAdHelper::delMRecCreated},
                               std::pair{"mrecLoaded", &ZUBAdHelper::delMRecLoaded}})
      (helper->*event).Subscribe([this, name](const std::string& unit, const ParamDict&) {
        delegates.events.emplace_back(name, unit);
      });
    StartAdsLoaded();
  }

  // The banner as the profile starts it once the ad services are up.
  void ProfileStart() {
    helper->RestartBanners(false);
    helper->EnableAutoRefresh();
  }

  // Ad-view calls of `call` for `format`, by unit.
  std::vector<std::string> ViewCalls(const std::string& call, AdFormat format = AdFormat::Banner) const {
    std::vector<std::string> units;
    for (const auto& entry : ads.mediation->Of(call))
      if (entry.format == format) units.push_back(entry.unit);
    return units;
  }
  size_t BannerRequests() const { return ViewCalls("CreateAdView").size(); }
  // The ad analytics' lifetime counter of `event` for banners.
  int BannerCounter(const std::string& event) const {
    const auto& data = ZUB::Helpers::ZUBAdalytics::Shared().Data.adLTGeneralData;
    const auto type = data.find("banner");
    if (type == data.end()) return 0;
    const auto found = type->second.find(event);
    return found == type->second.end() ? 0 : found->second;
  }
  int Sent(const std::string& name) const {
    const auto names = AnalyticsNames();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }

  void LoadBanner(const std::string& network = "AppLovin") {
    Mediation().ViewLoaded(AdFormat::Banner, kBanner,
                           TestDoubles::RecordingAdMediation::Info(AdFormat::Banner, kBanner, network, "banner-placement"));
  }
  void AdsMode(ZUB::Helpers::ZUBDebug::AdsMode mode) { ZUB::Saving::ZUBSave::SaveInt("zubAdsMode", static_cast<int>(mode)); }
  void FromIncentivisedSource() { ZUB::Saving::ZUBSave::SaveString("AF_Attr-mediaSource", "tapjoy_int"); }
  // Away for `awayMs` (the lifecycle stamps the loss), then back.
  void ReturnAfter(int64_t awayMs) {
    ZUB::Helpers::ZUBAnalytics::Shared().Data.latestFocusFalseTimestamp = now;
    helper->HandleOnApplicationFocusFalse();
    now += awayMs;
    helper->HandleOnApplicationFocusTrue();
  }
};

}  // namespace AdHelperTests
