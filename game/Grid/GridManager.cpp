/*
 * Builds the board as one GridBlock per cell and passes changes of single cells (activation,
 * sprites, shields, placement previews) on to those blocks. Initialize comes first: it settles the
 * size, shares the geometry with GridCalculations and only then creates and places the cells. The
 * _active mask supplies the filled count for the profile's statistics and PercentFilled.
 */
#include "game/Grid/GridManager.h"

#include <algorithm>
#include <cassert>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/ComboDisplay.h"
#include "game/Grid/GridCalculations.h"
#include "game/Grid/JsonAsset.h"
#include "game/OfferManager.h"
#include "game/ScoreManager.h"
#include "game/StateSaveManager.h"
#include "game/StreakDisplay.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

using Engine::Vector2;
using Engine::Vector2Int;

namespace BlockPuzzle::Grid {

namespace {
std::string TestTag() { return ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag.value_or(""); }
// Callers include the commas in the item, so ",gs01," matches a whole entry and not part of a
// longer one such as "gs011".
bool Has(const std::string& tag, const char* item) { return tag.find(item) != std::string::npos; }
}  // namespace

// Each asset is looked up only when its name was read, so an absent member leaves the current
// sprite or sound in place.
void GridManager::ApplyDesignerValues(const nlohmann::json& j) {
  const std::string what = "GridManager";
  JsonAsset::Read(j, "matchCheckDelayIncrease", matchCheckDelayIncrease, what);
  std::string name;
  if (JsonAsset::Read(j, "bg9x9", name, what)) bg9x9 = Engine::GeneratedAssets::Shared().GetSprite(name);
  if (JsonAsset::Read(j, "bg8x8", name, what)) bg8x8 = Engine::GeneratedAssets::Shared().GetSprite(name);
  if (JsonAsset::Read(j, "makeMatchSound", name, what)) makeMatchSound = SoundGroup::Load(name);
}

void GridManager::Initialize() {
  if (!_blocks.empty()) {
    Engine::Log::Warning("[GridManager] - Initialize runs once per scene; the board is already built");
    return;
  }
  if (!displaySettings) {
    // Without settings supplied from outside, the manager loads and owns its own; displaySettings
    // then points into _ownSettings.
    _ownSettings = std::make_unique<GridDisplaySettings>(GridDisplaySettings::Load());
    displaySettings = _ownSettings.get();
  }
  const std::string tag = TestTag();
  // The tag writes into the shared settings themselves, and must do so before the size is used for
  // the background, the masks and the cells. Without either entry the loaded size stands.
  if (Has(tag, ",gs01,")) {
    displaySettings->width = displaySettings->height = 8;
  } else if (Has(tag, ",gs02,")) {
    displaySettings->width = displaySettings->height = 9;
  }
  GridCalculations::SetDisplaySettings(displaySettings);
  _matches.assign(MAX_MATCH_COMBO, GridMatch{});
  _matchCount = 0;
  // Width alone decides here: any width other than 9 gets the 8x8 background and, below, no house
  // matches.
  if (gridBG) gridBG->sprite = Width() == 9 ? bg9x9 : bg8x8;
  useHouseMatches = Width() == 9;
  InitializeGrid();
}

void GridManager::InitializeGrid() {
  const int w = Width(), h = Height();
  assert(LineMasks::Fits(w, h) && "GridManager: the board must have 1 to 128 cells and at most 32 lines");
  _blocks.assign(static_cast<size_t>(w * h), nullptr);
  _active = BoardMask(w, h);
  _potential = BoardMask(w, h);
  _lines = &LineMasks::For(w, h);
  _highlightSprite = Engine::GeneratedAssets::Shared().GetSprite(blockTemplate.highlightSprite);
  for (int x = 0; x < w; ++x) {
    auto& holder = scene().CreateGameObject("Column " + std::to_string(x), &transform());
    for (int y = 0; y < h; ++y) {
      GridBlock& block =
          CreateBlock(&holder.transform(), "Grid Block [" + std::to_string(x) + "," + std::to_string(y) + "]");
      // Column by column: on a 9x9 board cell (2,3) is at 2 * 9 + 3 = 21. This is not the x + y *
      // width order of Vector2IndexToIndex.
      _blocks[x * h + y] = &block;
      block.AttachToBoard(this, {x, y});
      // Immediate, so the new cells start empty without playing a clear.
      block.SetActive(false, true);
      if (block.Display) block.Display->StoreGridIndices(x, y);
    }
  }
  UpdateDisplay();
}

GridBlock& GridManager::CreateBlock(Engine::Transform* parent, const std::string& blockName) {
  auto& go = scene().CreateGameObject(blockName, parent);
  auto& block = go.AddComponent<GridBlock>();
  block.Display = &GridBlockDisplay::Build(go, blockTemplate);
  return block;
}

// Reads the shared geometry afresh, so another call moves the existing cells after a change of
// centre or block size. It creates no cells.
void GridManager::UpdateDisplay() {
  for (int x = 0; x < Width(); ++x)
    for (int y = 0; y < Height(); ++y)
      Block({x, y}).transform().SetPosition(Engine::Vector3(GridCalculations::PositionAt(x, y)));
}

GridBlock* GridManager::GetGridBlockAt(int x, int y) const {
  // The second test covers calls before Initialize, when the settings may exist but the cells do
  // not.
  if (!InBounds(x, y) || _blocks.empty()) return nullptr;
  return &Block({x, y});
}

void GridManager::SetIndexSprite(Vector2Int index, const Engine::Sprite* sprite) {
  if (auto* d = Block(index).Display) d->SetBlockSprite(sprite);
}

void GridManager::SetIndexHighlightSprite(Vector2Int index, const Engine::Sprite* sprite) {
  // The display ignores a null sprite and would keep the last piece's picture, so null is turned
  // into the template's highlight here.
  if (auto* d = Block(index).Display) d->SetHighlightSprite(sprite ? sprite : _highlightSprite);
}

void GridManager::SetIndexShields(Vector2Int index, int shieldCount) { Block(index).SetShields(shieldCount, false); }

void GridManager::SetIndexActive(Vector2Int index, bool immediate) { Block(index).SetActive(true, immediate, 0); }

void GridManager::SetIndexActive(Vector2Int index, Vector2 initialOffset) { Block(index).SetActive(true, initialOffset); }

void GridManager::SetPotentialPlacement(Vector2Int index) { Block(index).SetPotentialPlacement(true); }

void GridManager::ClearPotentialPlacements() {
  for (GridBlock* b : _blocks) b->SetPotentialPlacement(false);
}

void GridManager::UpdateCellFillCount() {
  ZUBUniques* profile = ZUBUniques::Shared();
  if (!profile) return;
  const int filled = _active.Count();
  profile->Data.cCurrentCellsFilled = filled;
  profile->Data.cCurrentCellsOpen = Width() * Height() - filled;
}

void GridManager::ResetGrid() {
  _continueStreak = false;
  _streak = 0;
  const int w = Width(), h = Height();
  // Cells clear one after another from the highest row down, each row from x = 0 up. On a 9x9
  // board (0,8) waits 0.3 + 0.09 = 0.39 s and (8,0), the last, 0.3 + 0.89 = 1.19 s.
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) Block({x, y}).SetActive(false, false, 0.3f + 0.01f * float(w * (h - y) + x));
  if (ZUBUniques* profile = ZUBUniques::Shared()) {
    // The profile shows an empty board at once, while the cells are still waiting out their
    // delays.
    profile->Data.cCurrentCellsFilled = 0;
    profile->Data.cCurrentCellsOpen = w * h;
  }
}

// A cell waiting for its delay counts as clearing, so after ResetGrid on a live board with filled
// cells this stays true until the last of them has gone.
bool GridManager::BlocksClearing() const {
  return std::any_of(_blocks.begin(), _blocks.end(),
                     [](const GridBlock* block) { return block->Display && block->Display->IsClearing(); });
}

float GridManager::PercentFilled() const {
  // A fraction from 0 to 1, not a percentage: 27 filled cells of 81 give about 0.33.
  return static_cast<float>(_active.Count()) / static_cast<float>(Width() * Height());
}

void GridManager::Start() {
  Engine::Log::Info("[GridManager] - Current moves: " + std::to_string(ScoreManager::CurrentPiecesPlaced()));
  _longStreakContinue = Has(TestTag(), ",sv02,");
}

}  // namespace BlockPuzzle::Grid
