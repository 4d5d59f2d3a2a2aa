/*
 * Expands a designer row into piece masks and reads such rows from JSON. A bar row adds fixed
 * bars; a shape row fills one matrix that the turns and the mirror then change in place, so each
 * step starts from what the last one left.
 */
#include "game/Pieces/PieceData.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "game/Pieces/MatrixMath.h"

namespace {

// Leaves m in its last turned state, which the caller may then mirror. CW and CCW together without
// Rotation180 add nothing, as the two flags are equal.
void AddRotations(const PieceData& row, Matrix3x3& m, std::vector<BlockPieceData>& out) {
  if (row.RotationCW && row.Rotation180 && row.RotationCCW) {
    for (int i = 0; i < 3; ++i) {
      MatrixMath::Rotate90Clockwise(m);
      out.emplace_back(m);
    }
  } else if (row.RotationCW != row.RotationCCW) {
    // Either quarter-turn flag alone adds the clockwise turn.
    MatrixMath::Rotate90Clockwise(m);
    out.emplace_back(m);
  }
}

// Mask index is x + 3 * y, so 3, 4, 5 is the middle row and 1, 4, 7 the middle column. Bars of 4
// and 5 fill the same cells; only OuterBlocks tells them apart.
BlockPieceData Bar(bool horizontal, int outer) {
  BlockPieceData piece(false);
  for (int i : horizontal ? std::array{3, 4, 5} : std::array{1, 4, 7}) piece.ActiveBlocks3x3[i] = true;
  piece.OuterBlocks = outer;
  return piece;
}

}  // namespace

void PieceData::AddPiecesToList(std::vector<BlockPieceData>& pieceList, int overrideCount) const {
  // A TotalCount of 0 still gives one pass, while an override of 0 gives none.
  int passes = overrideCount == -1 ? std::max(TotalCount, 1) : overrideCount;
  for (int pass = 0; pass < passes; ++pass) {
    if (Is4x1 || Is5x1) {
      if (Is4x1) {
        pieceList.push_back(Bar(true, 1));
        pieceList.push_back(Bar(false, 3));
      }
      if (Is5x1) {
        pieceList.push_back(Bar(true, 2));
        pieceList.push_back(Bar(false, 4));
      }
      continue;
    }
    // Rebuilt each pass because the turns and the mirror change it. Rows count from the top and y
    // from the bottom, hence 2 - j: [1,0,0],[1,0,0],[1,1,1] gives m[0] = {1,1,1} and m[1] = m[2] =
    // {1,0,0}.
    Matrix3x3 m{};
    for (int j = 0; j < 3; ++j) {
      m[0][2 - j] = Rows[j].x;
      m[1][2 - j] = Rows[j].y;
      m[2][2 - j] = Rows[j].z;
    }
    pieceList.emplace_back(m);
    AddRotations(*this, m, pieceList);
    if (FlipHorizontal) {
      MatrixMath::Flip(m);
      pieceList.emplace_back(m);
      AddRotations(*this, m, pieceList);
    }
  }
}

PieceData PieceData::FromJson(const nlohmann::json& j) {
  PieceData row;
  if (!j.is_object()) {
    Engine::Log::Warning("[PieceData] - a shape row is not an object: " + j.dump());
    return row;
  }
  auto flag = [&](const char* key, bool& out) {
    if (!j.contains(key)) return;
    if (j[key].is_boolean())
      out = j[key].get<bool>();
    else
      Engine::Log::Warning(std::string("[PieceData] - '") + key + "' is not a bool in " + j.dump());
  };
  if (j.contains("Name") && j["Name"].is_string()) row.Name = j["Name"].get<std::string>();
  if (j.contains("TotalCount")) {
    if (j["TotalCount"].is_number_integer())
      row.TotalCount = j["TotalCount"].get<int>();
    else
      Engine::Log::Warning("[PieceData] - 'TotalCount' is not an integer in " + j.dump());
  }
  if (j.contains("Rows")) {
    const auto& rows = j["Rows"];
    bool ok = rows.is_array() && rows.size() == 3;
    for (size_t r = 0; ok && r < 3; ++r) {
      ok = rows[r].is_array() && rows[r].size() == 3 && std::all_of(rows[r].begin(), rows[r].end(),
                                                                    [](const auto& v) { return v.is_number_integer(); });
      if (ok) row.Rows[r] = {rows[r][0].get<int>(), rows[r][1].get<int>(), rows[r][2].get<int>()};
    }
    if (!ok) {
      // Rows read before the bad one are dropped too, so no half shape remains.
      row.Rows = {};
      Engine::Log::Warning("[PieceData] - 'Rows' must be three rows of three integers in " + j.dump());
    }
  }
  flag("FlipHorizontal", row.FlipHorizontal);
  flag("RotationCW", row.RotationCW);
  flag("RotationCCW", row.RotationCCW);
  flag("Rotation180", row.Rotation180);
  flag("Is4x1", row.Is4x1);
  flag("Is5x1", row.Is5x1);
  return row;
}
