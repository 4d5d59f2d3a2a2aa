// The scenario runner's ad commands and the tally of what the ad helper reported.
#include <cstdio>

#include "app/LayoutProbe.h"
#include "app/ScenarioRunner.h"
#include "services/Ads/AdScreen.h"
#include "services/Ads/LocalAdMediation.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace App {

using ZUB::Helpers::ParamDict;
using ZUB::Helpers::ZUBAdHelper;

namespace {

// The local network's view of the profile's banner unit; nothing when another network serves
// or the profile has no banner.
struct BannerView {
  const Services::LocalAdMediation* network = nullptr;
  std::string unit;
};

// Looks up the network and the profile afresh on each call, because the view holds a plain pointer
// to the network. Callers use the view at once and do not keep it.
std::optional<BannerView> LocalBanner() {
  const auto* network = dynamic_cast<const Services::LocalAdMediation*>(&Services::AdMediation());
  const ZUB::Helpers::ZUBUniquesBridge* profile = ZUB::Helpers::ZUBUniquesBridge::Shared();
  if (!network || !profile) return std::nullopt;
  const auto unit = profile->APPLOVIN_BANNER_ID();
  if (!unit || unit->empty()) return std::nullopt;
  return BannerView{network, *unit};
}

}  // namespace

// Gives the strip's rectangle, not the creative's. BannerShowing and TapBanner go by
// ViewScreenRect instead, so a strip alone does not count as a showing banner.
std::optional<Engine::Rect> ScenarioRunner::BannerStrip() {
  const auto banner = LocalBanner();
  return banner ? banner->network->StripScreenRect(Services::AdFormat::Banner, banner->unit) : std::nullopt;
}

bool ScenarioRunner::BannerShowing() {
  const auto banner = LocalBanner();
  return banner && banner->network->ViewScreenRect(Services::AdFormat::Banner, banner->unit).has_value();
}

// Presses the centre of the creative, in screen coordinates. The note is written only on failure.
bool ScenarioRunner::TapBanner(std::string& note) {
  const auto banner = LocalBanner();
  const auto rect = banner ? banner->network->ViewScreenRect(Services::AdFormat::Banner, banner->unit) : std::nullopt;
  if (!rect) {
    note = "no banner shows";
    return false;
  }
  PressScreen(rect->center());
  Release();
  return true;
}

// Returns JSON null when there is no local banner or the network holds no view state for its unit,
// so the dump keeps its "banner" key either way.
nlohmann::ordered_json ScenarioRunner::BannerState() {
  const auto banner = LocalBanner();
  const auto view = banner ? banner->network->ViewState(Services::AdFormat::Banner, banner->unit) : std::nullopt;
  if (!view) return nullptr;
  nlohmann::ordered_json out;
  out["unit"] = banner->unit;
  out["shown"] = view->shown;
  out["loaded"] = view->loaded;
  out["loads"] = view->loads;
  out["network"] = view->info.networkName;
  out["autoRefresh"] = view->autoRefresh;
  out["strip"] = ScreenRectJson(banner->network->StripScreenRect(Services::AdFormat::Banner, banner->unit));
  out["creative"] = ScreenRectJson(banner->network->ViewScreenRect(Services::AdFormat::Banner, banner->unit));
  return out;
}

// The handlers capture this runner, so StopWatchingAds has to run before the runner is destroyed.
void ScenarioRunner::WatchAds() {
  auto& helper = ZUBAdHelper::Shared();
  // Tokens go in by position: 0 shown, 1 reward earned, 2 dismissed, 3 failed to show.
  // StopWatchingAds relies on the same positions, so a new event needs a larger array and a
  // matching line there.
  uint64_t* token = _adSubscriptions;
  *token++ = helper.delFullShown.Subscribe([this](const std::string&, const ParamDict&) { ++_ads.shown; });
  *token++ = helper.delFullRewardEarned.Subscribe([this](const std::string&, const ParamDict&) { ++_ads.rewards; });
  *token++ = helper.delFullDismissed.Subscribe([this](const std::string&, const ParamDict&) { ++_ads.dismissed; });
  *token = helper.delFullFailedToShow.Subscribe([this](const std::string&, const ParamDict&) { ++_ads.failedToShow; });
}

void ScenarioRunner::StopWatchingAds() {
  // The runner goes before the scene and its helper; an ad ending in the scene's teardown
  // would otherwise count into a runner that is gone.
  if (!ZUBAdHelper::HasShared()) return;
  auto& helper = ZUBAdHelper::Shared();
  // Each index must match the slot WatchAds filled for that event; a token handed to a different
  // event would not remove the handler it stands for.
  helper.delFullShown.Unsubscribe(_adSubscriptions[0]);
  helper.delFullRewardEarned.Unsubscribe(_adSubscriptions[1]);
  helper.delFullDismissed.Unsubscribe(_adSubscriptions[2]);
  helper.delFullFailedToShow.Unsubscribe(_adSubscriptions[3]);
}

// The result is only ShowFull's answer to the request. What then becomes of the ad reaches the
// tally through the handlers set up in WatchAds.
bool ScenarioRunner::ShowAd(const std::string& key) {
  const bool asked = ZUBAdHelper::Shared().ShowFull(Specials::Get(key), true);
  if (!asked) std::fprintf(stderr, "blockpuzzle: ad %s: nothing to show (not loaded, unknown or ads not started)\n", key.c_str());
  return asked;
}

bool ScenarioRunner::TapAd(bool close, std::string& note) {
  const Services::AdScreen* screen = Services::AdScreen::Visible();
  if (!screen) {
    note = "no ad screen shows";
    return false;
  }
  // Either target can be absent for part of an ad's run, for instance before closing is allowed,
  // so a failed tap may succeed on a later frame. The points are in world space, hence Press here
  // where TapBanner uses PressScreen.
  const auto target = close ? screen->CloseButtonWorld() : screen->ClickTargetWorld();
  if (!target) {
    note = close ? "the ad cannot be closed yet" : "the ad has no click target now";
    return false;
  }
  Press(*target);
  Release();
  return true;
}

nlohmann::ordered_json ScenarioRunner::AdsState() const {
  nlohmann::ordered_json ads;
  ads["shown"] = _ads.shown;
  ads["rewards"] = _ads.rewards;
  ads["dismissed"] = _ads.dismissed;
  ads["failedToShow"] = _ads.failedToShow;
  // HasShared is tested first, so without a helper this reads false and Shared is not called.
  ads["fullPresenting"] = ZUBAdHelper::HasShared() && ZUBAdHelper::Shared().fullPresenting;
  ads["screen"] = Services::AdScreen::Showing();
  ads["banner"] = BannerState();
  return ads;
}

}  // namespace App
