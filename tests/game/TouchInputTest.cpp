// The tray played with fingers: picking up, dragging and dropping by touch, and what a second
// finger does while the first one holds a piece.
#include <gtest/gtest.h>

#include "zub-helpers/Saving/ZUBSave.h"
#include "TrayFixture.h"

namespace {

using TestSupport::PointerKind;
using TestSupport::TrayPointer;
using Engine::TouchPhase;
using Engine::Vector2;
using V = Engine::Vector2Int;

class TouchTest : public TestSupport::TrayTest {
 protected:
  TouchTest() { input = PointerKind::Touch; }

  // Slot 0 offers a bar of three that completes row 0 at (4, 0); the others single cells.
  void BuildRowReady() {
    BuildTray(",gs02,");
    SetTray({"000111000", "000010000", "000010000"});
    FillRow(0, {3, 4, 5});
  }
};

// A touch the system takes away (a call, a gesture) ends the hold like a lifted finger.
class TouchEndTest : public TouchTest, public ::testing::WithParamInterface<TouchPhase> {};

TEST_P(TouchEndTest, FingerPicksUpDragsAndDropsAPiece) {
  BuildRowReady();
  ASSERT_TRUE(pointer.DragTo(*manager, 0, {4, 0}, 3, GetParam()));
  EXPECT_EQ(ScoreManager::CurrentScore(), 3 + 18);
  EXPECT_EQ(Active(), 0) << "the row was cleared";
  EXPECT_TRUE(manager->pieces[0]->IsUsed());
  EXPECT_FALSE(manager->InSelection());
  EXPECT_TRUE(ZUB::Saving::ZUBSave::KeyExists("AnalyticsOneTime_cFirstGameInteraction"))
      << "a touch is the player's first press";
}
INSTANTIATE_TEST_SUITE_P(Ends, TouchEndTest, ::testing::Values(TouchPhase::Ended, TouchPhase::Canceled),
                         [](const auto& info) { return info.param == TouchPhase::Ended ? "Lifted" : "Cancelled"; });

TEST_F(TouchTest, SecondFingerNeitherPicksNorMovesNorDropsWhileTheFirstHoldsAPiece) {
  BuildRowReady();
  BlockPiece& held = *manager->pieces[0];
  pointer.Press(SlotPosition(0), 0);
  ASSERT_EQ(manager->Selection(), &held);
  Idle(30);  // the lift ends
  const Vector2 centre = held.GetCenter();

  // A second finger on another slot, then dragged over the board, then lifted.
  pointer.Press(SlotPosition(1), 1);
  EXPECT_EQ(manager->Selection(), &held);
  EXPECT_FALSE(manager->pieces[1]->InMove()) << "the other slot is not lifted";
  pointer.Move(TrayPointer::CellPoint({6, 6}), 1);
  EXPECT_EQ(held.GetCenter(), centre) << "the piece follows the first finger only";
  pointer.Release(1);
  EXPECT_TRUE(manager->InSelection()) << "lifting the second finger does not release the piece";

  // The first finger carries the piece over (4, 0) while the second touches down again.
  pointer.Press(TrayPointer::CellPoint({6, 6}), 1);
  pointer.Move(SlotPosition(0) + (TrayPointer::CellPoint({4, 0}) - centre), 0);
  ASSERT_EQ(manager->CurrentSelectedIndex(), (V{4, 0}));
  EXPECT_EQ(grid->PotentialMask().Count(), 3) << "the preview follows the first finger";
  pointer.Release(0);
  EXPECT_TRUE(held.IsUsed()) << "the first finger's release drops the piece where it is";
  EXPECT_EQ(ScoreManager::CurrentScore(), 3 + 18);
  EXPECT_FALSE(grid->GetGridBlockAt(6, 6)->IsActive());
}

TEST_F(TouchTest, OnlyATouchThatBeginsAsTheFirstPicksUpAPiece) {
  BuildRowReady();
  pointer.Press(TrayPointer::CellPoint({6, 6}), 0);
  pointer.Move(SlotPosition(1), 0);
  EXPECT_FALSE(manager->InSelection()) << "sliding onto a slot is not a press";
  pointer.Press(SlotPosition(2), 1);
  EXPECT_FALSE(manager->InSelection()) << "the second finger is not the first touch";
  pointer.Release(0);
  // The remaining finger is the first touch now, but it did not begin in this frame.
  pointer.Move(SlotPosition(0), 1);
  EXPECT_FALSE(manager->InSelection());
  pointer.Release(1);
  pointer.Press(SlotPosition(2), 1);
  EXPECT_EQ(manager->Selection(), manager->pieces[2]) << "a new touch picks up again";
  pointer.Release(1);
}

}  // namespace
