#pragma once
// One designer shape row of a piece pool, and its expansion into every turned and mirrored
// variant that the row's flags ask for.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/Pieces/BlockPieceData.h"

struct PieceData {
  // One row of the shape picture: left, middle and right cell; 1 marks a filled cell.
  struct Vector3Int {
    int x = 0, y = 0, z = 0;
    bool operator==(const Vector3Int&) const = default;
  };

  std::string Name;
  int TotalCount = 1;              // copies of each variant; below 1 counts as 1
  std::array<Vector3Int, 3> Rows;  // Rows[0] is the top row, Rows[2] the bottom row
  bool FlipHorizontal = false;
  bool RotationCW = false;
  bool RotationCCW = false;
  bool Rotation180 = false;
  bool Is4x1 = false;  // stands for the two bars of 4 instead of Rows
  bool Is5x1 = false;  // stands for the two bars of 5

  // Appends the variants, once per pass; the passes are `overrideCount`, or the weight when it
  // is -1. Per pass:
  //  - bar rows: horizontal 4, vertical 4 (Is4x1), then horizontal 5, vertical 5 (Is5x1);
  //  - shape rows: the shape, then the rotation rule (all three flags: 90, 180, 270 clockwise;
  //    exactly one of CW/CCW: one clockwise quarter turn; otherwise nothing), then with
  //    FlipHorizontal the mirror of the last matrix and the rotation rule applied to it.
  // Equal masks from symmetric shapes are all added; they weigh the shape up.
  void AddPiecesToList(std::vector<BlockPieceData>& pieceList, int overrideCount = -1) const;

  // From the pool asset's form: {"Name": "L", "TotalCount": 2, "Rows": [[1,0,0],[1,0,0],[1,1,1]],
  // "FlipHorizontal": true, "RotationCW": true, "RotationCCW": true, "Rotation180": true,
  // "Is4x1": false, "Is5x1": false}; absent members keep their defaults, malformed ones are
  // logged and ignored.
  static PieceData FromJson(const nlohmann::json& j);
};
