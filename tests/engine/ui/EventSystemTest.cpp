// Pointer events on the canvas: which element a press reaches, when a click counts, and what
// a press does once its element goes away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using Engine::Vector2;
using Engine::UI::Button;
using Engine::UI::PointerEvent;

class EventSystemTest : public TestSupport::UITest {
 protected:
  // A button tinting its own image, counting its clicks.
  Button& CountingButton(const std::string& name, Vector2 at, Vector2 size, int& clicks) {
    auto& image = Panel(name, at, size);
    auto& button = image.gameObject().AddComponent<Button>();
    button.targetImage = &image;
    button.onClick = [&clicks] { ++clicks; };
    return button;
  }
};

// Writes every event it gets as "name.down" / "name.up" / "name.click".
class Probe : public Engine::Component, public Engine::UI::PointerHandler {
 public:
  Probe(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
  void OnPointerDown(const PointerEvent&) override { _log.push_back(_name + ".down"); }
  void OnPointerUp(const PointerEvent&) override { _log.push_back(_name + ".up"); }
  void OnPointerClick(const PointerEvent&) override { _log.push_back(_name + ".click"); }

 private:
  std::vector<std::string>& _log;
  std::string _name;
};

using Log = std::vector<std::string>;

TEST_F(EventSystemTest, TopmostOfOverlappingElementsTakesThePress) {
  // Two boxes overlapping at (400, 600): B is later in scene order, C sorts above both.
  auto& a = Panel("A", {0, 0}, {200, 200});
  a.gameObject().AddComponent<Probe>(log, "A");
  auto& b = Panel("B", {50, 0}, {200, 200});
  b.gameObject().AddComponent<Probe>(log, "B");
  Tap({400, 600});
  EXPECT_EQ(log, (Log{"B.down", "B.up", "B.click"})) << "equal order: the later one is on top";

  log.clear();
  a.orderOffset = 1;
  Tap({400, 600});
  EXPECT_EQ(log, (Log{"A.down", "A.up", "A.click"})) << "a higher sorting order wins";

  log.clear();
  a.gameObject().SetActive(false);
  Tap({400, 600});
  EXPECT_EQ(log, (Log{"B.down", "B.up", "B.click"})) << "an inactive element is never hit";

  log.clear();
  Tap({300 - 60, 600});  // inside A's box only, and A is inactive
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(events->PressTaken());
}

TEST_F(EventSystemTest, RaycastTargetsDecideWhatCatchesAPress) {
  auto& below = Panel("Below", {0, 0}, {300, 300});
  below.gameObject().AddComponent<Probe>(log, "Below");
  // A label above without raycastTarget lets the press through; a dimmer with it swallows it.
  auto& label = Element("Label", {0, 0}, {300, 300}).gameObject().AddComponent<Engine::UI::Text>();
  label.text = "Hello";
  Tap({400, 600});
  EXPECT_EQ(log, (Log{"Below.down", "Below.up", "Below.click"}));

  log.clear();
  auto& dimmer = Panel("Dimmer", {0, 0}, {800, 1200});
  Down({400, 600});
  EXPECT_TRUE(events->PressTaken());
  EXPECT_EQ(events->Hovered(), dimmer.gameObject().GetComponent<Engine::UI::UIRect>());
  Up({400, 600});
  EXPECT_TRUE(log.empty()) << "the dimmer holds no handler, and nothing under it hears the press";

  log.clear();
  dimmer.raycastTarget = false;
  Tap({400, 600});
  EXPECT_EQ(log, (Log{"Below.down", "Below.up", "Below.click"}));
}

TEST_F(EventSystemTest, PressOnALabelReachesTheNearestHandlerOnly) {
  auto& panel = Panel("Panel", {0, 0}, {600, 600});
  panel.gameObject().AddComponent<Probe>(log, "Panel");
  auto& button = Panel("Button", {0, 0}, {200, 80}, &panel.transform());
  button.gameObject().AddComponent<Probe>(log, "Button");
  auto& label = Element("Label", {0, 0}, {200, 80}, &button.transform()).gameObject().AddComponent<Engine::UI::Text>();
  label.raycastTarget = true;
  Tap({400, 600});
  EXPECT_EQ(log, (Log{"Button.down", "Button.up", "Button.click"}));
  log.clear();
  Tap({400, 850});  // the panel beside the button
  EXPECT_EQ(log, (Log{"Panel.down", "Panel.up", "Panel.click"}));
}

TEST_F(EventSystemTest, PressThatEndsOnAnotherButtonClicksNeither) {
  int clicksA = 0, clicksB = 0;
  auto& buttonA = CountingButton("A", {-200, 0}, {150, 80}, clicksA);
  auto& a = *buttonA.targetImage;
  CountingButton("B", {200, 0}, {150, 80}, clicksB);

  Down({200, 600});
  EXPECT_TRUE(buttonA.held());
  EXPECT_EQ(a.tint, buttonA.pressedTint);
  EXPECT_NEAR(a.transform().localScale().x, buttonA.scaleOnPress, 1e-6f);
  Move({600, 600});
  Up({600, 600});
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 0);
  EXPECT_FALSE(buttonA.held());
  EXPECT_EQ(a.tint, buttonA.normalTint);
  EXPECT_FLOAT_EQ(a.transform().localScale().x, 1);

  // Sliding off and back on before the release still clicks.
  Down({200, 600});
  Move({600, 600});
  Move({210, 600});
  Up({210, 600});
  EXPECT_EQ(clicksA, 1);
}

TEST_F(EventSystemTest, ButtonThatIsNotInteractableNeitherHoldsNorClicks) {
  int clicks = 0;
  auto& button = CountingButton("A", {0, 0}, {150, 80}, clicks);
  auto& image = *button.targetImage;
  button.interactable = false;
  Tap({400, 600});
  button.Click();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.held());
  EXPECT_EQ(image.tint, button.disabledTint);
  EXPECT_EQ(image.color, Engine::Color::White()) << "the tint never overwrites the image's own colour";
  button.interactable = true;
  Tap({400, 600});
  button.Click();
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, HeldPressWhoseElementGoesAwaySendsNothingMore) {
  auto& a = Panel("A", {0, 0}, {200, 200});
  a.gameObject().AddComponent<Probe>(log, "A");
  Down({400, 600});
  scene.Destroy(a.gameObject());
  Frames(1);  // destroyed at the end of this frame
  // A new element in the same place is not the one that was pressed.
  Panel("B", {0, 0}, {200, 200}).gameObject().AddComponent<Probe>(log, "B");
  Up({400, 600});
  EXPECT_EQ(log, (Log{"A.down"}));
  EXPECT_FALSE(events->PressTaken());

  log.clear();
  auto& c = Panel("C", {0, 300}, {200, 200});
  auto& probe = c.gameObject().AddComponent<Probe>(log, "C");
  Down({400, 900});
  probe.SetEnabled(false);  // a handler switched off mid-press
  Up({400, 900});
  EXPECT_EQ(log, (Log{"C.down"}));

  log.clear();
  probe.SetEnabled(true);
  Down({400, 900});
  c.gameObject().SetActive(false);
  Up({400, 900});
  EXPECT_EQ(log, (Log{"C.down"}));
}

TEST_F(EventSystemTest, PressAndReleaseInOneFrameStillClicks) {
  int clicks = 0;
  Panel("A", {0, 0}, {150, 80}).gameObject().AddComponent<Button>().onClick = [&] { ++clicks; };
  Frame([] {
    Engine::Input::FeedMouseButton(true, {400, 600});
    Engine::Input::FeedMouseButton(false, {400, 600});
  });
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, FirstTouchIsThePointerWhenTouchesAreReal) {
  Engine::Input::SetSimulateTouchWithMouse(false);
  auto& a = Panel("A", {0, 0}, {200, 200});
  a.gameObject().AddComponent<Probe>(log, "A");
  Frame([] { Engine::Input::FeedTouch(3, Engine::TouchPhase::Began, {400, 600}); });
  Frame([] { Engine::Input::FeedTouch(4, Engine::TouchPhase::Began, {50, 50}); });  // a second finger
  Frame([] { Engine::Input::FeedTouch(4, Engine::TouchPhase::Ended, {50, 50}); });
  EXPECT_EQ(log, (Log{"A.down"})) << "the second finger neither presses nor releases";
  Frame([] { Engine::Input::FeedTouch(3, Engine::TouchPhase::Ended, {400, 600}); });
  EXPECT_EQ(log, (Log{"A.down", "A.up", "A.click"}));
}

TEST_F(EventSystemTest, DroppedPressReleasesAButtonThatIsStillThere) {
  int clicks = 0;
  auto& button = CountingButton("Button", {0, 0}, {200, 80}, clicks);
  auto& image = *button.targetImage;
  auto& label = Element("Label", {0, 0}, {200, 80}, &image.transform()).gameObject().AddComponent<Engine::UI::Text>();
  label.raycastTarget = true;

  // The press lands on the label and reaches the button; the label goes away mid-press.
  Down({400, 600});
  ASSERT_TRUE(button.held());
  label.gameObject().SetActive(false);
  EXPECT_FALSE(button.held());
  EXPECT_EQ(image.tint, button.normalTint);
  EXPECT_FLOAT_EQ(image.transform().localScale().x, 1);
  Up({400, 600});
  EXPECT_EQ(clicks, 0) << "a dropped press never clicks";

  // The EventSystem itself going away lets go of the button too.
  label.gameObject().SetActive(true);
  Down({400, 600});
  ASSERT_TRUE(button.held());
  events->SetEnabled(false);
  EXPECT_FALSE(button.held());
  EXPECT_FLOAT_EQ(image.transform().localScale().x, 1);
  Up({400, 600});
  EXPECT_EQ(clicks, 0);
}

// On the down, switches another component of its object off.
class Switch : public Engine::Component, public Engine::UI::PointerHandler {
 public:
  Engine::Component* target = nullptr;
  void OnPointerDown(const PointerEvent&) override { target->SetEnabled(false); }
};

TEST_F(EventSystemTest, HandlerSwitchedOffByAnEarlierOneHearsNothing) {
  auto& a = Panel("A", {0, 0}, {200, 200});
  auto& first = a.gameObject().AddComponent<Switch>();
  auto& probe = a.gameObject().AddComponent<Probe>(log, "A");
  first.target = &probe;
  Tap({400, 600});
  EXPECT_TRUE(log.empty()) << "collected before the down, switched off before its turn";
  probe.SetEnabled(true);
  first.target = &first;  // switching itself off leaves the probe its events
  Tap({400, 600});
  EXPECT_EQ(log, (Log{"A.down", "A.up", "A.click"}));
}

}  // namespace
