#pragma once
// One tray slot: the shape it offers, its 9 + 4 display cells, and its motions (lift and
// put-down, grow-in of a new shape, fly-back after a cancel). While lifted it keeps the shape
// above the finger (GetSelectionPosition).
//
// A slot is available (not used, fits), unusable (not used, fits nowhere: half transparent),
// held, or used (scale 0, waiting for a refill). A slot in a selection motion (InMove) cannot
// be picked up; a slot growing in can.
// Depends on: GridBlock and its display, BlockPieceData, Engine routines, curves and colliders.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/AnimationCurve.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/BlockPieceDisplaySettings.h"
#include "game/Grid/GridBlock.h"
#include "game/Grid/GridBlockDisplay.h"
#include "game/Pieces/BlockPieceData.h"

namespace Engine {
class Sprite;
}

class BlockPiece : public Engine::Component {
 public:
  static constexpr int MAX_WIDTH = 3;
  static constexpr int MAX_HEIGHT = 3;
  using GridBlock = BlockPuzzle::Grid::GridBlock;

  // The designer's values of a slot (assets/pieces/BlockPiece.json).
  struct Settings {
    BlockPieceDisplaySettings displaySettings;
    Engine::AnimationCurve useNumberCurve;
    Engine::Vector2 hitboxSize = {2.8f, 2.8f};
    float selectInDuration = 0.12f;
    Engine::AnimationCurve selectInCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float selectOutDuration = 0.12f;
    Engine::AnimationCurve selectOutCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float returnToOriginalPositionDuration = 0.18f;
    Engine::AnimationCurve returnToOriginalPositionCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float selectionHeightOffset = 0.0f;
    float selectionCenterAdjustmentMult = -0.5f;
    Engine::Vector2 relativeCenterMult = {1, 1};
    float reloadPieceDuration = 0.25f;
    Engine::AnimationCurve reloadPieceCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    std::vector<std::string> blockSprites = {"block_blue"};  // the block colours a shape picks from
    bool colourPerPiece = true;  // one colour for the whole shape, else one per display cell
    int sortingOrder = 40;  // display cells draw above the board

    static Settings FromJson(const nlohmann::json& j);
    static Settings Load(const std::string& assetPath = "pieces/BlockPiece.json");
  };

  // Designer-set.
  BlockPieceDisplaySettings displaySettings;
  Engine::Transform* pieceHolder = nullptr;
  std::array<GridBlock*, 9> heldBlocks{};
  GridBlock* leftExtraBlock = nullptr;
  GridBlock* rightExtraBlock = nullptr;
  GridBlock* topExtraBlock = nullptr;
  GridBlock* bottomExtraBlock = nullptr;
  Engine::AnimationCurve useNumberCurve;
  Engine::BoxCollider2D* hitbox = nullptr;
  float selectInDuration = 0.12f;
  Engine::AnimationCurve selectInCurve;
  float selectOutDuration = 0.12f;
  Engine::AnimationCurve selectOutCurve;
  float returnToOriginalPositionDuration = 0.18f;
  Engine::AnimationCurve returnToOriginalPositionCurve;
  float selectionHeightOffset = 0;
  float selectionCenterAdjustmentMult = -0.5f;
  Engine::Vector2 relativeCenterMult = {1, 1};  // kept from the asset; nothing reads it
  float reloadPieceDuration = 0.25f;
  Engine::AnimationCurve reloadPieceCurve;
  Engine::Vector2 initialPosition;
  std::vector<const Engine::Sprite*> blockSprites;
  // A new shape takes one random colour of blockSprites for all its cells; when false every
  // display cell picks its own (RandomizeSprite: Build gives the cells this list).
  bool colourPerPiece = true;

  // Makes a slot on `object` (holder and display cells as children; the hitbox on a sibling
  // object that stays at the home, full size) at its home position `initialPosition` (local).
  // The display cells are made from `cellLook`, drawn at the slot's sortingOrder and picking
  // from the slot's blockSprites.
  static BlockPiece& Build(Engine::GameObject& object, const Settings& settings,
                           const GridBlockDisplay::Settings& cellLook, Engine::Vector2 initialPosition);

  // --- state
  bool IsUsed() const { return _isUsed; }
  bool IsUnusable() const { return _isUnusable; }
  bool InMove() const { return _inMove; }
  float SelectionT() const { return _selectionT; }
  BlockPieceData pieceData{false};

  // Shows a new shape in new colours (see colourPerPiece); with useShields each mask cell
  // rolls its shields from useNumberCurve.
  void SetPieces(const BlockPieceData& data, bool useShields);
  void SetShieldData(const std::string& s);
  std::string GetPieceString() const { return pieceData.ToString(); }
  std::string GetShieldString() const;

  // Lift (true) or put down, animated or at once. Stops a running selection motion first.
  void SetSelected(bool isSelected, bool immediate = false);
  // Used: hidden (scale 0). Not used: grows in.
  void SetUsed(bool isUsed);
  void SetUnusable(bool isUnusable);
  void MoveToOriginalPosition(bool immediate);
  void ChangePosition(Engine::Vector2 position, bool local = false);
  void ChangeSelectionPosition(Engine::Vector2 position, float pieceHeightOffset);
  Engine::Vector2 GetSelectionPosition(Engine::Vector2 touchPosition, float pieceHeightOffset) const;
  // World position of the centre display cell (mask cell 4).
  Engine::Vector2 GetCenter() const;
  // Centre of the bounding box of the active display cells' local positions, plus the first
  // display cell's height position.
  Engine::Vector2 GetLocalCenter() const;
  Engine::Vector2 GetRelativeHeightPosition() const;
  void UpdateDisplay(float padding, float scale, float heightOffset);
  // The footprint at that centre, in this piece's own reusable list.
  const std::vector<Engine::Vector2Int>& GetOccupiedIndices(Engine::Vector2Int central2DIndex);
  // Block sprites of the active mask cells in mask order, then of the bar cells.
  const std::vector<const Engine::Sprite*>& GetSprites();
  // Shield counts of the active mask cells in mask order.
  const std::vector<int>& GetShields();
  // The block picture of each of the 13 display cells (AllBlocks order); none for an
  // inactive cell.
  std::vector<const Engine::Sprite*> GetCellSprites() const;
  // Gives each active display cell its picture from `sprites` (AllBlocks order); an entry
  // that is none leaves that cell as it is. Returns how many active cells were left so.
  int SetCellSprites(const std::vector<const Engine::Sprite*>& sprites);
  int GetPieceScore() const { return pieceData.GetScore(); }
  int GetHeight() const { return pieceData.GetHeight(); }
  bool IsTouched(Engine::Vector2 touchPosition) const;
  // The 13 display cells: mask cells 0..8, then left, right, top, bottom.
  std::array<GridBlock*, 13> AllBlocks() const;

 private:
  Engine::Routine SelectionMotion(float padding, float scale, float height, Engine::Vector3 holder, bool isSelected);
  Engine::Routine GrowIn();
  Engine::Routine FlyBack();
  Engine::Vector3 HolderTarget(bool isSelected) const;
  void SetBlockSprite(GridBlock* block, const Engine::Sprite* sprite);
  const Engine::Sprite* RandomBlockSprite() const;

  bool _isUsed = false;
  bool _isUnusable = false;
  bool _inMove = false;
  float _selectionT = 1;
  Engine::Vector2 _relativeCenterPosition;
  std::vector<Engine::Vector2Int> _occupiedIndices;
  std::vector<const Engine::Sprite*> _sprites;
  std::vector<int> _shields;
  Engine::RoutineHandle _selectionRoutine;
  Engine::RoutineHandle _reloadRoutine;
  Engine::RoutineHandle _returnRoutine;
};
