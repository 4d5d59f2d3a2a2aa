/*
 * Holds a piece's shape and answers questions about it: covered cells, size, centre and saved
 * text. The answers are computed on each call from the mask and OuterBlocks, so nothing has to be
 * refreshed when those change. OuterBlocks is a code for where the bar's cells lie, not simply
 * their number, and the methods that measure the piece have to read it the same way. The shield
 * helpers only convert between counts and text and leave the piece's own counts untouched.
 */
#include "game/Pieces/BlockPieceData.h"

#include <algorithm>

#include "engine/platform/Log.h"

using Engine::Vector2;
using Engine::Vector2Int;

BlockPieceData::BlockPieceData(bool prefill) {
  ActiveBlocks3x3.fill(prefill);
}

BlockPieceData::BlockPieceData(const std::string& loadString) {
  // Positions past the end of a short string read as empty cells. "000111000//" gives the middle
  // row and two outer blocks, a horizontal bar of five.
  for (int i = 0; i < 9; ++i) ActiveBlocks3x3[i] = i < static_cast<int>(loadString.size()) && loadString[i] == '1';
  const int outer = static_cast<int>(loadString.size()) - 9;
  // A saved string shorter than nine or with more than four marks cannot come from ToString.
  // More than four marks name no bar: the footprint of such a count is the mask alone.
  if (outer < 0 || outer > 4)
    Engine::Log::Warning("[BlockPieceData] - piece string '" + loadString + "' has " +
                         std::to_string(loadString.size()) + " characters; reading its mask alone");
  OuterBlocks = outer >= 0 && outer <= 4 ? outer : 0;
}

BlockPieceData::BlockPieceData(const Matrix3x3& matrixFill) {
  // The matrix is indexed column first: matrixFill[2][0] becomes cell 2, the right end of the
  // bottom row.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) ActiveBlocks3x3[x + 3 * y] = matrixFill[x][y] == 1;
}

std::string BlockPieceData::ToString() const {
  std::string s;
  s.reserve(13);
  for (bool b : ActiveBlocks3x3) s.push_back(b ? '1' : '0');
  // A negative count is raised to 0 first, as the cast would otherwise turn it into a huge length.
  s.append(static_cast<size_t>(std::max(OuterBlocks, 0)), '/');
  return s;
}

void BlockPieceData::GetAllOverlappingIndices(Vector2Int c, std::vector<Vector2Int>& list) const {
  list.clear();
  // Cell 4 is the centre, hence the -1 on both axes: with c at (4, 4), cell 0 lands on (3, 3) and
  // cell 8 on (5, 5).
  for (int i = 0; i < 9; ++i)
    if (ActiveBlocks3x3[i]) list.emplace_back(c.x - 1 + i % 3, c.y - 1 + i / 3);
  if (OuterBlocks == 1 || OuterBlocks == 2) list.emplace_back(c.x - 2, c.y);
  if (OuterBlocks == 2) list.emplace_back(c.x + 2, c.y);
  if (OuterBlocks == 3 || OuterBlocks == 4) list.emplace_back(c.x, c.y + 2);
  if (OuterBlocks == 4) list.emplace_back(c.x, c.y - 2);
}

std::vector<Vector2Int> BlockPieceData::GetAllOverlappingIndices(Vector2Int central2DIndex) const {
  std::vector<Vector2Int> list;
  GetAllOverlappingIndices(central2DIndex, list);
  return list;
}

int BlockPieceData::GetScore() const {
  int n = static_cast<int>(std::count(ActiveBlocks3x3.begin(), ActiveBlocks3x3.end(), true));
  // Codes 1 and 3 stand for one extra cell, 2 and 4 for two. A full middle column with code 4
  // scores 3 + 2 = 5.
  if (OuterBlocks == 1 || OuterBlocks == 3) n += 1;
  if (OuterBlocks == 2 || OuterBlocks == 4) n += 2;
  return n;
}

int BlockPieceData::GetHeight() const {
  if (OuterBlocks == 3) return 4;
  if (OuterBlocks == 4) return 5;
  // The start values lie outside the rows 0..2 and are the wrong way round, so an empty mask
  // leaves high below low and gives 0.
  int low = 10, high = -1;
  for (int i = 0; i < 9; ++i) {
    if (!ActiveBlocks3x3[i]) continue;
    low = std::min(low, i / 3);
    high = std::max(high, i / 3);
  }
  return high < low ? 0 : high - low + 1;
}

bool BlockPieceData::IsPieceAt(int i) const {
  if (i < 0) return false;
  if (i <= 8) return ActiveBlocks3x3[i];
  return i - 9 < OuterBlocks;
}

Vector2 BlockPieceData::GetWorldCentralIndex() const {
  int minX = 10, maxX = -1, minY = 10, maxY = -1;
  // Outer cells sit at -1 and 3 in mask coordinates, one step beyond the columns and rows 0..2. A
  // middle column with code 3 spans rows 0 to 3 and has its centre at (1, 1.5). The mask needs at
  // least one set cell for the bounds to describe the piece.
  if (OuterBlocks == 1 || OuterBlocks == 2) minX = -1;
  if (OuterBlocks == 2) maxX = 3;
  if (OuterBlocks == 3 || OuterBlocks == 4) maxY = 3;
  if (OuterBlocks == 4) minY = -1;
  for (int i = 0; i < 9; ++i) {
    if (!ActiveBlocks3x3[i]) continue;
    minX = std::min(minX, i % 3);
    maxX = std::max(maxX, i % 3);
    minY = std::min(minY, i / 3);
    maxY = std::max(maxY, i / 3);
  }
  return {(minX + maxX) / 2.0f, (minY + maxY) / 2.0f};
}

std::string BlockPieceData::ShieldString(const std::array<int, 9>& shields) {
  std::string s;
  for (int count : shields) s += ShieldDigit(count);
  return s;
}

// Negative counts are written as 0, so each count gives exactly one digit.
char BlockPieceData::ShieldDigit(int count) { return static_cast<char>('0' + std::clamp(count, 0, 9)); }

std::array<int, 9> BlockPieceData::ReadShieldString(const std::string& s) {
  std::array<int, 9> shields{};
  // A '!' anywhere discards the whole string, digits included, and logs nothing.
  if (s.find('!') != std::string::npos) return shields;
  bool bad = false;
  for (int i = 0; i < 9; ++i) {
    // A position past the end reads as a null character, which is no digit and so takes the same
    // path as a bad one. The other cells keep their counts, and one warning covers the whole
    // string.
    char c = i < static_cast<int>(s.size()) ? s[i] : '\0';
    if (c >= '0' && c <= '9')
      shields[i] = c - '0';
    else
      bad = true;
  }
  if (bad) Engine::Log::Warning("[BlockPieceData] - shield string '" + s + "' is malformed; missing counts read as 0");
  return shields;
}
