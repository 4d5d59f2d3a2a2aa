#pragma once
// The board: its cells, its size (8×8 or 9×9, chosen by the test tags), line search and
// clearing, the streak, and the board side of fitting, previewing and dropping a piece.
//
// Lines: full rows (bottom up), then full columns (left to right), then on the 9×9 board
// full houses (the nine 3×3 squares, h = hx + 3·hy). Potential-placement cells count as filled
// while a piece is held.
//
// Besides its cells the board keeps one bit per cell of which cells are active and which are
// potential placements (the cells report their changes), so that the fit test and the line
// search are a few word operations; the spawn ranking runs them for every candidate shape.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "game/Grid/BoardMask.h"
#include "game/Grid/GridBlock.h"
#include "game/Grid/GridBlockDisplay.h"
#include "game/Grid/GridDisplaySettings.h"
#include "game/Pieces/BlockPieceData.h"

class ComboDisplay;
class StreakDisplay;
class SoundGroup;

namespace BlockPuzzle::Grid {

class GridManager : public Engine::Component {
 public:
  static constexpr int MAX_MATCH_COMBO = 10;

  // One found line: its cells in search order.
  struct GridMatch {
    std::vector<Engine::Vector2Int> GridIndices;
    GridMatch() = default;
    explicit GridMatch(std::vector<Engine::Vector2Int> list) : GridIndices(std::move(list)) {}
  };

  // --- designer-set (assets/grid/GridManager.json, wired by the scene)
  bool autoInitialize = true;
  bool useHouseMatches = true;
  GridDisplaySettings* displaySettings = nullptr;  // shared; not owned
  ComboDisplay* comboDisplay = nullptr;
  StreakDisplay* streakDisplay = nullptr;
  // Every cell's visual is made from it; its blockSprites are the colours a saved board may
  // name (a name not among them leaves that block in the default picture).
  GridBlockDisplay::Settings blockTemplate;
  Engine::SpriteRenderer* gridBG = nullptr;
  const Engine::Sprite* bg9x9 = nullptr;
  const Engine::Sprite* bg8x8 = nullptr;
  float matchCheckDelayIncrease = 0.02f;
  std::shared_ptr<SoundGroup> makeMatchSound;

  // Designer values from the board's asset: matchCheckDelayIncrease, the background sprite
  // names ("bg9x9", "bg8x8") and the match sound group ("makeMatchSound").
  void ApplyDesignerValues(const nlohmann::json& j);

  // --- the board
  int Width() const { return displaySettings->width; }
  int Height() const { return displaySettings->height; }
  // Board size from the test tags (",gs01," 8×8, else ",gs02," 9×9, else the designer's),
  // the match table, the background, houses only on 9×9, then the cells. Once per scene.
  void Initialize();
  void InitializeGrid();
  GridBlock& CreateBlock(Engine::Transform* parent = nullptr, const std::string& blockName = "GridBlock");
  void UpdateDisplay();
  GridBlock* GetGridBlockAt(int x, int y) const;
  bool InBounds(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
  bool IsAvailable(int x, int y) const { return InBounds(x, y) && !_active.Get(x, y); }
  bool IsAvailable(Engine::Vector2Int index) const { return IsAvailable(index.x, index.y); }

  // Index-taking setters: the cell must be on the board (not checked).
  void SetIndexSprite(Engine::Vector2Int index, const Engine::Sprite* sprite);
  // The picture the cell's placement highlight shows; none for the designer's highlight.
  void SetIndexHighlightSprite(Engine::Vector2Int index, const Engine::Sprite* sprite);
  void SetIndexShields(Engine::Vector2Int index, int shieldCount);
  void SetIndexActive(Engine::Vector2Int index, bool immediate);
  void SetIndexActive(Engine::Vector2Int index, Engine::Vector2 initialOffset);
  void SetPotentialPlacement(Engine::Vector2Int index);
  void ClearPotentialPlacements();

  // Writes the app profile's cells filled / open counters.
  void UpdateCellFillCount();
  // Ends the streak and empties the board top row first, staggered over about a second.
  void ResetGrid();
  // Some block is still running off the board (waiting for its turn or shrinking away), as
  // after ResetGrid until the last of its sweep is gone; false for a board without cell displays.
  bool BlocksClearing() const;
  float PercentFilled() const;
  // Which cells are active, as a bool[Width, Height] (Get(x, y)).
  BoardMask Copy() const { return _active; }
  void SetLastPlacedPosition(Engine::Vector2 pos) { _lastPlacedPosition = pos; }

  // --- saved form ("GridA", "GridB", "GridShieldsA", "GridShieldsB" in the preferences;
  // cells column by column, columns 0..3 in "GridA"; the blocks' colours in "GridColours",
  // see SavedGameCheck; GridManagerSave.cpp)
  // Writes every cell's flag, shield digit (counts above 9 are written as 9) and colour.
  void SaveGridState() const;
  // Restores the saved cells at once, without effects, when the saved game has points;
  // stored text that does not fit this board is logged and leaves the board empty.
  // Returns false in that case. Colours come back from "GridColours" when it fits the board
  // (else, as for a save without it, the blocks keep the default picture; logged).
  bool LoadGridState();

  // --- lines
  // Refills the match table with the lines that are full when potential placements count as
  // filled; returns how many were found.
  int GetBreakIndicesList();
  // Refreshes the breakable marks from the match table (the drop preview).
  void CheckForMatches();
  // After a drop: clears the full lines, scores them and updates the streak and combo.
  void BreakAllMatches();
  // Ends the streak unless a clearing drop happened since the last call.
  void TryClearStreak();
  // Lines full in a hypothetical board; `involvedCount` = entries of `matchIndices` on any of
  // them (each counted once).
  int GetMatchCount(const BoardMask& tempGrid, const std::vector<Engine::Vector2Int>& matchIndices,
                    int& involvedCount) const;

  // --- the board side of the piece manager's fit test, preview and drop
  // The piece fits somewhere (inside the board, on cells that are not active).
  bool CanPlace(const BlockPieceData& piece) const;
  // Bit x + y * Width set for every centre cell at which the piece fits.
  BoardBits PlacementMask(const BlockPieceData& piece) const;
  // Every cell of the footprint is available.
  bool IsPlacementAvailable(const std::vector<Engine::Vector2Int>& footprint) const;
  // The drop preview for the piece's footprint with its centre on `cell`: marks the cells when
  // they are all available, each highlight showing the k-th of `sprites` (the held piece's
  // cells; the designer's highlight past its end), then refreshes the breakable marks.
  // Returns whether it fits.
  bool UpdateGridPlacement(const std::vector<Engine::Vector2Int>& footprint,
                           const std::vector<const Engine::Sprite*>& sprites = {});
  // The drop, after the piece manager has counted its points and the placed piece: each
  // footprint cell becomes active flying in from `from` (the held piece's centre), takes the
  // k-th sprite and shield count (0 past the end of `shields`); then the lines are cleared
  // and the counters written. The caller saves the game once its whole release is done.
  void PlacePiece(const std::vector<Engine::Vector2Int>& footprint, Engine::Vector2Int centre,
                  const std::vector<const Engine::Sprite*>& sprites, const std::vector<int>& shields,
                  Engine::Vector2 from);

  // --- state, read-only
  int Streak() const { return _streak; }
  bool ContinueStreak() const { return _continueStreak; }
  bool LongStreakContinue() const { return _longStreakContinue; }
  Engine::Vector2 LastPlacedPosition() const { return _lastPlacedPosition; }
  // The match table: MAX_MATCH_COMBO lists, more when shields kept extra lines full.
  const std::vector<GridMatch>& Matches() const { return _matches; }
  // Lines recorded by the last search (the non-empty lists from the start of the table).
  int MatchCount() const { return _matchCount; }
  const BoardMask& ActiveMask() const { return _active; }
  const BoardMask& PotentialMask() const { return _potential; }

  // Called by the board's cells when their state changes.
  void CellActiveChanged(Engine::Vector2Int index, bool active) { _active.Set(index, active); }
  void CellPotentialChanged(Engine::Vector2Int index, bool potential) { _potential.Set(index, potential); }

 protected:
  void Start() override;

 private:
  GridBlock& Block(Engine::Vector2Int i) const { return *_blocks[i.x * Height() + i.y]; }
  // Bits of the full lines of `filled`, in search order; houses only with useHouseMatches.
  template <typename Visit>
  int ForEachFullLine(BoardBits filled, Visit visit) const;
  GridMatch& MatchSlot(int i);
  void LoadGridColours();

  bool _longStreakContinue = false;
  std::vector<GridBlock*> _blocks;  // [x * height + y]
  std::vector<GridMatch> _matches;
  int _matchCount = 0;
  bool _continueStreak = false;
  int _streak = 0;
  Engine::Vector2 _lastPlacedPosition;
  BoardMask _active;
  BoardMask _potential;
  const LineMasks* _lines = nullptr;
  const Engine::Sprite* _highlightSprite = nullptr;  // the designer's, for previews without pictures
  std::unique_ptr<GridDisplaySettings> _ownSettings;  // when the scene wired none
};

}  // namespace BlockPuzzle::Grid
