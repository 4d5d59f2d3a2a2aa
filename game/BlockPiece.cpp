/*
 * Builds and runs one slot's piece: nine cells in a 3x3 block plus four bar cells around it, held
 * by a child transform. Build creates the cells inactive; SetPieces then switches on those the
 * shape needs and deals colours and shields. Three coroutines move different things: selection
 * changes the holder and cell layout, reload scales the slot's object, and the fly-back moves that
 * object home. Each is stopped before its successor starts. Dragging goes through
 * ChangeSelectionPosition, which uses the selection's progress to decide how closely the piece
 * follows the finger.
 */
#include "game/BlockPiece.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/platform/Log.h"
#include "engine/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/Grid/GridBlockDisplay.h"
#include "game/Grid/JsonAsset.h"

using Engine::Vector2;
using Engine::Vector2Int;
using Engine::Vector3;

namespace {
constexpr Vector2 kUp = {0, 1};

float Lerp(float a, float b, float k) { return a + (b - a) * k; }
}  // namespace

// --- building -----------------------------------------------------------------------------

BlockPiece::Settings BlockPiece::Settings::FromJson(const nlohmann::json& j) {
  using BlockPuzzle::Grid::JsonAsset::Read;
  Settings s;
  const std::string what = "BlockPiece";
  // Without a displaySettings entry the defaults of a fresh Settings stay in place.
  if (j.is_object() && j.contains("displaySettings")) s.displaySettings = BlockPieceDisplaySettings::FromJson(j["displaySettings"]);
  Read(j, "useNumberCurve", s.useNumberCurve, what);
  Read(j, "hitboxSize", s.hitboxSize, what);
  Read(j, "selectInDuration", s.selectInDuration, what);
  Read(j, "selectInCurve", s.selectInCurve, what);
  Read(j, "selectOutDuration", s.selectOutDuration, what);
  Read(j, "selectOutCurve", s.selectOutCurve, what);
  Read(j, "returnToOriginalPositionDuration", s.returnToOriginalPositionDuration, what);
  Read(j, "returnToOriginalPositionCurve", s.returnToOriginalPositionCurve, what);
  Read(j, "selectionHeightOffset", s.selectionHeightOffset, what);
  Read(j, "selectionCenterAdjustmentMult", s.selectionCenterAdjustmentMult, what);
  Read(j, "relativeCenterMult", s.relativeCenterMult, what);
  Read(j, "reloadPieceDuration", s.reloadPieceDuration, what);
  Read(j, "reloadPieceCurve", s.reloadPieceCurve, what);
  Read(j, "sortingOrder", s.sortingOrder, what);
  Read(j, "colourPerPiece", s.colourPerPiece, what);
  Read(j, "blockSprites", s.blockSprites, what);
  return s;
}

BlockPiece::Settings BlockPiece::Settings::Load(const std::string& assetPath) {
  return FromJson(BlockPuzzle::Grid::JsonAsset::LoadAsset(assetPath, "BlockPiece"));
}

BlockPiece& BlockPiece::Build(Engine::GameObject& object, const Settings& s, const GridBlockDisplay::Settings& look,
                              Vector2 home) {
  Engine::Scene& scene = object.scene();
  auto& piece = object.AddComponent<BlockPiece>();
  piece.displaySettings = s.displaySettings;
  piece.useNumberCurve = s.useNumberCurve;
  piece.selectInDuration = s.selectInDuration;
  piece.selectInCurve = s.selectInCurve;
  piece.selectOutDuration = s.selectOutDuration;
  piece.selectOutCurve = s.selectOutCurve;
  piece.returnToOriginalPositionDuration = s.returnToOriginalPositionDuration;
  piece.returnToOriginalPositionCurve = s.returnToOriginalPositionCurve;
  piece.selectionHeightOffset = s.selectionHeightOffset;
  piece.selectionCenterAdjustmentMult = s.selectionCenterAdjustmentMult;
  piece.relativeCenterMult = s.relativeCenterMult;
  piece.reloadPieceDuration = s.reloadPieceDuration;
  piece.reloadPieceCurve = s.reloadPieceCurve;
  piece.initialPosition = home;
  piece.colourPerPiece = s.colourPerPiece;
  // Names that yield no sprite are skipped, so this list may be shorter than the one in the
  // settings, or empty.
  for (const auto& name : s.blockSprites)
    if (const auto* sprite = Engine::GeneratedAssets::Shared().GetSprite(name)) piece.blockSprites.push_back(sprite);

  auto& holder = scene.CreateGameObject("Piece Holder", &object.transform());
  piece.pieceHolder = &holder.transform();
  GridBlockDisplay::Settings cellLook = look;
  cellLook.sortingOrder = s.sortingOrder;
  // A cell picking its own colour picks from the slot's colours, the ones the saved tray names.
  cellLook.blockSprites = s.blockSprites;
  auto makeCell = [&](const std::string& name) {
    auto& cell = scene.CreateGameObject(name, &holder.transform());
    auto& block = cell.AddComponent<GridBlock>();
    block.Display = &GridBlockDisplay::Build(cell, cellLook);
    // Cells start switched off and stay so until SetPieces gives the slot a shape.
    block.SetActive(false, true);
    return &block;
  };
  for (int i = 0; i < 9; ++i) piece.heldBlocks[i] = makeCell("Held Block " + std::to_string(i));
  piece.leftExtraBlock = makeCell("Left Extra Block");
  piece.rightExtraBlock = makeCell("Right Extra Block");
  piece.topExtraBlock = makeCell("Top Extra Block");
  piece.bottomExtraBlock = makeCell("Bottom Extra Block");
  // The hitbox stays at the slot's home at full size: a slot growing in (scaled towards 0)
  // can still be picked up.
  auto& hit = scene.CreateGameObject(object.name() + " Hitbox", object.transform().parent());
  hit.transform().SetLocalPosition(Vector3(home));
  auto& box = hit.AddComponent<Engine::BoxCollider2D>();
  box.size = s.hitboxSize;
  piece.hitbox = &box;
  // The slot and its hitbox share a parent, so `home` is the same point for both. Only the slot
  // moves in a drag.
  object.transform().SetLocalPosition(Vector3(home));
  piece.UpdateDisplay(s.displaySettings.unselectedPadding, s.displaySettings.unselectedScale, 0);
  return piece;
}

// The order is a contract: cells 0 to 8, then left, right, top, bottom. GetCellSprites and
// SetCellSprites match cells by this index. Entries may be null, so callers check them.
std::array<BlockPiece::GridBlock*, 13> BlockPiece::AllBlocks() const {
  std::array<GridBlock*, 13> all{};
  std::copy(heldBlocks.begin(), heldBlocks.end(), all.begin());
  all[9] = leftExtraBlock;
  all[10] = rightExtraBlock;
  all[11] = topExtraBlock;
  all[12] = bottomExtraBlock;
  return all;
}

// --- shape ----------------------------------------------------------------------------------

void BlockPiece::SetBlockSprite(GridBlock* block, const Engine::Sprite* sprite) {
  // A null sprite leaves the cell's look alone, which is what happens when a piece colour is
  // wanted but the slot has no sprites.
  if (block && block->Display && sprite) block->Display->SetBlockSprite(sprite);
}

const Engine::Sprite* BlockPiece::RandomBlockSprite() const {
  return blockSprites.empty() ? nullptr : blockSprites[Engine::Random::Range(0, static_cast<int>(blockSprites.size()))];
}

void BlockPiece::SetPieces(const BlockPieceData& data, bool useShields) {
  pieceData = data;
  _isUnusable = false;
  // Drawn before the cells, so that a seed deals the same colours and shields as ever.
  const Engine::Sprite* pieceSprite = colourPerPiece ? RandomBlockSprite() : nullptr;
  auto colour = [&](GridBlock* cell) {
    if (!colourPerPiece && cell->Display)
      cell->Display->RandomizeSprite();
    else
      SetBlockSprite(cell, pieceSprite);
  };
  // Cells outside the shape are coloured and rolled as well, so the number of shield rolls depends
  // on useShields and not on the shape.
  for (int i = 0; i < 9; ++i) {
    GridBlock* cell = heldBlocks[i];
    if (!cell) continue;
    cell->SetActive(data.ActiveBlocks3x3[i], true);
    cell->SetUnusable(false);
    colour(cell);
    int shields = 0;
    if (useShields) {
      // A curve value of 2.7 gives 2 shields; one of -0.3 floors to -1 and is raised to 0.
      int rolled = static_cast<int>(std::floor(useNumberCurve.Evaluate(Engine::Random::Range(0.0f, 1.0f))));
      shields = rolled > 0 ? rolled : 0;
    }
    cell->SetShields(shields, false);
  }
  // 1 is a left bar, 2 left and right, 3 top, 4 top and bottom; other values give no bars.
  // GetSprites repeats this mapping, so the two must change together.
  const int outer = data.OuterBlocks;
  const std::pair<GridBlock*, bool> bars[4] = {{leftExtraBlock, outer == 1 || outer == 2},
                                               {rightExtraBlock, outer == 2},
                                               {topExtraBlock, outer == 3 || outer == 4},
                                               {bottomExtraBlock, outer == 4}};
  for (auto [cell, active] : bars) {
    if (!cell) continue;
    cell->SetActive(active, true);
    cell->SetUnusable(false);
    colour(cell);
    // Bars never get shields here, and the shield string has no place for them.
    cell->SetShields(0, false);
  }
  UpdateDisplay(displaySettings.unselectedPadding, displaySettings.unselectedScale, 0);
  // A central index of (1, 1) needs no shift; (1.5, 1) moves the holder by half the multiplier in
  // x. HolderTarget computes the same offset for an unselected piece, so deselecting comes back to
  // this spot.
  _relativeCenterPosition = (data.GetWorldCentralIndex() - Vector2(1, 1)) * selectionCenterAdjustmentMult;
  if (pieceHolder) pieceHolder->SetLocalPosition(Vector3(_relativeCenterPosition));
}

void BlockPiece::SetShieldData(const std::string& s) {
  std::array<int, 9> counts = BlockPieceData::ReadShieldString(s);
  for (int i = 0; i < 9; ++i)
    if (heldBlocks[i]) heldBlocks[i]->SetShields(counts[i], false);
}

std::string BlockPiece::GetShieldString() const {
  std::array<int, 9> counts{};
  // A missing cell counts as 0, which keeps the other counts at their own index.
  for (int i = 0; i < 9; ++i) counts[i] = heldBlocks[i] ? heldBlocks[i]->Shields() : 0;
  return BlockPieceData::ShieldString(counts);
}

const std::vector<Vector2Int>& BlockPiece::GetOccupiedIndices(Vector2Int central2DIndex) {
  pieceData.GetAllOverlappingIndices(central2DIndex, _occupiedIndices);
  // The reference is to a member that the next call reuses, so a caller that wants to keep the
  // indices must copy them.
  return _occupiedIndices;
}

// One entry per cell of the shape: active 3x3 cells by index, then bars left, right, top, bottom.
// A cell without a display still adds a null, so later entries keep their place. The list is a
// member, refilled by the next call.
const std::vector<const Engine::Sprite*>& BlockPiece::GetSprites() {
  _sprites.clear();
  auto add = [&](GridBlock* b) { _sprites.push_back(b && b->Display ? b->Display->BlockSprite() : nullptr); };
  for (int i = 0; i < 9; ++i)
    if (pieceData.ActiveBlocks3x3[i]) add(heldBlocks[i]);
  const int outer = pieceData.OuterBlocks;
  if (outer == 1 || outer == 2) add(leftExtraBlock);
  if (outer == 2) add(rightExtraBlock);
  if (outer == 3 || outer == 4) add(topExtraBlock);
  if (outer == 4) add(bottomExtraBlock);
  return _sprites;
}

// Covers only the active 3x3 cells, in the same order as GetSprites. With bars present this list
// is the shorter one, so check its size before using an index from the other.
const std::vector<int>& BlockPiece::GetShields() {
  _shields.clear();
  for (int i = 0; i < 9; ++i)
    if (pieceData.ActiveBlocks3x3[i]) _shields.push_back(heldBlocks[i] ? heldBlocks[i]->Shields() : 0);
  return _shields;
}

// Unlike GetSprites this has a fixed 13 entries, null for inactive cells, so that SetCellSprites
// can put the colours back by index.
std::vector<const Engine::Sprite*> BlockPiece::GetCellSprites() const {
  std::vector<const Engine::Sprite*> sprites;
  sprites.reserve(13);
  for (GridBlock* b : AllBlocks())
    sprites.push_back(b && b->IsActive() && b->Display ? b->Display->BlockSprite() : nullptr);
  return sprites;
}

// Returns how many active cells had no sprite to take, because the entry was null or the list too
// short; those keep their present look.
int BlockPiece::SetCellSprites(const std::vector<const Engine::Sprite*>& sprites) {
  int leftAsIs = 0;
  const auto all = AllBlocks();
  for (size_t k = 0; k < all.size(); ++k) {
    if (!all[k] || !all[k]->IsActive()) continue;
    const Engine::Sprite* sprite = k < sprites.size() ? sprites[k] : nullptr;
    if (sprite)
      SetBlockSprite(all[k], sprite);
    else
      ++leftAsIs;
  }
  return leftAsIs;
}

void BlockPiece::SetUnusable(bool isUnusable) {
  _isUnusable = isUnusable;
  for (GridBlock* b : AllBlocks())
    if (b) b->SetUnusable(isUnusable);
}

// Only the hitbox is asked: a used or unusable piece still reports a touch, so callers must check
// those states themselves.
bool BlockPiece::IsTouched(Vector2 touchPosition) const { return hitbox && hitbox->OverlapPoint(touchPosition); }

// --- layout -----------------------------------------------------------------------------------

void BlockPiece::UpdateDisplay(float padding, float scale, float heightOffset) {
  if (pieceHolder) pieceHolder->SetLocalScale({scale, scale, 1});
  for (int i = 0; i < 9; ++i) {
    if (!heldBlocks[i]) continue;
    // Cell 0 is the bottom left and rows run upwards: cell 5 has column 2 and row 1, so it sits at
    // (padding, 0). Bars lie two steps from the middle, one step beyond the block.
    heldBlocks[i]->transform().SetLocalPosition({float(i % 3 - 1) * padding, float(i / 3 - 1) * padding, 0});
  }
  const std::pair<GridBlock*, Vector2> bars[4] = {{leftExtraBlock, {-2 * padding, 0}},
                                                  {rightExtraBlock, {2 * padding, 0}},
                                                  {topExtraBlock, {0, 2 * padding}},
                                                  {bottomExtraBlock, {0, -2 * padding}}};
  for (auto [cell, at] : bars)
    if (cell) cell->transform().SetLocalPosition(Vector3(at));
  for (GridBlock* b : AllBlocks())
    if (b && b->Display) b->Display->SetHeightOffset(heightOffset);
}

Vector2 BlockPiece::GetRelativeHeightPosition() const {
  // Cell 0 can speak for the others because UpdateDisplay gives them the same height offset.
  return heldBlocks[0] && heldBlocks[0]->Display ? heldBlocks[0]->Display->GetRelativeHeightPosition() : Vector2();
}

Vector2 BlockPiece::GetCenter() const {
  // The middle cell marks the centre even when it is inactive.
  return heldBlocks[4] ? Vector2(heldBlocks[4]->transform().position()) : Vector2(transform().position());
}

Vector2 BlockPiece::GetLocalCenter() const {
  // The start values lie outside the expected layout, so the first active cell replaces both; cell
  // coordinates must stay within 99 of zero. With no active cell they cancel to (0, 0). Cells at
  // (0, 0) and (1, 0) give a centre of (0.5, 0) before the height is added.
  Vector2 lo(99, 99), hi(-99, -99);
  for (GridBlock* b : AllBlocks()) {
    if (!b || !b->IsActive()) continue;
    Vector2 p = b->transform().localPosition();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return (lo + hi) * 0.5f + GetRelativeHeightPosition();
}

Vector2 BlockPiece::GetSelectionPosition(Vector2 touchPosition, float h) const {
  const Vector2 local = GetLocalCenter();
  const float s = _selectionT;
  // Once the lift is all but done the shape's centre sits h above the finger: touch (3, 2), h 1.5
  // and centre (0.5, 0) put the piece at (2.5, 3.5).
  if (s >= 0.99f) return touchPosition + kUp * h - local;
  // While the lift runs the piece catches up with the finger.
  const Vector2 current = transform().position();
  const Vector2 target = touchPosition + kUp * h - local * s;
  // At s 0.25 each call covers a quarter of the distance left. The clamp matters for a curve that
  // dips below 0, which would push the piece away from the finger.
  return current + (target - current) * Engine::Mathf::Clamp01(s);
}

void BlockPiece::ChangePosition(Vector2 position, bool local) {
  if (local)
    transform().SetLocalPosition(Vector3(position));
  else
    transform().SetPosition(Vector3(position.x, position.y, transform().position().z));
}

void BlockPiece::ChangeSelectionPosition(Vector2 position, float pieceHeightOffset) {
  // The finger owns the piece now; a fly-back still running would pull it away.
  if (_returnRoutine.IsRunning()) StopCoroutine(_returnRoutine);
  ChangePosition(GetSelectionPosition(position, pieceHeightOffset));
}

// --- motions ------------------------------------------------------------------------------------

Vector3 BlockPiece::HolderTarget(bool isSelected) const {
  // The shape's centring offset is left out here, since GetSelectionPosition subtracts the centre
  // itself.
  if (isSelected) return Vector3(kUp * selectionHeightOffset);
  return Vector3((pieceData.GetWorldCentralIndex() - Vector2(1, 1)) * selectionCenterAdjustmentMult);
}

void BlockPiece::SetSelected(bool isSelected, bool immediate) {
  // Two selection motions at once would both write the holder and cells each frame, so the old one
  // ends first.
  if (_selectionRoutine.IsRunning()) StopCoroutine(_selectionRoutine);
  const float padding = isSelected ? displaySettings.selectedPadding : displaySettings.unselectedPadding;
  const float scale = isSelected ? displaySettings.selectedScale : displaySettings.unselectedScale;
  const float duration = isSelected ? selectInDuration : selectOutDuration;
  // A zero duration has to take this path, because SelectionMotion divides by it.
  if (immediate || duration <= 0 || !isActiveAndEnabled()) {
    UpdateDisplay(padding, scale, isSelected ? 1.0f : 0.0f);
    if (pieceHolder) pieceHolder->SetLocalPosition(HolderTarget(isSelected));
    // This is the progress of the latest motion in either direction, not a selected flag, so it is
    // 1 after deselecting too.
    _selectionT = 1;
    _inMove = false;
    return;
  }
  _inMove = true;
  _selectionRoutine = StartCoroutine(SelectionMotion(padding, scale, isSelected ? 1.0f : 0.0f, HolderTarget(isSelected), isSelected));
}

Engine::Routine BlockPiece::SelectionMotion(float padding, float scale, float height, Vector3 holder, bool isSelected) {
  const float duration = isSelected ? selectInDuration : selectOutDuration;
  const Engine::AnimationCurve& curve = isSelected ? selectInCurve : selectOutCurve;
  // Starting values are read from the present layout, so a motion that replaces a half-finished
  // one goes on without a jump. Cells 0 and 1 are neighbours, so their distance in x is the
  // current padding. Both cells and the holder must exist, as Build ensures.
  const float padding0 = heldBlocks[1]->transform().localPosition().x - heldBlocks[0]->transform().localPosition().x;
  const float scale0 = pieceHolder->localScale().x;
  const float height0 = heldBlocks[0]->Display ? heldBlocks[0]->Display->HeightOffset() : 0.0f;
  const Vector3 holder0 = pieceHolder->localPosition();
  // With a duration of 0.2 and frames of 0.05 seconds, t steps by 0.25 and the loop runs at 0,
  // 0.25, 0.5 and 0.75.
  for (float t = 0; t < 1; t += Engine::Time::deltaTime() / duration) {
    const float k = curve.Evaluate(t);
    UpdateDisplay(Lerp(padding0, padding, k), Lerp(scale0, scale, k), Lerp(height0, height, k));
    pieceHolder->SetLocalPosition(Vector3::Lerp(holder0, holder, k));
    _selectionT = k;
    co_await Engine::NextFrame{};
  }
  // The loop ends without drawing t = 1, so the exact end values are set here, whatever the
  // curve's last value was.
  _selectionT = 1;
  UpdateDisplay(padding, scale, height);
  pieceHolder->SetLocalPosition(holder);
  _inMove = false;
  co_await Engine::NextFrame{};
}

void BlockPiece::SetUsed(bool isUsed) {
  _isUsed = isUsed;
  // Both directions drop the selection at once, so a refilled slot never starts out lifted.
  SetSelected(false, true);
  if (_reloadRoutine.IsRunning()) StopCoroutine(_reloadRoutine);
  if (isUsed) {
    // A used piece is hidden by scale alone: its object stays active, and the hitbox, being a
    // sibling, keeps its size.
    transform().SetLocalScale({0, 0, 1});
    return;
  }
  if (reloadPieceDuration <= 0 || !isActiveAndEnabled()) {
    transform().SetLocalScale({1, 1, 1});
    return;
  }
  _reloadRoutine = StartCoroutine(GrowIn());
}

Engine::Routine BlockPiece::GrowIn() {
  for (float t = 0; t < 1; t += Engine::Time::deltaTime() / reloadPieceDuration) {
    // The scale is not clamped, so a curve may overshoot 1 for a bounce; the line after the loop
    // settles it at full size.
    const float s = reloadPieceCurve.Evaluate(t);
    transform().SetLocalScale({s, s, 1});
    co_await Engine::NextFrame{};
  }
  transform().SetLocalScale({1, 1, 1});
}

void BlockPiece::MoveToOriginalPosition(bool immediate) {
  if (_returnRoutine.IsRunning()) StopCoroutine(_returnRoutine);
  if (immediate || returnToOriginalPositionDuration <= 0 || !isActiveAndEnabled()) {
    // The home position is local to the slot's parent, hence the local form of the move.
    ChangePosition(initialPosition, true);
    return;
  }
  _returnRoutine = StartCoroutine(FlyBack());
}

Engine::Routine BlockPiece::FlyBack() {
  const Vector2 start = transform().localPosition();
  for (float t = 0; t < 1; t += Engine::Time::deltaTime() / returnToOriginalPositionDuration) {
    // Clamped, so an overshooting curve cannot carry the piece past its home. The path starts
    // wherever the finger let go.
    const float k = Engine::Mathf::Clamp01(returnToOriginalPositionCurve.Evaluate(t));
    ChangePosition(start + (initialPosition - start) * k, true);
    co_await Engine::NextFrame{};
  }
  ChangePosition(initialPosition, true);
}
