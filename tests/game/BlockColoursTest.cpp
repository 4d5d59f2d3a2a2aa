// Block colours: one per piece or one per cell as the designer switches, kept by placed blocks
// and by a resumed game, and the drop preview drawn in the held piece's own pictures.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "game/SpriteRandomizer.h"
#include "GameFixture.h"
#include "TrayFixture.h"

namespace {

using Engine::Sprite;
using V = Engine::Vector2Int;

// Pictures of our own, so that these tests need no generated art.
std::vector<const Sprite*> TestPalette() {
  static const std::vector<const Sprite*> palette = [] {
    auto& assets = Engine::GeneratedAssets::Shared();
    std::vector<const Sprite*> list;
    for (const char* name : {"colour_test_a", "colour_test_b", "colour_test_c", "colour_test_d", "colour_test_e",
                             "colour_test_f", "colour_test_g", "colour_test_h"}) {
      assets.AddSprite(name, std::make_unique<Sprite>(name, std::make_shared<Engine::Texture>(4, 4), 4.0f));
      list.push_back(assets.GetSprite(name));
    }
    return list;
  }();
  return palette;
}

std::string NameOf(const Sprite* s) { return s ? s->name() : "-"; }

// The slot and its cells pick from the test palette (as Build sets them up from the asset).
void UsePalette(BlockPiece& piece, bool perPiece) {
  piece.blockSprites = TestPalette();
  piece.colourPerPiece = perPiece;
  for (BlockPiece::GridBlock* cell : piece.AllBlocks()) cell->Display->blockSpriteRandomizer->sprites = TestPalette();
}

// --- the designer switch ------------------------------------------------------------------

class ColourSwitchTest : public TestSupport::TrayTest {
 protected:
  // The distinct pictures of each of `deals` new shapes (a full 3x3 square and a bar of five).
  std::vector<std::set<std::string>> Deal(bool perPiece, int deals) {
    BlockPiece& piece = *manager->pieces[0];
    UsePalette(piece, perPiece);
    std::vector<std::set<std::string>> result;
    for (int i = 0; i < deals; ++i) {
      piece.SetPieces(BlockPieceData(i % 2 ? "111111111" : "000010000//"), false);
      std::set<std::string> names;
      for (const Sprite* s : piece.GetSprites()) names.insert(NameOf(s));
      result.push_back(names);
    }
    return result;
  }
};

TEST_F(ColourSwitchTest, OneColourPerPieceOrOnePerCell) {
  BuildTray(",gs02,");
  std::set<std::string> seen;
  for (const auto& names : Deal(true, 12)) {
    EXPECT_EQ(names.size(), 1u) << "a piece in one colour shows " << names.size();
    seen.insert(names.begin(), names.end());
  }
  EXPECT_GT(seen.size(), 1u) << "new pieces should not all share one colour";
  EXPECT_EQ(seen.count("-"), 0u) << "every cell shows a picture";

  int mixed = 0;
  for (const auto& names : Deal(false, 12)) {
    mixed += names.size() > 1;
    EXPECT_EQ(names.count("-"), 0u);
  }
  // Seeded: nine or three cells in eight colours all alike in every deal cannot happen here.
  EXPECT_GE(mixed, 10) << "cells picking their own colours should differ within most pieces";
}

TEST_F(ColourSwitchTest, TheSwitchIsReadFromTheAssetAndShipsOnePerPiece) {
  EXPECT_TRUE(BlockPiece::Settings::Load().colourPerPiece);
  EXPECT_FALSE(BlockPiece::Settings::FromJson(nlohmann::json{{"colourPerPiece", false}}).colourPerPiece);
  EXPECT_TRUE(BlockPiece::Settings::FromJson(nlohmann::json::object()).colourPerPiece);
}

TEST_F(ColourSwitchTest, PlacedBlocksKeepTheColourOfTheirCell) {
  BuildTray(",gs02,");
  BlockPiece& piece = *manager->pieces[0];
  UsePalette(piece, false);
  piece.SetPieces(BlockPieceData("110111011"), false);
  piece.SetUsed(false);
  const std::vector<const Sprite*> sprites = piece.GetSprites();
  const std::vector<V> footprint = piece.GetOccupiedIndices({4, 4});
  ASSERT_TRUE(DragTo(0, {4, 4}));
  for (size_t k = 0; k < footprint.size(); ++k) {
    const auto* cell = grid->GetGridBlockAt(footprint[k].x, footprint[k].y);
    ASSERT_TRUE(cell->IsActive());
    EXPECT_EQ(NameOf(cell->Display->BlockSprite()), NameOf(sprites[k])) << "cell " << k << " of the piece";
  }
}

// --- the drop preview ----------------------------------------------------------------------

TEST_F(ColourSwitchTest, PreviewShowsTheHeldPiecesPicturesOnExactlyTheLandingCells) {
  BuildTray(",gs02,");
  BlockPiece& piece = *manager->pieces[1];
  UsePalette(piece, false);
  piece.SetPieces(BlockPieceData("010111010//"), false);  // a plus with a bar beside it
  piece.SetUsed(false);
  const std::vector<const Sprite*> sprites = piece.GetSprites();
  const V centre{4, 3};
  const std::vector<V> footprint = piece.GetOccupiedIndices(centre);

  ASSERT_TRUE(pointer.PickAndHoldOver(*manager, 1, centre));
  Idle(12);  // past any fade of the highlight
  for (int x = 0; x < grid->Width(); ++x)
    for (int y = 0; y < grid->Height(); ++y) {
      const auto* highlight = grid->GetGridBlockAt(x, y)->Display->highlightSpriteRenderer;
      const auto at = std::find(footprint.begin(), footprint.end(), V{x, y});
      if (at == footprint.end()) {
        EXPECT_FALSE(highlight->enabled()) << "(" << x << ", " << y << ") is not under the piece";
        continue;
      }
      EXPECT_TRUE(highlight->enabled()) << "(" << x << ", " << y << ") is a landing cell";
      EXPECT_EQ(NameOf(highlight->sprite), NameOf(sprites[at - footprint.begin()])) << "(" << x << ", " << y << ")";
    }

  Release();
  Idle(12);
  for (int x = 0; x < grid->Width(); ++x)
    for (int y = 0; y < grid->Height(); ++y)
      EXPECT_FALSE(grid->GetGridBlockAt(x, y)->Display->highlightSpriteRenderer->enabled())
          << "(" << x << ", " << y << ") still previews after the release";
  EXPECT_TRUE(grid->GetGridBlockAt(centre.x, centre.y)->IsActive()) << "the release placed the piece";
}

TEST_F(ColourSwitchTest, PreviewWithoutPicturesShowsTheDesignersHighlight) {
  // The designer's picture must exist for a fallback to it to be seen: ours when no art was made.
  auto& assets = Engine::GeneratedAssets::Shared();
  if (!assets.generated() && !assets.GetSprite("highlight"))
    assets.AddSprite("highlight", std::make_unique<Sprite>("highlight", std::make_shared<Engine::Texture>(4, 4), 4.0f));
  BuildTray(",gs02,");
  const auto* designers = grid->GetGridBlockAt(0, 0)->Display->highlightSpriteRenderer->sprite;
  ASSERT_NE(designers, nullptr);
  const std::vector<V> footprint = BlockPieceData("000011000").GetAllOverlappingIndices({2, 2});
  ASSERT_TRUE(grid->UpdateGridPlacement(footprint, {TestPalette()[3]}));
  EXPECT_EQ(grid->GetGridBlockAt(2, 2)->Display->highlightSpriteRenderer->sprite, TestPalette()[3]);
  EXPECT_EQ(grid->GetGridBlockAt(3, 2)->Display->highlightSpriteRenderer->sprite, designers)
      << "a footprint cell past the pictures";
  ASSERT_TRUE(grid->UpdateGridPlacement(footprint));
  EXPECT_EQ(grid->GetGridBlockAt(2, 2)->Display->highlightSpriteRenderer->sprite, designers);
}

// --- saved colours -------------------------------------------------------------------------

class SavedColoursTest : public TestSupport::ShippedGameTest {
 protected:
  // A launch whose tray and board name their colours from the test palette.
  void LaunchWithPalette(bool perPiece, unsigned seed) {
    LaunchWithoutLoading();
    Engine::Random::InitState(seed);
    for (BlockPiece* p : manager->pieces) UsePalette(*p, perPiece);
    grid->blockTemplate.blockSprites.clear();  // the board is built by the load, from its template
    for (const Sprite* s : TestPalette()) grid->blockTemplate.blockSprites.push_back(s->name());
    save->LoadState();
    Frames(2);
  }
  // Two drops of pieces that show a colour per cell, saved by their releases; then the process
  // is killed.
  void PlayAndLeave() {
    LaunchWithPalette(false, 5);
    manager->InitializeNewPieces();
    ASSERT_TRUE(DropSlot(0));
    ASSERT_TRUE(DropSlot(1));
    board = BoardPictures();
    tray = TrayPictures();
    cells = BoardCells();
    shields = BoardShields();
    pieces = Tray();
    Kill();
  }
  // The picture of every block, column by column ("-" for an empty cell).
  std::vector<std::string> BoardPictures() const {
    std::vector<std::string> s;
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y) {
        const auto* cell = grid->GetGridBlockAt(x, y);
        s.push_back(cell->IsActive() ? NameOf(cell->Display->BlockSprite()) : "-");
      }
    return s;
  }
  // Per slot the picture of each of its 13 display cells, or "!" for a used slot.
  std::string TrayPictures() const {
    std::string s;
    for (BlockPiece* p : manager->pieces) {
      if (p->IsUsed()) {
        s += "! | ";
        continue;
      }
      for (const Sprite* sprite : p->GetCellSprites()) s += NameOf(sprite) + " ";
      s += "| ";
    }
    return s;
  }
  // The board and tray came back whole, whatever the colours did.
  void ExpectSameGame() const {
    EXPECT_TRUE(save->Restored());
    EXPECT_EQ(BoardCells(), cells);
    EXPECT_EQ(BoardShields(), shields);
    EXPECT_EQ(Tray(), pieces);
  }

  std::vector<std::string> board;
  std::string tray, cells, shields, pieces;
};

TEST_F(SavedColoursTest, ResumeKeepsEveryBlocksAndTrayCellsColour) {
  PlayAndLeave();
  ASSERT_GE(std::count_if(board.begin(), board.end(), [](const std::string& n) { return n.rfind("colour_test", 0) == 0; }), 2)
      << "the drops left coloured blocks";
  LaunchWithPalette(true, 77);  // another seed, and the pieces' switch the other way
  ExpectSameGame();
  EXPECT_EQ(BoardPictures(), board);
  EXPECT_EQ(TrayPictures(), tray);
  EXPECT_EQ(WarningsMentioning("olour"), 0);
  Frames(30);
  EXPECT_EQ(BoardPictures(), board) << "the colours hold after the first frames";
  EXPECT_EQ(TrayPictures(), tray);
}

TEST_F(SavedColoursTest, ColoursAreSavedInTheBoardsBatch) {
  PlayAndLeave();
  const std::string stored = Preferences::GetString("GridColours");
  EXPECT_EQ(std::count(stored.begin(), stored.end(), ','), 80) << "one entry per cell of the 9x9 board";
  EXPECT_EQ(Preferences::GetString("Piece0Colours"), "!") << "a used slot names no colours";
  const std::string slot = Preferences::GetString("Piece2Colours");
  EXPECT_EQ(std::count(slot.begin(), slot.end(), ','), 12) << "one entry per display cell";
  // The colours ride the save's batch: rolled back with it, written by its commit.
  LaunchWithPalette(false, 9);
  const std::string before = Preferences::GetString("Piece2Colours");
  manager->pieces[2]->SetPieces(BlockPieceData("111111111"), false);
  {
    StateSaveManager::SaveScope scope;
    save->SaveState();
  }  // left without Commit
  EXPECT_EQ(Preferences::GetString("Piece2Colours"), before);
  ASSERT_TRUE(save->SaveState());
  EXPECT_NE(Preferences::GetString("Piece2Colours"), before);
}

TEST_F(SavedColoursTest, OlderOrDamagedColoursResumeTheSameGameInTodaysColours) {
  PlayAndLeave();
  const std::string gridColours = Preferences::GetString("GridColours");
  const std::string slotColours = Preferences::GetString("Piece2Colours");
  auto both = [](const std::function<void(const char* key)>& damage) {
    damage("GridColours");
    damage("Piece2Colours");
  };
  struct Case {
    const char* what;
    std::function<void()> damage;
    bool warned;
  };
  const Case cases[] = {
      {"an older save without the keys", [&] { both([](const char* k) { Preferences::DeleteKey(k); }); }, false},
      {"one entry short", [&] { both([](const char* k) { Preferences::SetString(k, Preferences::GetString(k).substr(1 + Preferences::GetString(k).find(','))); }); }, true},
      {"garbage", [&] { both([](const char* k) { Preferences::SetString(k, "\x01\xff zz"); }); }, true},
      {"an int entry", [&] { both([](const char* k) { Preferences::SetInt(k, 3); }); }, true},
      {"names no longer in the list",
       [&] {
         for (auto [key, text] : {std::pair{"GridColours", gridColours}, std::pair{"Piece2Colours", slotColours}}) {
           std::string renamed = text;
           for (size_t at; (at = renamed.find("colour_test")) != std::string::npos;) renamed.replace(at, 11, "gone");
           Preferences::SetString(key, renamed);
         }
       },
       true},
  };
  // The colours of the first case: the game as it resumed before colours were kept.
  std::optional<std::pair<std::vector<std::string>, std::string>> reference;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Preferences::SetString("GridColours", gridColours);
    Preferences::SetString("Piece2Colours", slotColours);
    c.damage();
    const int warnings = WarningsMentioning("olour");
    LaunchWithPalette(true, 77);
    ExpectSameGame();
    const auto pictures = std::pair{BoardPictures(), TrayPictures()};
    if (!reference) reference = pictures;
    EXPECT_EQ(pictures, *reference) << "today's colours";
    EXPECT_NE(pictures.first, board) << "the saved board colours did not come back";
    EXPECT_NE(pictures.second, tray) << "the saved tray colours did not come back";
    EXPECT_EQ(WarningsMentioning("olour") - warnings, c.warned ? 2 : 0) << "one warning for each of the two keys";
    Kill();
  }
}

TEST_F(SavedColoursTest, AnUnknownNameLeavesOnlyItsBlockInTodaysColour) {
  PlayAndLeave();
  std::string text = Preferences::GetString("GridColours");
  const size_t first = text.find("colour_test");
  ASSERT_NE(first, std::string::npos);
  const size_t renamedCell = static_cast<size_t>(std::count(text.begin(), text.begin() + first, ','));
  text.replace(first, text.find(',', first) - first, "retired_colour");
  Preferences::SetString("GridColours", text);
  LaunchWithPalette(true, 77);
  ExpectSameGame();
  std::vector<std::string> expected = board;
  expected[renamedCell] = NameOf(Engine::GeneratedAssets::Shared().GetSprite(grid->blockTemplate.blockSprite));
  EXPECT_EQ(BoardPictures(), expected) << "only the renamed block lost its saved colour";
  EXPECT_EQ(log.Count("retired_colour"), 1) << "said once, with the name";
  EXPECT_EQ(TrayPictures(), tray);
}

}  // namespace
