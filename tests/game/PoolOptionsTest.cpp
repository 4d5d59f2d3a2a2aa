// The shipped pool options, measured on a crowded board through the tray's refill: what their
// descriptions promise about the random pick and the fit.
#include <gtest/gtest.h>

#include "GameFixture.h"

namespace {

using TestSupport::ShippedGameTest;
using V = Engine::Vector2Int;

class PoolOptionsTest : public ShippedGameTest {
 protected:
  // Every cell full but a 2x2 hole in a corner: singles, pairs, small corners and the 2x2 fit,
  // nothing bigger does.
  void Crowd() {
    for (int x = 0; x < grid->Width(); ++x)
      for (int y = 0; y < grid->Height(); ++y)
        if (x > 1 || y > 1) grid->SetIndexActive(V{x, y}, true);
  }
  // Pieces the tray is dealt over `refills` immediate refills of all its slots, and how many fit.
  std::pair<int, int> DealtAndFitting(int refills) {
    int dealt = 0, fitting = 0;
    for (int i = 0; i < refills; ++i) {
      for (BlockPiece* slot : manager->pieces) slot->SetUsed(true);
      manager->ReloadPieces();
      for (BlockPiece* slot : manager->pieces) {
        ++dealt;
        fitting += grid->CanPlace(slot->pieceData);
      }
    }
    return {dealt, fitting};
  }
};

TEST_F(PoolOptionsTest, QuickRefillPoolInsistsOnAFitUnlessTheManagersSwitchSaysOtherwise) {
  struct Case {
    const char* tag;
    bool everyPieceFits;
  };
  for (const Case c : {Case{",gs02,pd13,", true}, Case{",gs02,pd13,gf02,", false}}) {
    Preferences::DeleteAll();
    Launch(c.tag, 9, 3, 11);
    ASSERT_TRUE(manager->pieceDataPool.reloadImmediately) << c.tag << ": the quick-refill pool is in use";
    ASSERT_TRUE(manager->pieceDataPool.randomSelect) << c.tag;
    Crowd();
    const auto [dealt, fitting] = DealtAndFitting(100);
    ASSERT_EQ(dealt, 300) << c.tag;
    if (c.everyPieceFits) {
      EXPECT_EQ(fitting, dealt) << c.tag;
    } else {
      // Without the fit check most of the pool's shapes are too big for the hole.
      EXPECT_LT(fitting, dealt / 2) << c.tag;
      EXPECT_GT(fitting, 0) << c.tag;
    }
  }
}

}  // namespace
