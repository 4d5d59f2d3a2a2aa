// Cell, flat-index and world-position conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Grid/GridCalculations.h"
#include "game/Grid/JsonAsset.h"
#include "game/Pieces/BlockPieceData.h"
#include "support/LogLines.h"

using BlockPuzzle::Grid::GridDisplaySettings;
using Engine::Vector2;
using Engine::Vector2Int;

namespace {

// Pins the arithmetic that turns world positions into cells, cells into positions and flat indices
// into cells, then the reading of board settings from JSON. Conversions called without a size or
// settings argument read the settings object registered with GridCalculations, so the fixture's
// tests call Use() before converting. That object is a member of the fixture, and the destructor
// withdraws the pointer before the member dies. The later tests on reading settings need no
// fixture, as they check only the returned object.
class GridCalculationsTest : public ::testing::Test {
 protected:
  void Use(int size, float blockSize = 1, Vector2 center = {}) {
    settings.width = settings.height = size;
    settings.blockSize = blockSize;
    settings.center = center;
    GridCalculations::SetDisplaySettings(&settings);
  }
  ~GridCalculationsTest() override { GridCalculations::SetDisplaySettings(nullptr); }
  GridDisplaySettings settings;
};

}  // namespace

// The cell is position / blockSize + (size - 1) / 2, rounded with ties going to the even number.
// On 8x8 the offset is 3.5, so -1 gives 2.5 -> 2 while 1 gives 4.5 -> 4. Results are not clamped:
// 5 gives 8.5 -> 8, one past the last cell.
TEST_F(GridCalculationsTest, IndexAtPositionRoundsHalvesToEven) {
  Use(8);
  struct Case {
    float x;
    int cell;
  };
  // On 8x8 the centre lies between cells 3 and 4.
  for (Case c : {Case{0.0f, 4}, Case{-1.0f, 2}, Case{1.0f, 4}, Case{-2.0f, 2}, Case{0.49f, 4}, Case{-0.51f, 3},
                 Case{-3.5f, 0}, Case{3.5f, 7}, Case{-4.0f, -0}, Case{5.0f, 8}, Case{-5.0f, -2}}) {
    EXPECT_EQ(GridCalculations::IndexAtPosition({c.x, c.x}), (Vector2Int{c.cell, c.cell})) << c.x;
  }
  Use(9, 0.5f);
  EXPECT_EQ(GridCalculations::IndexAtPosition({0, 0}), (Vector2Int{4, 4}));
  EXPECT_EQ(GridCalculations::IndexAtPosition({0.25f, -0.25f}), (Vector2Int{4, 4}));  // 4.5 -> 4, 3.5 -> 4
  // Division by the block size comes before the offset: -2 / 0.5 + 4 = 0 and 2 / 0.5 + 4 = 8.
  EXPECT_EQ(GridCalculations::IndexAtPosition({-2.0f, 2.0f}), (Vector2Int{0, 8}));
}

TEST_F(GridCalculationsTest, FarPositionsGiveCellsOffTheBoardWhoseFootprintStaysInRange) {
  Use(9);
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float x, y;
  };
  // As a float, 2147483647 rounds up to 2147483648, one more than an int can hold. Converting such
  // a value, an infinity or NaN straight to int is undefined.
  const Case cases[] = {
      {"int limits", 2147483647.0f, -2147483648.0f}, {"float limits", 3.0e38f, -3.0e38f},
      {"infinities", inf, -inf},                     {"not a number", std::nanf(""), 12.0f},
  };
  for (const Case& c : cases) {
    const Vector2Int cell = GridCalculations::IndexAtPosition({c.x, c.y});
    // Each coordinate must be off the board by itself, including the ordinary 12 beside the NaN,
    // which becomes 12 + 4 = 16.
    for (int v : {cell.x, cell.y}) {
      EXPECT_TRUE(v < 0 || v >= 9) << c.what << ": " << v << " lies on the board";
      // A bar's footprint reaches two cells beyond the centre each way.
      EXPECT_GT(v, std::numeric_limits<int>::min() + 2) << c.what;
      EXPECT_LT(v, std::numeric_limits<int>::max() - 2) << c.what;
    }
    for (Vector2Int f : BlockPieceData("010010010////").GetAllOverlappingIndices(cell))
      EXPECT_FALSE(f.x >= 0 && f.x < 9 && f.y >= 0 && f.y < 9) << c.what;
  }
}

// The two directions are not symmetric: PositionAt adds the centre, IndexAtPosition does not
// subtract it. A caller has to subtract it first, or (10, 10) would come back as cell (14, 14)
// instead of (4, 4).
TEST_F(GridCalculationsTest, IndexAtPositionIgnoresTheCentre) {
  Use(9, 1, {10, 10});
  EXPECT_EQ(GridCalculations::IndexAtPosition({0, 0}), (Vector2Int{4, 4}));
  EXPECT_EQ(GridCalculations::PositionAt(4, 4), (Vector2{10, 10}));
}

TEST_F(GridCalculationsTest, PositionAtCentresTheBoard) {
  Use(8, 0.5f, {1, -2});
  // The first cell lies 3.5 blocks of 0.5 from the centre, hence 1.75.
  EXPECT_EQ(GridCalculations::PositionAt(0, 0), (Vector2{1 - 1.75f, -2 - 1.75f}));
  EXPECT_EQ(GridCalculations::PositionAt(7, 3), (Vector2{1 + 1.75f, -2 - 0.25f}));
  // With explicit sizes the result is relative to the board's middle and the configured centre is
  // left out: (1 - 1) * 2 = 0 and (2 - 1) * 2 = 2.
  EXPECT_EQ(GridCalculations::PositionAt(1, 2, 3, 3, 2.0f), (Vector2{0, 2}));
  EXPECT_EQ(GridCalculations::PositionAt(0, 0, 8, 8, 1.0f), (Vector2{-3.5f, -3.5f}));
  // Every cell centre converts back to its cell.
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      EXPECT_EQ(GridCalculations::IndexAtPosition(GridCalculations::PositionAt(x, y, 8, 8, 0.5f)), (Vector2Int{x, y}));
}

TEST_F(GridCalculationsTest, FlatIndexConventions) {
  Use(9);
  EXPECT_EQ(GridCalculations::IndexToVector2Index(10), (Vector2Int{1, 1}));
  // Index 11 tells the orders apart, 11 / 9 = 1 being x and 11 % 9 = 2 being y. Indices 10 and 80
  // lie on the diagonal and read the same either way.
  EXPECT_EQ(GridCalculations::IndexToVector2Index(11), (Vector2Int{1, 2}));  // column-major
  EXPECT_EQ(GridCalculations::IndexToVector2Index(80), (Vector2Int{8, 8}));
  EXPECT_EQ(GridCalculations::IndexToVector2Index(5, 3, 3), (Vector2Int{2, 1}));  // row-major
  EXPECT_EQ(GridCalculations::IndexToVector2Index(7, 3, 3), (Vector2Int{1, 2}));
  // The opposite direction is row-major even without sizes: 1 * 9 + 2 = 11, where column-major
  // would give 19.
  EXPECT_EQ(GridCalculations::Vector2IndexToIndex(2, 1), 11);
  EXPECT_EQ(GridCalculations::Vector2IndexToIndex(2, 1, 3, 3), 5);
  GridDisplaySettings eight;
  eight.width = eight.height = 8;
  // The settings passed in win over the registered 9x9 ones, under which index 10 would be (1, 1).
  EXPECT_EQ(GridCalculations::IndexToVector2Index(10, &eight), (Vector2Int{1, 2}));
  EXPECT_EQ(GridCalculations::Vector2IndexToIndex(2, 1, &eight), 10);
  // Not inverses of each other.
  EXPECT_NE(GridCalculations::IndexToVector2Index(GridCalculations::Vector2IndexToIndex(2, 1)), (Vector2Int{2, 1}));
}

TEST(GridDisplaySettings, FromJson) {
  auto s = GridDisplaySettings::FromJson(
      nlohmann::json::parse(R"({"width": 8, "height": 8, "center": [0.5, -1], "blockSize": "big"})"));
  EXPECT_EQ(s.width, 8);
  EXPECT_EQ(s.center, (Vector2{0.5f, -1}));
  // A value of the wrong type leaves the default in place and does not spoil the other fields.
  EXPECT_EQ(s.blockSize, 1.0f);
  auto missing = GridDisplaySettings::Load("/nonexistent/GridDisplaySettings.json");
  EXPECT_EQ(missing.width, 9);
}

TEST(GridDisplaySettings, SizesTheBoardCannotHoldAreRefusedWhenRead) {
  struct Case {
    int width, height;
    bool usable;  // at most 128 cells and 32 lines (houses count once both sides reach 9)
  };
  // 16x8 is exactly 128 cells and has no houses, as one side is under 9. 30x4 has only 120 cells
  // but 34 rows and columns, so the line limit alone refuses it.
  const Case cases[] = {{8, 8, true},   {9, 9, true},   {16, 8, true},  {14, 9, true},  {30, 4, false},
                        {4, 30, false}, {15, 9, false}, {20, 20, false}, {0, 5, false}, {-3, 9, false}};
  for (const Case& c : cases) {
    TestSupport::LogLines log;
    const auto s = GridDisplaySettings::FromJson({{"width", c.width}, {"height", c.height}});
    const std::vector<std::string> errors = log.Errors();
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    // A refused size replaces both sides, so 30x4 becomes 9x9 and not 9x4.
    EXPECT_EQ(s.width, c.usable ? c.width : 9) << size;
    EXPECT_EQ(s.height, c.usable ? c.height : 9) << size;
    // This has to be an ASSERT, since errors[0] is read below and must exist.
    ASSERT_EQ(errors.size(), c.usable ? 0u : 1u) << size;
    if (!c.usable) {
      EXPECT_NE(errors[0].find(size), std::string::npos) << errors[0];
    }
  }
}

TEST(GridDisplaySettings, ShippedAssetLoads) {
  auto j = BlockPuzzle::Grid::JsonAsset::LoadFile(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/grid/GridDisplaySettings.json",
                                                 "test");
  // Without this check a file lacking the key could pass, because the default width of 9 satisfies
  // the expectations below.
  ASSERT_TRUE(j.contains("width"));
  auto s = GridDisplaySettings::FromJson(j);
  EXPECT_TRUE(s.width == 8 || s.width == 9);
  EXPECT_EQ(s.width, s.height);
  EXPECT_GT(s.blockSize, 0.0f);
}
