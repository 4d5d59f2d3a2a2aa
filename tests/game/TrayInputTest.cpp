// Picking, dragging, dropping and cancelling through the pointer, the tray check, and what
// is saved after a drop.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Preferences.h"
#include "GameFixture.h"
#include "TrayFixture.h"

namespace {

using TestSupport::GameTest;
using TestSupport::TrayTest;
using Engine::Preferences;
using V = Engine::Vector2Int;

class TrayInputTest : public TrayTest {
 protected:
  void SetUp() override { Engine::Preferences::OpenInMemory(); }
  void TearDown() override { Engine::Preferences::Close(); }

  // The board and tray as text, to compare before and after.
  std::string Snapshot() const {
    std::string s;
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y) s += grid->GetGridBlockAt(x, y)->IsActive() ? '1' : '0';
    for (BlockPiece* p : manager->pieces)
      s += "|" + (p->IsUsed() ? std::string("!") : p->GetPieceString()) + (p->IsUnusable() ? "u" : "");
    return s + "|" + std::to_string(ScoreManager::CurrentScore());
  }
};

TEST_F(TrayInputTest, DropThatCompletesARowScoresAndClears) {
  BuildTray(",gs02,");
  SetTray({"000111000", "000010000", "000010000"});
  FillRow(0, {3, 4, 5});
  ASSERT_TRUE(DragTo(0, {4, 0}));
  EXPECT_EQ(ScoreManager::CurrentScore(), 3 + 18);
  EXPECT_EQ(Active(), 0) << "the row was cleared";
  EXPECT_TRUE(manager->pieces[0]->IsUsed());
  EXPECT_FALSE(manager->InSelection());
  EXPECT_EQ(grid->Streak(), 1);
}

TEST_F(TrayInputTest, ReleaseOffTheBoardIsACancelThatChangesNothing) {
  BuildTray(",gs02,");
  SetTray({"000111000", "000010000", "110110000"});
  Fill({{0, 0}, {8, 8}});
  const std::string before = Snapshot();
  EXPECT_TRUE(DragTo(2, {4, 30})) << "the piece is held far above the board";
  Idle(30);  // the fly-back and the put-down
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(manager->pieces[2]->transform().localPosition(), Engine::Vector3(manager->pieces[2]->initialPosition));
  EXPECT_FALSE(manager->pieces[2]->InMove());
  EXPECT_EQ(grid->PotentialMask().Count(), 0);
}

TEST_F(TrayInputTest, DropOnAnOccupiedSpotIsACancel) {
  BuildTray(",gs02,");
  SetTray({"000111000"});
  Fill({{4, 4}});
  const std::string before = Snapshot();
  DragTo(0, {4, 4});
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(TrayInputTest, PickingRules) {
  BuildTray(",gs02,");
  SetTray({"000010000"});
  // A slot growing in can be picked up...
  manager->pieces[0]->SetUsed(false);
  Press(SlotPosition(0));
  EXPECT_EQ(manager->Selection(), manager->pieces[0]);
  Release();
  // ... one in its put-down motion cannot.
  ASSERT_TRUE(manager->pieces[0]->InMove());
  Press(SlotPosition(0));
  EXPECT_FALSE(manager->InSelection());
  Release();
  Idle(30);
  // An unusable slot cannot, nor a used one; an available neighbour still can.
  manager->pieces[0]->SetUnusable(true);
  manager->pieces[1]->SetUsed(true);
  Press(SlotPosition(0));
  EXPECT_FALSE(manager->InSelection());
  Release();
  Press(SlotPosition(1));
  EXPECT_FALSE(manager->InSelection());
  Release();
  Press(SlotPosition(2));
  EXPECT_EQ(manager->Selection(), manager->pieces[2]);
  Release();
}

TEST_F(TrayInputTest, ReleaseWithNothingHeldRunsTheTrayCheckAndCanEndTheGame) {
  BuildTray(",gs02,");
  SetTray({"111111111"});
  FillAllBut({{0, 0}});
  EXPECT_FALSE(gameOver->IsOver) << "nothing checked the tray yet";
  Press({8, 8});  // on the board, not on a piece
  Release();
  for (BlockPiece* p : manager->pieces) EXPECT_TRUE(p->IsUnusable());
  EXPECT_TRUE(gameOver->IsOver);
  EXPECT_EQ(Engine::Preferences::GetInt("IsGameOver", 0), 1);
  // Input on the board stops while the game is over.
  Press(SlotPosition(0));
  EXPECT_FALSE(manager->InSelection());
}

TEST_F(TrayInputTest, TwoUsedSlotsAndAThirdThatFitsNowhereEndTheGame) {
  BuildTray(",gs01,", 8);
  SetTray({"000010000", "000010000", "111111111"});
  // Every row and column keeps a hole after both singles: nothing clears.
  FillAllBut({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}});
  ASSERT_TRUE(DragTo(0, {0, 0}));
  EXPECT_FALSE(gameOver->IsOver);
  ASSERT_TRUE(DragTo(1, {1, 1}));
  EXPECT_TRUE(manager->pieces[2]->IsUnusable());
  EXPECT_TRUE(gameOver->IsOver) << "normal refill waits for the third slot, which fits nowhere";
  EXPECT_EQ(gameOver->GameOvers(), 1);
}

TEST_F(TrayInputTest, PickingOverTheRememberedCellShowsNoPreviewAndDroppingThereIsACancel) {
  BuildTray(",gs02,");
  SetTray({"111111111", "000010000", "000010000"});
  Fill({{7, 7}});
  DragTo(0, {6, 6});  // the square does not fit there: a cancel that leaves (6, 6) remembered
  ASSERT_EQ(manager->CurrentSelectedIndex(), (V{6, 6}));
  Idle(30);
  // Slot 1 rests with its centre over the free cell (6, 6), its hitbox with it.
  BlockPiece& single = *manager->pieces[1];
  const Engine::Vector2 target = GridCalculations::PositionAt(V{6, 6});
  single.ChangePosition(Engine::Vector2(single.transform().position()) + (target - single.GetCenter()));
  single.hitbox->transform().SetPosition(Engine::Vector3(target));
  Press(single.GetCenter());
  ASSERT_EQ(manager->Selection(), &single);
  EXPECT_EQ(grid->PotentialMask().Count(), 0) << "same cell as remembered: no preview";
  Release();
  EXPECT_FALSE(grid->GetGridBlockAt(6, 6)->IsActive()) << "the piece would fit, but the drop is a cancel";
  EXPECT_FALSE(single.IsUsed());
  EXPECT_EQ(ScoreManager::CurrentScore(), 0);
}

TEST_F(TrayInputTest, SavedStateAfterADropIsTheStateAfterTheWholeRelease) {
  BuildTray(",gs02,");
  save->gridManager = grid;
  save->blockPieceManager = manager;
  save->scoreManager = score;
  save->LoadState();
  SetTray({"000010000"});
  ASSERT_TRUE(DragTo(1, {4, 4}));
  EXPECT_EQ(Engine::Preferences::GetString("Piece1"), "!") << "the dropped slot is saved used";
  EXPECT_EQ(Engine::Preferences::GetString("Piece0"), "000010000");
  ASSERT_TRUE(DragTo(0, {6, 6}));
  ASSERT_TRUE(DragTo(2, {2, 2}));
  for (int i = 0; i < 3; ++i) {
    const std::string key = "Piece" + std::to_string(i);
    EXPECT_NE(Engine::Preferences::GetString(key), "!") << key << ": the refilled tray is saved";
    EXPECT_EQ(Engine::Preferences::GetString(key), manager->pieces[i]->GetPieceString()) << key;
  }
  EXPECT_EQ(Engine::Preferences::GetInt("CurrentScore", -1), 3);
}

// The event as the game sends it and its once-only marker, over two launches of the app.
TEST_F(GameTest, FirstPressOfTheAppSendsTheInteractionEventOnce) {
  auto sent = [this] { return TestSupport::CountOf(Events(), "cFirstGameInteraction"); };
  const std::string marker = "AnalyticsOneTime_cFirstGameInteraction";
  Launch();
  Frames(5);
  EXPECT_EQ(sent(), 0) << "nothing before the player touches the screen";
  EXPECT_FALSE(ZUB::Saving::ZUBSave::KeyExists(marker));
  pointer.Press({6.5f, 5});  // beside the board, on no piece
  EXPECT_EQ(sent(), 1) << "the first press of any kind";
  EXPECT_TRUE(ZUB::Saving::ZUBSave::KeyExists(marker));
  EXPECT_FALSE(Preferences::HasKey("cFirstGameInteraction")) << "the old marker is gone";
  pointer.Release();
  ASSERT_TRUE(DropSlot(0));
  ASSERT_TRUE(DropSlot(1));
  EXPECT_EQ(sent(), 1) << "later presses send nothing";
  Quit();
  Launch();
  ASSERT_TRUE(DropSlot(2));
  EXPECT_EQ(sent(), 1) << "the stored marker holds across launches";
}

}  // namespace
