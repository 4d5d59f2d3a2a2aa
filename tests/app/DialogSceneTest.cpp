// The game's input rule of the dialog layer: a press that a UI element took (the banner's card)
// blocks the game's press queries while it is held, and a press beside it does not.
#include <gtest/gtest.h>

#include "app/DialogScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/InputManager.h"
#include "engine/ui/UIFixture.h"

namespace {

class DialogSceneInput : public TestSupport::UITest {
 protected:
  DialogSceneInput() { App::BuildDialogLayer(scene); }
  ~DialogSceneInput() override { InputManager::InPopup = nullptr; }
};

TEST_F(DialogSceneInput, APressHeldOnAUiElementBlocksTheGameAndOneBesideItDoesNot) {
  Engine::UI::Image& card = Panel("Card", {0, -500}, {300, 100});
  card.raycastTarget = true;
  ASSERT_FALSE(InputManager::Blocked());
  Down({400, 100});  // on the card, near the screen's bottom
  EXPECT_TRUE(InputManager::Blocked()) << "the card holds the press";
  Up({400, 100});
  Frames(1);
  EXPECT_FALSE(InputManager::Blocked());
  Down({400, 900});  // over the game
  EXPECT_FALSE(InputManager::Blocked());
  Up({400, 900});
}

}  // namespace
