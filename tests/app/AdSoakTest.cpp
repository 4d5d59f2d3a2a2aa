// A soak of fullscreen ads in the whole game scene: thousands of shows against an ad network
// that fills at random, fails to show at random and sometimes never answers. Every show must end
// exactly once, and nothing may pile up: no helper routine, no ad screen, no scene object, no
// show left open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "app/GameScene.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "game/Grid/GridCalculations.h"
#include "services/Ads/AdScreen.h"
#include "services/Local/LocalServices.h"
#include "support/TempDir.h"
#include "UsDevice.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {

using ZUB::Helpers::ParamDict;
using ZUB::Helpers::ZUBAdHelper;

// Quick ads that close themselves; the rewarded unit fills 70 % of the time and fails 10 % of
// its shows, and its first shows include three the network never answers; the new-game unit
// never reports its display.
constexpr const char* kSoakAds = R"({"seed": 11, "initDelaySeconds": 0.05,
  "defaults": {"loadLatencySeconds": [0.02, 0.08], "countdownSeconds": 0.03, "closeableAfterSeconds": 0,
               "autoCloseSeconds": 0.05, "fillRate": 0.8, "displayFailure": 0.05},
  "units": {
    "bp-and-rewarded-continue": {"fillRate": 0.7, "displayFailure": 0.1,
                                 "shows": ["ok", "never_answer", "ok", "fail", "never_answer", "ok", "never_answer"]},
    "bp-and-interstitial-newgame": {"silent": ["displayed"]}}})";

int SoakShows() {
  const char* text = std::getenv("BLOCKPUZZLE_AD_SOAK_SHOWS");
  const int shows = text ? std::atoi(text) : 0;
  return shows > 0 ? shows : 10'000;
}

size_t ObjectCount(const Engine::Scene& scene) {
  size_t count = 0;
  scene.ForEachObject([&count](Engine::GameObject&) { ++count; });
  return count;
}

class AdSoak : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Log::SetSink([](Engine::Log::Level, const std::string&) {});
    Engine::Time::Reset();
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
    Engine::AppInfo::SetDataDir(dir.path());
    Engine::Preferences::Open(dir.path().string());
    Services::LocalServicesSettings settings;
    std::string error;
    auto ads = Services::AdBehaviour::FromText(kSoakAds, error);
    ASSERT_TRUE(ads) << error;
    settings.ads = std::move(*ads);
    Services::InstallLocalServices(dir.path(), std::move(settings));
    ZUB::Helpers::ZUBAnalytics::ResetProcessState();
    ZUB::Helpers::ZUBAdalytics::ResetProcessState();
    ZUBAdHelper::ResetProcessState();
    game = App::BuildGameScene(*scene, std::string(",gs02,"));
    // Interstitials load for every player in this run.
    ZUB::Saving::ZUBSave::SaveInt("zubAdsMode", 2);
    scene->SendApplicationFocus(true);
  }
  void TearDown() override {
    scene.reset();
    Services::ShutdownLocalServices();
    ZUB::Helpers::ZUBAnalytics::ResetProcessState();
    ZUB::Helpers::ZUBAdalytics::ResetProcessState();
    ZUBAdHelper::ResetProcessState();
    GridCalculations::SetDisplaySettings(nullptr);
    Engine::Preferences::Close();
    Engine::Log::SetSink(nullptr);
    Engine::Time::Reset();
  }
  void Frame() { scene->Step(1.0f / 60); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  AppTest::UsDevice device;
  TestSupport::TempDir dir;
  std::unique_ptr<Engine::Scene> scene = std::make_unique<Engine::Scene>();
  App::GameScene game;
};

TEST_F(AdSoak, ThousandsOfShowsEachEndOnceAndLeaveNothingBehind) {
  auto& helper = ZUBAdHelper::Shared();
  int shown = 0, endings = 0;
  helper.delFullShown.Subscribe([&](const std::string&, const ParamDict&) { ++shown; });
  helper.delFullDismissed.Subscribe([&](const std::string&, const ParamDict&) { ++endings; });
  helper.delFullFailedToShow.Subscribe([&](const std::string&, const ParamDict&) { ++endings; });
  Frames(30);  // the ad service answers and the prefetch loads
  const size_t objectsAtRest = ObjectCount(*scene);

  const std::optional<std::string> units[] = {Specials::Get("APPLOVIN_REWARDED_CNTU"),
                                              Specials::Get("APPLOVIN_INTERSTITIAL_GAMEWON"),
                                              Specials::Get("APPLOVIN_INTERSTITIAL_NEWGAME")};
  std::mt19937 pick(3);  // the test's own: the game's generator is not disturbed
  const int wanted = SoakShows();
  int asked = 0;
  // A bound, not a wait: a stuck show would run the loop out.
  for (long frame = 0; asked < wanted && frame < 400L * wanted; ++frame) {
    Frame();
    if (helper.fullPresenting) continue;
    // The new-game unit, whose display is never reported, only now and then: each costs the
    // watchdog's wait.
    const unsigned roll = pick() % 1000;
    const auto& unit = roll < 2 ? units[2] : roll < 700 ? units[0] : units[1];
    if (helper.ShowFull(unit, true)) ++asked;
  }
  ASSERT_EQ(asked, wanted) << "shows stopped being possible";
  Frames(60 * 60);  // a minute: retries, impression follow-ups and watchdogs run out

  EXPECT_EQ(endings, asked) << "every show ends exactly once (dismissed or failed)";
  EXPECT_GT(shown, asked / 2);
  EXPECT_FALSE(helper.fullPresenting);
  EXPECT_FALSE(Services::AdScreen::Showing());
  EXPECT_EQ(helper.RunningRoutineCount(), 0u);
  EXPECT_EQ(ObjectCount(*scene), objectsAtRest) << "every ad screen's object is gone";
}

}  // namespace
