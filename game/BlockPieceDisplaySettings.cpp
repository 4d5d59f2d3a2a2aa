/*
 * Copies the four JSON members over a struct that starts with the header's defaults, so a member
 * that is not read leaves its default standing.
 */
#include "game/BlockPieceDisplaySettings.h"

#include "game/Grid/JsonAsset.h"

BlockPieceDisplaySettings BlockPieceDisplaySettings::FromJson(const nlohmann::json& j) {
  using BlockPuzzle::Grid::JsonAsset::Read;
  BlockPieceDisplaySettings s;
  const std::string what = "BlockPieceDisplaySettings";
  Read(j, "unselectedScale", s.unselectedScale, what);
  Read(j, "unselectedPadding", s.unselectedPadding, what);
  Read(j, "selectedScale", s.selectedScale, what);
  Read(j, "selectedPadding", s.selectedPadding, what);
  return s;
}
