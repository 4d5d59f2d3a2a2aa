// The banner through the real program: none while the ad gate is closed (a new player), the
// local network's strip at the safe area's bottom once it is open, inside the band the layout
// keeps for it and clear of every element, and a tap on it counted as a banner click. Read from the dumped state and "blockpuzzle events --json".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameLoopFixture.h"
#include "ScreenBox.h"

namespace {

using nlohmann::json;

constexpr const char* kBannerUnit = "bp-and-banner";
const std::string kTags = ",pd50,gs02,gm01,sv01,gf01,tu02,hs02,cc00,lc00,";

using AppTest::Overlap;
using Box = AppTest::ScreenBox;

class BannerProgram : public AppTest::GameLoopTest {};

TEST_F(BannerProgram, ANewPlayerWhoseAdGateIsClosedGetsNoBannerRequest) {
  const json state = Launch(kTags, "frames 240", AppTest::kQuickAds);
  ASSERT_TRUE(state.is_object()) << run.err;
  EXPECT_TRUE(state["ads"]["banner"].is_null()) << state["ads"];
  EXPECT_TRUE(state["layout"]["banner"].is_null());
  EXPECT_EQ(Count(AdRecords(kBannerUnit), "view_create"), 0);
}

struct ShapeCase {
  const char* window;
  int insetBottom;
  double heightPixels;  // 50 dp on a phone, 90 on a tablet, at 2 pixels a dp
};

class BannerPlacement : public BannerProgram, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(BannerPlacement, OnceTheGateIsOpenTheStripSitsInItsBandClearOfTheGame) {
  const ShapeCase& c = GetParam();
  ImportGamesWon(5);
  const json state = Launch(kTags, "safe-area 0 " + std::to_string(c.insetBottom) + "\nwait banner 10\nframes 5",
                            AppTest::kQuickAds, {}, {"--window", c.window});
  ASSERT_TRUE(state.is_object()) << run.err;
  const json& banner = state["ads"]["banner"];
  ASSERT_TRUE(banner.is_object()) << state["ads"];
  EXPECT_TRUE(banner["shown"]);
  EXPECT_TRUE(banner["loaded"]);
  const json& layout = state["layout"];
  ASSERT_TRUE(layout["banner"].is_array()) << layout;
  const Box strip = Box::Of(layout["banner"]), band = Box::Of(layout["bannerArea"]), creative = Box::Of(banner["creative"]);
  EXPECT_DOUBLE_EQ(strip.y, c.insetBottom) << "on the safe area's bottom";
  EXPECT_DOUBLE_EQ(strip.h, c.heightPixels);
  EXPECT_DOUBLE_EQ(band.h, strip.h) << "the layout keeps exactly the banner's height";
  EXPECT_GE(creative.x, 0);
  EXPECT_LE(creative.x + creative.w, strip.w);
  for (const auto& [name, rect] : layout["elements"].items())
    EXPECT_FALSE(Overlap(Box::Of(rect), strip)) << name << " " << rect << " under the banner " << layout["banner"];
}

INSTANTIATE_TEST_SUITE_P(Shapes, BannerPlacement,
                         ::testing::Values(ShapeCase{"1080x1920", 0, 100}, ShapeCase{"1080x2400", 48, 100},
                                           ShapeCase{"1536x2048", 0, 180}, ShapeCase{"1600x900", 0, 100}));

TEST_F(BannerProgram, ATapOnTheBannerIsItsClick) {
  ImportGamesWon(5);
  const json state = Launch(kTags, "wait banner 10\nframes 5\nbanner click\nframes 60", AppTest::kQuickAds);
  ASSERT_TRUE(state.is_object()) << run.err;
  const std::vector<std::string> records = AdRecords(kBannerUnit);
  EXPECT_EQ(Count(records, "clicked"), 1) << testing::PrintToString(records);
  EXPECT_EQ(Count(records, "expanded"), 1);
  EXPECT_EQ(Count(records, "collapsed"), 1);
  EXPECT_EQ(Named("cAdBannerClickedFirst").size(), 1u);
}

TEST_F(BannerProgram, BannerClickWithoutABannerStopsTheScript) {
  ShareAssetCache();
  const AppTest::ProgramRun r = AppTest::Run(Scratch(), {"--data-dir", Data(), "--tags", kTags, "--ads", dir.write("ads.json", AppTest::kQuickAds),
                                                         "--script", dir.write("s.txt", "frames 5\nbanner click\n")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2: no banner shows"), std::string::npos) << r.err;
}

}  // namespace
