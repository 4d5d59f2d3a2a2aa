// The game screen on every shape through the real program: at phone, tablet and landscape
// sizes, with notches and navigation bars, for both board sizes and after a window resize,
// every element of the game is drawn whole inside the safe area, clear of the band kept for
// the banner and of each other, with the board as large as the shape allows. Read from the
// dumped "layout" (screen rectangles in pixels, bottom-left origin).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameLoopFixture.h"
#include "ScreenBox.h"

namespace {

using nlohmann::json;

using AppTest::Inside;
using AppTest::Overlap;
using Box = AppTest::ScreenBox;

Box BoxOf(const json& rect) { return Box::Of(rect); }

// A minimum of 0 leaves that direction unchecked: the portrait rows bound only the board's width,
// the landscape row only its height. The insets are in pixels, and a null resizeTo keeps the
// launch window to the end.
struct ShapeCase {
  const char* name;
  const char* window;
  const char* board;  // "gs01" 8x8, "gs02" 9x9
  int insetTop = 0, insetBottom = 0;
  const char* resizeTo = nullptr;  // a window resized after the launch
  double minBoardWidth = 0;        // of the screen's width
  double minBoardHeight = 0;       // of the screen's height
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class LayoutProgram : public AppTest::GameLoopTest, public ::testing::WithParamInterface<ShapeCase> {
 protected:
  // The script sets the insets, top first, before any frame is run. The row Phone20by9Notched
  // gives "safe-area 110 60" and then "frames 3".
  json LaunchShape(const ShapeCase& c) {
    std::string script = "safe-area " + std::to_string(c.insetTop) + " " + std::to_string(c.insetBottom) + "\nframes 3\n";
    // The resize follows the first three frames, so the game already has a layout for the old
    // window; the further frames let the dumped layout be that of the new one.
    if (c.resizeTo) script += std::string("window ") + c.resizeTo + "\nframes 3\n";
    const std::string tags = std::string(",pd50,") + c.board + ",gm01,sv01,gf01,tu02,hs02,cc00,lc00,";
    return Launch(tags, script, AppTest::kQuickAds, {}, {"--window", c.window});
  }
};

TEST_P(LayoutProgram, EveryElementIsWholeInsideTheSafeAreaAndClearOfTheBannerAndEachOther) {
  const ShapeCase& c = GetParam();
  const json state = LaunchShape(c);
  // Ends the test here, since the lookups below need a parsed state object.
  ASSERT_TRUE(state.is_object()) << run.out << run.err;
  const json& layout = state["layout"];
  const Box screen{0, 0, layout["screen"][0].get<double>(), layout["screen"][1].get<double>()};
  const Box safe = BoxOf(layout["safeArea"]);
  const Box banner = BoxOf(layout["bannerArea"]);
  // With a bottom-left origin the bottom inset is the safe area's y itself, and the top inset is
  // the gap above it. On a 2400 pixel high screen with insets 110 and 60 the safe area must run
  // from 60 to 2290.
  EXPECT_NEAR(safe.y, c.insetBottom, 0.01);
  EXPECT_NEAR(screen.h - safe.top(), c.insetTop, 0.01);
  // Against a band without height the overlap checks below would prove little.
  EXPECT_GT(banner.h, 0) << "a band is kept for the banner";
  std::vector<std::pair<std::string, Box>> elements;
  // The board must stay first: elements[0] is taken for it further down.
  for (const char* name : {"board", "tray", "score", "bestScore", "level"}) {
    const json& rect = layout["elements"][name];
    ASSERT_TRUE(rect.is_array()) << name << " is drawn";
    elements.emplace_back(name, BoxOf(rect));
  }
  for (const auto& [name, box] : elements) {
    // Not covered by the next check alone: the safe area's left and right edges are compared with
    // nothing above, so the screen is the bound that holds at the sides.
    EXPECT_TRUE(Inside(box, screen)) << name << " " << layout["elements"][name] << " leaves the screen";
    EXPECT_TRUE(Inside(box, safe)) << name << " " << layout["elements"][name] << " leaves the safe area " << layout["safeArea"];
    EXPECT_FALSE(Overlap(box, banner)) << name << " " << layout["elements"][name] << " covers the banner's band "
                                       << layout["bannerArea"];
  }
  // Starting j after i compares each pair once, ten pairs for the five elements.
  for (size_t i = 0; i < elements.size(); ++i)
    for (size_t j = i + 1; j < elements.size(); ++j)
      EXPECT_FALSE(Overlap(elements[i].second, elements[j].second)) << elements[i].first << " overlaps " << elements[j].first;
  const Box board = elements[0].second;
  // The screen size comes from the dump, so a resized row is measured against its final window:
  // ResizedNarrow needs 0.9 of 700, that is 630 pixels, not 972 of the 1080 at launch.
  EXPECT_GE(board.w / screen.w, c.minBoardWidth) << "the board is " << board.w << " of " << screen.w << " pixels wide";
  EXPECT_GE(board.h / screen.h, c.minBoardHeight) << "the board is " << board.h << " of " << screen.h << " pixels high";
  // The board's middle may be off by one percent of the width, 10.8 pixels on a 1080 pixel screen.
  EXPECT_NEAR(board.x + board.w / 2, screen.w / 2, screen.w * 0.01) << "the board is centred";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LayoutProgram,
    ::testing::Values(ShapeCase{"Phone20by9", "1080x2400", "gs02", 0, 0, nullptr, 0.9, 0},
                      ShapeCase{"Phone20by9Notched", "1080x2400", "gs02", 110, 60, nullptr, 0.9, 0},
                      ShapeCase{"Phone20by9Board8", "1080x2400", "gs01", 110, 60, nullptr, 0.9, 0},
                      ShapeCase{"Phone9by21", "1080x2520", "gs02", 120, 0, nullptr, 0.9, 0},
                      ShapeCase{"Phone16by9", "1080x1920", "gs02", 0, 0, nullptr, 0.85, 0},
                      ShapeCase{"Phone16by9Board8", "1080x1920", "gs01", 0, 0, nullptr, 0.8, 0},
                      ShapeCase{"Tablet3by4", "1536x2048", "gs02", 0, 0, nullptr, 0.6, 0},
                      ShapeCase{"Tablet3by4Board8", "1536x2048", "gs01", 40, 30, nullptr, 0.6, 0},
                      ShapeCase{"Landscape", "1600x900", "gs02", 0, 0, nullptr, 0, 0.45},
                      ShapeCase{"ResizedNarrow", "1080x1920", "gs02", 0, 0, "700x1600", 0.9, 0},
                      ShapeCase{"ResizedToTablet", "1080x2400", "gs01", 0, 0, "1536x2048", 0.6, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The test below compares two launches and takes no row of the table, so its fixture has no
// parameter.
class BoardSizes : public AppTest::GameLoopTest {};

TEST_F(BoardSizes, TheSmallBoardsCellsAreLargerThanTheLargeBoardsOnTheSameScreen) {
  auto cell = [&](const char* board) {
    // The lambda runs twice in one test, so each launch gets its own data before it starts.
    FreshData();
    const json state = Launch(std::string(",pd50,") + board + ",gm01,sv01,gf01,tu02,hs02,cc00,lc00,", "frames 3",
                              AppTest::kQuickAds, {}, {"--window", "1080x2400"});
    const Box rect = BoxOf(state["layout"]["elements"]["board"]);
    // The divisor is the column count the program itself reports, so a wrong board tag shows up in
    // the cell size.
    return rect.w / state["board"]["width"].get<double>();
  };
  const double cell8 = cell("gs01");
  const double cell9 = cell("gs02");
  // Boards of equal width give a ratio of 9/8, or 1.125. At 1000 pixels the cells are 125 and
  // 111.1 wide and the bound is 120, which leaves some room for margins that differ between the
  // boards.
  EXPECT_GT(cell8, cell9 * 1.08) << "an 8x8 board fills the width with larger cells (" << cell8 << " vs " << cell9 << " px)";
}

}  // namespace
