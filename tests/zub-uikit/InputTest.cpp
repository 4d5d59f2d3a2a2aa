// The UI kit's input: the three signals, presses completed only over the button pressed
// down, the input lock and the popups' hold on input.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "UIKitTestKit.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/scene/GameObject.h"
#include "support/LogLines.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SoundManager.h"
#include "zub-helpers/VibrationManagers.h"
#include "zub-uikit/Animation/UIKitPuffer.h"
#include "zub-uikit/Input/UIKitGameButton.h"
#include "zub-uikit/Input/UIKitInputManager.h"

namespace UIKitTests {
namespace {

using QV::UIKit::UIKitGameButton;
using QV::UIKit::UIKitInputManager;
using QV::UIKit::UIKitPuffer;

// The three signals are compared as one value, so a failure prints the whole state of the frame
// and not a single flag.
struct Signals {
  bool down, held, up;
  bool operator==(const Signals&) const = default;
};
void PrintTo(const Signals& s, std::ostream* os) { *os << "down " << s.down << " held " << s.held << " up " << s.up; }
Signals Now() { return {UIKitInputManager::GetDown(), UIKitInputManager::GetHeld(), UIKitInputManager::GetUp()}; }

class UIKitInputTest : public UIKitTest {
 protected:
  UIKitInputTest() {
    Haptics::SetEnabled(true);
    // The vibration manager passes the method names it would call to haptics, so a test can check
    // them without a device.
    Haptics::SetManagerFactory([this] {
      return std::make_unique<AndroidVibrationManager>([this](const std::string& m) { haptics.push_back(m); });
    });
    manager = &scene.CreateGameObject("UIKit Input").AddComponent<UIKitInputManager>();
  }
  // The factory is static and captures this fixture, so it must be removed before the fixture is
  // gone.
  ~UIKitInputTest() override { Haptics::SetManagerFactory(nullptr); }

  // A 2 x 2 button centred on `at` that counts its completed presses, with a slow puffer so
  // its push and let-go show in the puffer's flags.
  UIKitGameButton& Button(const std::string& name, Engine::Vector2 at) {
    auto& object = scene.CreateGameObject(name);
    object.transform().SetPosition({at.x, at.y, 0});
    object.AddComponent<Engine::BoxCollider2D>().size = {2, 2};
    auto& puffer = object.AddComponent<UIKitPuffer>();
    // One second is 60 frames, far longer than a press in these tests, so the puff is still
    // running when the flags are read.
    puffer.puffInDuration = puffer.puffOutDuration = 1;
    auto& button = object.AddComponent<UIKitGameButton>();
    button.uiKitPuffer = &puffer;
    button.pressButton.push_back([this, name] { completed.push_back(name); });
    return button;
  }
  static bool PushedDown(const UIKitGameButton& b) { return b.uiKitPuffer->_executePuffIn && b.uiKitPuffer->InPuffing(); }
  static bool LetGo(const UIKitGameButton& b) { return b.uiKitPuffer->_executePuffOut && !b.uiKitPuffer->_executePuffIn; }

  UIKitInputManager* manager = nullptr;
  std::vector<std::string> completed;
  std::vector<std::string> haptics;
  // A button reaches one unit from its centre. The two places are four units apart and do not
  // overlap, and nowhere lies outside both.
  const Engine::Vector2 a{0, 0}, b{4, 0}, nowhere{0, 6};
};

TEST_F(UIKitInputTest, DownAndUpLastOneFrameEachWithTouchOrMouse) {
  for (bool pc : {false, true}) {
    SCOPED_TRACE(pc ? "mouse" : "touch");
    // The same steps must give the same signals from either source, so the loop switches this
    // static flag and repeats them.
    UIKitInputManager::isPC = pc;
    Press(nowhere);
    EXPECT_EQ(Now(), (Signals{true, true, false}));
    Move(a);
    // Down lasts for the frame of the press only, and moving the pointer does not raise it again,
    // while held stays on until the release.
    EXPECT_EQ(Now(), (Signals{false, true, false}));
    Run(3);
    EXPECT_EQ(Now(), (Signals{false, true, false}));
    Release(a);
    EXPECT_EQ(Now(), (Signals{false, false, true}));
    // Up clears on the following frame without any further input.
    Frame();
    EXPECT_EQ(Now(), (Signals{false, false, false}));
  }
}

TEST_F(UIKitInputTest, APressCompletesOnlyWhenReleasedOverTheButtonPressedDown) {
  UIKitGameButton& buttonA = Button("A", a);
  UIKitGameButton& buttonB = Button("B", b);
  Press(a);
  EXPECT_TRUE(PushedDown(buttonA));
  EXPECT_FALSE(PushedDown(buttonB));
  Move(b);
  Release(b);
  EXPECT_TRUE(completed.empty()) << "B was never pressed down, A was left";
  EXPECT_TRUE(LetGo(buttonA));

  Press(a);
  // Leaving the button does not cancel the press. What counts is where the pointer is at the
  // release, so coming back to A completes it.
  Move(b);
  Move(a);
  Release(a);
  EXPECT_EQ(completed, std::vector<std::string>{"A"});
  EXPECT_TRUE(LetGo(buttonA));
  // One entry only: the press that was abandoned over B gave no haptic.
  EXPECT_EQ(haptics, std::vector<std::string>{"playHapticMedium"});
  EXPECT_TRUE(manager->pressedObjects().empty());
}

TEST_F(UIKitInputTest, ALockedInputCompletesNothingUntilClearedOrItsFallbackEnds) {
  Button("A", a);
  // The second argument is the fallback in seconds, after which the lock opens by itself. Ten
  // seconds are far beyond this tap, so the unlock below is what ends the lock.
  UIKitInputManager::LockInput(true, 10);
  Tap(a);
  EXPECT_TRUE(completed.empty());
  UIKitInputManager::LockInput(false, 0);
  Tap(a);
  EXPECT_EQ(completed.size(), 1u);

  UIKitInputManager::LockInput(true, 0.5f);
  // Half a second is 30 frames. These 20 and the two of the tap make 22, still locked; ten more
  // make 32, and the lock has run out.
  Run(20);
  Tap(a);
  EXPECT_EQ(completed.size(), 1u) << "locked for 22 of 30 frames";
  Run(10);
  EXPECT_FALSE(UIKitInputManager::InputLocked());
  Tap(a);
  EXPECT_EQ(completed.size(), 2u);
}

TEST_F(UIKitInputTest, ANewerLockOutlivesTheFallbackOfAnOlderOne) {
  Button("A", a);
  UIKitInputManager::LockInput(true, 0.5f);
  Run(15);
  // A new lock replaces the earlier deadline. It runs for 120 frames from here, so when the first
  // one's 30 frames are over, the input must stay locked.
  UIKitInputManager::LockInput(true, 2);
  Run(30);  // the first lock's half second is over
  EXPECT_TRUE(UIKitInputManager::InputLocked());
  Tap(a);
  EXPECT_TRUE(completed.empty());
  // 30 frames, two for the tap and these 90 make 122 since the second lock, just past its 120.
  Run(90);
  EXPECT_FALSE(UIKitInputManager::InputLocked());
  Tap(a);
  EXPECT_EQ(completed.size(), 1u);
}

TEST_F(UIKitInputTest, AnSdkPopupGivesUpTheHeldTouchAndLetsTheButtonsGo) {
  bool sdkPopup = false;
  // The hook reads the local flag by reference, so changing the flag below opens and closes the
  // popup for the manager.
  UIKitInputManager::SdkPopupOpen = [&] { return sdkPopup; };
  UIKitGameButton& buttonA = Button("A", a);
  Press(a);
  Run(2);
  ASSERT_TRUE(PushedDown(buttonA));
  sdkPopup = true;
  Frame();
  // The pointer is still down, yet the manager reports up for one frame, so code that follows the
  // signals sees the touch end. The button is let go without completing.
  EXPECT_EQ(Now(), (Signals{false, false, true}));
  EXPECT_TRUE(LetGo(buttonA));
  EXPECT_TRUE(manager->pressedObjects().empty());
  Frame();
  EXPECT_EQ(Now(), (Signals{false, false, false}));
  // Ends the old touch, so that the tap after it is a new press made under the popup.
  Release(a);
  Tap(a);
  EXPECT_EQ(Now(), (Signals{false, false, false})) << "no press starts under the popup";
  EXPECT_TRUE(completed.empty());

  sdkPopup = false;
  Tap(a);
  EXPECT_EQ(completed, std::vector<std::string>{"A"});
}

TEST_F(UIKitInputTest, UnderAUiKitPopupTheSignalsRunButNoButtonIsPressed) {
  UIKitInputManager::UiKitPopupOpen = [] { return true; };
  UIKitGameButton& buttonA = Button("A", a);
  Press(a);
  // Unlike the SDK popup, this one leaves the signals alone and only keeps the press from reaching
  // a button.
  EXPECT_EQ(Now(), (Signals{true, true, false}));
  EXPECT_FALSE(PushedDown(buttonA));
  Release(a);
  EXPECT_TRUE(Now().up);
  EXPECT_TRUE(completed.empty());
}

TEST_F(UIKitInputTest, TheFilterChoosesTheButtonsAndAtMostTenAreHit) {
  std::vector<UIKitGameButton*> stack;
  for (int i = 0; i < 12; ++i) stack.push_back(&Button("S" + std::to_string(i), a));
  // Created last, so this button lies on top of the other twelve.
  UIKitGameButton& filtered = Button("F", a);
  // The filter applies before the limit of ten. If F took up a place, only nine buttons would be
  // left and the list would end at S3; as it is, S1 and S0 are the ones beyond the limit.
  manager->buttonContactFilter = [&](const Engine::BoxCollider2D& c) { return &c.gameObject() != &filtered.gameObject(); };
  Tap(a);
  // The topmost (created last) ten.
  std::vector<std::string> expected;
  // The presses complete from the top down, so the expected order runs from S11 to S2.
  for (int i = 11; i >= 2; --i) expected.push_back("S" + std::to_string(i));
  EXPECT_EQ(completed, expected);
}

TEST_F(UIKitInputTest, OverUIAndTheTouchInInchesAndInTheWorld) {
  Button("A", a);
  Engine::Screen::SetDpi(160);
  Press(a);
  EXPECT_TRUE(UIKitInputManager::OverUI());
  const Engine::Vector3 world = UIKitInputManager::TouchPosition();
  EXPECT_NEAR(world.x, a.x, 1e-3);
  EXPECT_NEAR(world.y, a.y, 1e-3);
  EXPECT_NEAR(world.z, 0, 1e-4) << "10 units in front of the camera at z = -10";
  // The world centre is the screen centre: 360 x 640 pixels at 160 dpi.
  const Engine::Vector2 raw = UIKitInputManager::TouchPositionRaw();
  // Raw positions are pixels divided by dpi: 360 / 160 = 2.25 inches across and 640 / 160 = 4
  // inches up.
  EXPECT_NEAR(raw.x, 360.0f / 160, 1e-3);
  EXPECT_NEAR(raw.y, 640.0f / 160, 1e-3);
  // Converting the world position back must return the same inches, so the two conversions have to
  // stay inverses of each other.
  const Engine::Vector2 back = UIKitInputManager::WorldPositionToPositionRaw(world);
  EXPECT_NEAR(back.x, raw.x, 1e-3);
  EXPECT_NEAR(back.y, raw.y, 1e-3);
  Move(nowhere);
  EXPECT_FALSE(UIKitInputManager::OverUI());
}

class UIKitButtonTest : public UIKitInputTest {};

TEST_F(UIKitButtonTest, ACompletedPressRunsItsActionsThenSoundAndHaptic) {
  auto click = std::make_shared<SoundGroup>();
  click->sounds.push_back(std::make_shared<Engine::AudioClip>("click", 44100, std::vector<float>(441, 0.1f)));
  SoundManager::SetSoundEnabled(true);
  scene.CreateGameObject("Sound").AddComponent<SoundManager>(click);
  UIKitGameButton& button = Button("A", a);
  // Inserted ahead of the recording action, so that action only runs if the exception is caught
  // and logged for each action by itself.
  button.pressButton.insert(button.pressButton.begin(), [] { throw std::runtime_error("designer slip"); });
  // An empty entry is passed over. Calling it would add a second error, and the check below allows
  // just one.
  button.pressButton.push_back(nullptr);
  TestSupport::LogLines log;

  const int before = SoundManager::audioIndex();
  button.CompleteButtonPress();
  EXPECT_EQ(completed, std::vector<std::string>{"A"}) << "a failing action does not stop the next";
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("designer slip"), std::string::npos);
  // The index moves when a sound is played, so a changed value shows that the click went out and
  // tells which player holds it.
  EXPECT_NE(SoundManager::audioIndex(), before);
  ASSERT_NE(SoundManager::PlayerAt(SoundManager::audioIndex()), nullptr);
  EXPECT_EQ(SoundManager::PlayerAt(SoundManager::audioIndex())->clip->name(), "click");
  EXPECT_EQ(haptics, std::vector<std::string>{"playHapticMedium"});

  // The two switches silence the sound and the haptic only; the actions still run, so completed
  // grows to 2.
  button.useSound = button.useHaptic = false;
  const int index = SoundManager::audioIndex();
  button.CompleteButtonPress();
  EXPECT_EQ(completed.size(), 2u);
  EXPECT_EQ(SoundManager::audioIndex(), index);
  EXPECT_EQ(haptics.size(), 1u);

  // An inactive button ignores both calls: no action runs and the puffer does not start.
  button.SetActive(false);
  button.CompleteButtonPress();
  button.PushDownButton();
  EXPECT_EQ(completed.size(), 2u);
  EXPECT_FALSE(button.uiKitPuffer->InPuffing());
}

TEST_F(UIKitButtonTest, AButtonDestroyedWhileHeldIsForgotten) {
  UIKitGameButton& buttonA = Button("A", a);
  EXPECT_EQ(buttonA.Collider(), buttonA.gameObject().GetComponent<Engine::BoxCollider2D>());
  Press(a);
  ASSERT_EQ(manager->pressedObjects().size(), 1u);
  // The reference to the button must not be used from here on. The manager drops its entry at once
  // and not on the next frame, so the release below finds nothing to complete.
  scene.Destroy(buttonA.gameObject());
  EXPECT_TRUE(manager->pressedObjects().empty());
  Release(a);
  EXPECT_TRUE(completed.empty());
}

}  // namespace
}  // namespace UIKitTests
