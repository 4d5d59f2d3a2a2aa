// Piece values, their string forms and the expansion of shape rows into variants.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/Pieces/BlockPieceData.h"
#include "game/Pieces/MatrixMath.h"
#include "game/Pieces/PieceData.h"

using Engine::Vector2;
using Engine::Vector2Int;

namespace {

// Leaves the weight, the rotation flags and the bar flags at their defaults, so a test sets only
// what it is about.
PieceData Shape(std::array<PieceData::Vector3Int, 3> rows) {
  PieceData row;
  row.Rows = rows;
  return row;
}

// The left column and the full bottom row. The bottom row is last here but first in the string,
// which gives "111100100".
PieceData LShape() { return Shape({{{1, 0, 0}, {1, 0, 0}, {1, 1, 1}}}); }

std::vector<std::string> Strings(const std::vector<BlockPieceData>& list) {
  std::vector<std::string> out;
  for (const auto& p : list) out.push_back(p.ToString());
  return out;
}

}  // namespace

TEST(BlockPieceData, ConstructorsFillTheMask) {
  EXPECT_EQ(BlockPieceData().ToString(), "111111111");
  EXPECT_EQ(BlockPieceData(false).ToString(), "000000000");
  // The first index is x from the left and the second is y from the bottom. A cell's place in the
  // string is 3 * y + x, so [2][0] is character 2 and [0][2] is character 6.
  Matrix3x3 m{};
  m[2][0] = 1;  // bottom right
  m[0][2] = 1;  // top left
  m[1][1] = 2;  // not 1: empty
  EXPECT_EQ(BlockPieceData(m).ToString(), "001000100");
}

struct StringCase {
  const char* text;
  // The number of marks after the mask names the kind of bar, not its extra cells: 1 and 2 are
  // horizontal bars of 4 and 5, 3 and 4 the vertical ones. That is why 3 marks score 4.
  int outer;
  int score;
  int height;
  // The middle of the box around the filled cells, in mask coordinates. A horizontal bar of 4
  // spans x from -1 to 2, giving 0.5, and the L shape gives {1, 1} although its cells lean to one
  // corner.
  Vector2 centre;
};

// GoogleTest finds this by name and prints the string for a failing case instead of the raw bytes
// of the struct.
void PrintTo(const StringCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class PieceStrings : public ::testing::TestWithParam<StringCase> {};

TEST_P(PieceStrings, RoundTripAndMeasures) {
  const StringCase& c = GetParam();
  BlockPieceData piece(c.text);
  EXPECT_EQ(piece.ToString(), c.text);
  EXPECT_EQ(piece.OuterBlocks, c.outer);
  EXPECT_EQ(piece.GetScore(), c.score);
  EXPECT_EQ(piece.GetHeight(), c.height);
  EXPECT_EQ(piece.GetWorldCentralIndex(), c.centre);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PieceStrings,
                         ::testing::Values(StringCase{"000111000/", 1, 4, 1, {0.5f, 1}},
                                           StringCase{"000111000//", 2, 5, 1, {1, 1}},
                                           StringCase{"010010010///", 3, 4, 4, {1, 1.5f}},
                                           StringCase{"010010010////", 4, 5, 5, {1, 1}},
                                           StringCase{"000010000", 0, 1, 1, {1, 1}},
                                           StringCase{"111100100", 0, 5, 3, {1, 1}},
                                           StringCase{"110110000", 0, 4, 2, {0.5f, 0.5f}}));

TEST(BlockPieceData, ReadingIsLenient) {
  // Anything but '1' is empty; anything after the ninth character is an outer block.
  BlockPieceData piece("1x1?1.1-1ab");
  // Whatever the extra characters were, they are written back as slashes, so the text is
  // normalised by one read and write.
  EXPECT_EQ(piece.ToString(), "101010101//");
  EXPECT_EQ(piece.OuterBlocks, 2);
  // Broken saves do not produce impossible pieces: more marks than a bar has leave the mask.
  EXPECT_EQ(BlockPieceData("11").ToString(), "110000000");
  EXPECT_EQ(BlockPieceData("000111000//////").ToString(), "000111000");
  // Dropping the marks also keeps the score to the 9 cells of the mask.
  EXPECT_EQ(BlockPieceData("111111111/////").GetScore(), 9);
}

TEST(BlockPieceData, IsPieceAtCoversMaskAndBar) {
  BlockPieceData bar("000111000//");
  EXPECT_FALSE(bar.IsPieceAt(0));
  EXPECT_TRUE(bar.IsPieceAt(4));
  // Indices 0 to 8 are mask cells, and outer blocks continue from 9. Two marks make 9 and 10 valid
  // and 11 the first one past the end.
  EXPECT_TRUE(bar.IsPieceAt(9));
  EXPECT_TRUE(bar.IsPieceAt(10));
  EXPECT_FALSE(bar.IsPieceAt(11));
}

TEST(BlockPieceData, FootprintOrder) {
  using V = std::vector<Vector2Int>;
  // The position given is the board cell under the mask's centre. Mask cells come first, bottom
  // row first and left to right, then the outer cells: above before below for a vertical bar, left
  // before right for a horizontal one.
  EXPECT_EQ(BlockPieceData("010010010////").GetAllOverlappingIndices({4, 4}), (V{{4, 3}, {4, 4}, {4, 5}, {4, 6}, {4, 2}}));
  EXPECT_EQ(BlockPieceData("010010010///").GetAllOverlappingIndices({4, 4}), (V{{4, 3}, {4, 4}, {4, 5}, {4, 6}}));
  EXPECT_EQ(BlockPieceData("000111000//").GetAllOverlappingIndices({4, 4}), (V{{3, 4}, {4, 4}, {5, 4}, {2, 4}, {6, 4}}));
  // A bar of 4 has its extra cell on the left, or on top when vertical. Nothing is clipped to the
  // board, so callers get negative coordinates and must check the range themselves.
  EXPECT_EQ(BlockPieceData("000111000/").GetAllOverlappingIndices({0, 0}), (V{{-1, 0}, {0, 0}, {1, 0}, {-2, 0}}));
  EXPECT_EQ(BlockPieceData("111100100").GetAllOverlappingIndices({1, 1}), (V{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}));
  // The list form empties what it is given.
  V reused{{9, 9}, {9, 9}};
  // Clearing first lets a caller reuse one list. If the cells were appended, the two {9, 9}
  // entries would still be there.
  BlockPieceData("000010000").GetAllOverlappingIndices({2, 3}, reused);
  EXPECT_EQ(reused, (V{{2, 3}}));
}

TEST(BlockPieceData, ShieldStrings) {
  std::array<int, 9> counts{0, 1, 2, 0, 0, 3, 0, 0, 9};
  // One digit for each mask cell, in the same order as the piece string.
  EXPECT_EQ(BlockPieceData::ShieldString(counts), "012003009");
  EXPECT_EQ(BlockPieceData::ReadShieldString("012003009"), counts);
  // A count above 9 stays one digit, so the later cells keep their places.
  EXPECT_EQ(BlockPieceData::ShieldString({12, 1, 0, 0, 0, 0, 0, 0, 3}), "910000003");
  std::array<int, 9> zero{};
  // A '!' anywhere voids the whole string, even the digits before it. Other bad characters, such
  // as the 'a' below, cost only their own cell.
  EXPECT_EQ(BlockPieceData::ReadShieldString("0120!3009"), zero);
  EXPECT_EQ(BlockPieceData::ReadShieldString("!"), zero);
  // Short or damaged strings give 0 for the cells they cannot say anything about.
  EXPECT_EQ(BlockPieceData::ReadShieldString("12"), (std::array<int, 9>{1, 2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(BlockPieceData::ReadShieldString("1a1111111"), (std::array<int, 9>{1, 0, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(MatrixMath, QuarterTurnAndFlip) {
  Matrix3x3 m{};
  m[0][0] = 1;  // bottom left
  m[2][1] = 2;  // right edge
  // A cell at (x, y) moves to (y, 2 - x): (0, 0) goes to (0, 2) and (2, 1) goes to (1, 0).
  MatrixMath::Rotate90Clockwise(m);
  EXPECT_EQ(m[0][2], 1);  // to the top left
  EXPECT_EQ(m[1][0], 2);  // to the bottom
  EXPECT_EQ(m[0][0], 0);
  // The flip swaps top and bottom, y becoming 2 - y, and leaves x alone.
  MatrixMath::Flip(m);
  EXPECT_EQ(m[0][0], 1);
  EXPECT_EQ(m[1][2], 2);
  Matrix3x3 turned = m;
  // Four quarter turns must restore the matrix. The values 1 and 2 differ, so swapped cells would
  // be noticed as well.
  for (int i = 0; i < 4; ++i) MatrixMath::Rotate90Clockwise(turned);
  EXPECT_EQ(turned, m);
}

TEST(PieceData, LShapeTurnsClockwise) {
  std::vector<BlockPieceData> list;
  PieceData row = LShape();
  row.RotationCCW = true;  // either quarter flag alone adds the clockwise turn
  row.AddPiecesToList(list);
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"111100100", "100100111"}));
}

TEST(PieceData, RotationRule) {
  struct Case {
    bool cw, ccw, r180;
    size_t entries;
  };
  // One quarter flag adds one turned entry. Both quarter flags, or the half turn alone, add
  // nothing, and all three flags give the full set of four. A half turn next to one quarter flag
  // changes nothing either, so {cw, r180} stays at 2.
  for (Case c : {Case{false, false, false, 1}, Case{true, false, false, 2}, Case{false, true, false, 2},
                 Case{true, true, false, 1}, Case{false, false, true, 1}, Case{true, true, true, 4},
                 Case{true, false, true, 2}}) {
    PieceData row = LShape();
    row.RotationCW = c.cw;
    row.RotationCCW = c.ccw;
    row.Rotation180 = c.r180;
    std::vector<BlockPieceData> list;
    row.AddPiecesToList(list);
    EXPECT_EQ(list.size(), c.entries) << c.cw << c.ccw << c.r180;
  }
}

TEST(PieceData, FullyFlaggedRowGivesEightVariantsInOrder) {
  PieceData row = LShape();
  row.RotationCW = row.RotationCCW = row.Rotation180 = row.FlipHorizontal = true;
  std::vector<BlockPieceData> list;
  row.AddPiecesToList(list);
  // R0, R90, R180, R270, then M (the mirror of R270) and its three clockwise turns.
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"111100100", "100100111", "001001111", "111001001",
                                                     "001001111", "111001001", "111100100", "100100111"}));
}

TEST(PieceData, FlipWithoutRotationMirrorsTheShape) {
  PieceData row = Shape({{{1, 1, 0}, {0, 1, 0}, {0, 1, 0}}});
  row.FlipHorizontal = true;
  std::vector<BlockPieceData> list;
  row.AddPiecesToList(list);
  // The mirror is the top-to-bottom flip: the short arm moves from the top row to the bottom one.
  EXPECT_EQ(Strings(list), (std::vector<std::string>{"010010110", "110010010"}));
}

TEST(PieceData, SymmetricShapesKeepEveryEntry) {
  PieceData square = Shape({{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}});
  square.RotationCW = square.RotationCCW = square.Rotation180 = square.FlipHorizontal = true;
  std::vector<BlockPieceData> list;
  square.AddPiecesToList(list);
  // Four turns times two for the mirror. Equal results are not merged, so a square with all flags
  // weighs as much as any other fully flagged shape.
  ASSERT_EQ(list.size(), 8u);
  for (const auto& p : list) EXPECT_EQ(p.ToString(), "111111111");
}

TEST(PieceData, PassesFollowWeightOrOverride) {
  struct Case {
    int total, overrideCount;
    size_t entries;
  };
  // An override of -1 means that TotalCount decides, and a total below 1 still gives one pass. An
  // override of 0 or more wins outright, so {5, 0} adds nothing.
  for (Case c : {Case{0, -1, 1}, Case{-4, -1, 1}, Case{3, -1, 3}, Case{3, 1, 1}, Case{1, 2, 2}, Case{5, 0, 0}}) {
    PieceData row = Shape({{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}});
    row.TotalCount = c.total;
    std::vector<BlockPieceData> list;
    row.AddPiecesToList(list, c.overrideCount);
    ASSERT_EQ(list.size(), c.entries) << c.total << " " << c.overrideCount;
    for (const auto& p : list) EXPECT_EQ(p.ToString(), "000010000");
  }
  // Separate values, not one shared entry.
  PieceData row = Shape({{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}});
  row.TotalCount = 2;
  std::vector<BlockPieceData> list;
  row.AddPiecesToList(list);
  // Changing the first entry's mask must not show in the second one.
  list[0].ActiveBlocks3x3[0] = true;
  EXPECT_EQ(list[1].ToString(), "000010000");
}

TEST(PieceData, BarRowsIgnoreRowsAndFlags) {
  PieceData row = LShape();
  // Both bar flags may be set together. A pass then adds the bar of 4 lying and standing, followed
  // by the bar of 5 in the same way.
  row.Is4x1 = row.Is5x1 = true;
  row.RotationCW = row.FlipHorizontal = true;
  row.TotalCount = 2;
  std::vector<BlockPieceData> list;
  row.AddPiecesToList(list);
  std::vector<std::string> pass{"000111000/", "010010010///", "000111000//", "010010010////"};
  // The weight repeats the whole pass instead of doubling each entry in place. Neither the L rows
  // nor an entry for the flags appears between the two.
  std::vector<std::string> expected = pass;
  expected.insert(expected.end(), pass.begin(), pass.end());
  EXPECT_EQ(Strings(list), expected);
}

TEST(PieceData, FromJson) {
  auto j = nlohmann::json::parse(R"({"Name": "L", "TotalCount": 2, "Rows": [[1,0,0],[1,0,0],[1,1,1]],
                                     "RotationCW": true, "Is4x1": "yes"})");
  PieceData row = PieceData::FromJson(j);
  EXPECT_EQ(row.Name, "L");
  EXPECT_EQ(row.TotalCount, 2);
  EXPECT_EQ(row.Rows, LShape().Rows);
  EXPECT_TRUE(row.RotationCW);
  EXPECT_FALSE(row.Is4x1);  // malformed: default kept
  PieceData broken = PieceData::FromJson(nlohmann::json::parse(R"({"Rows": [[1,1],[1]]})"));
  // One short row is enough to reject the whole field, so a half-filled shape never results.
  EXPECT_EQ(broken.Rows, PieceData().Rows);
}
