// The continue prompt on the game-over screen: its countdown digits by test tag, the answers
// through its tap areas and the events they send.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GameOverFixture.h"

namespace {

using TestSupport::GameOverTest;

// Adds a countdown recorder to the game-over scene. Start has to run before each use of `prompt`.
class ContinuePromptTest : public GameOverTest {
 protected:
  // (digit, second it first showed) over the whole prompt, and when the prompt ended.
  std::pair<std::vector<std::pair<int, double>>, double> RunCountdown() {
    std::vector<std::pair<int, double>> shown;
    Engine::RoutineHandle handle = prompt->RequestContinue();
    double t = 0;
    // The limit of 20 s is twice the longest prompt, so one that never ends fails the test instead
    // of hanging it.
    while (handle.IsRunning() && t < 20) {
      // A digit is noted only when it differs from the last one noted, so each entry holds the
      // time of its first frame.
      if (shown.empty() || shown.back().first != prompt->ShownDigit()) shown.emplace_back(prompt->ShownDigit(), t);
      EXPECT_EQ(prompt->countdownSR->sprite, digits[static_cast<size_t>(prompt->ShownDigit())].get());
      Frames(1);
      t += 1.0 / 60;
    }
    return {shown, t};
  }
};

TEST_F(ContinuePromptTest, TheCountdownShowsEachDigitWhenTheTimeLeftDropsBelowIt) {
  struct Case {
    const char* tag;
    std::vector<std::pair<int, double>> digits;  // digit, second it first shows
    double length;
  };
  // The short prompt lasts 3.5 s and opens on 2, not 3. Digit 1 comes at 1.5 s, when 2 s are left,
  // and 0 at 2.5 s, when 1 s is left. The long prompt opens on 9 with 10 s left and changes every
  // second.
  const std::vector<Case> cases = {
      {",cc20,", {{2, 0}, {1, 1.5}, {0, 2.5}}, 3.5},
      {",cc21,gs02,", {{2, 0}, {1, 1.5}, {0, 2.5}}, 3.5},
      {",cc01,", {{9, 0}, {8, 1}, {7, 2}, {6, 3}, {5, 4}, {4, 5}, {3, 6}, {2, 7}, {1, 8}, {0, 9}}, 10},
      {",cc12,", {{9, 0}, {8, 1}, {7, 2}, {6, 3}, {5, 4}, {4, 5}, {3, 6}, {2, 7}, {1, 8}, {0, 9}}, 10},
  };
  for (const Case& c : cases) {
    Start(c.tag);
    const auto [shown, ended] = RunCountdown();
    ASSERT_EQ(shown.size(), c.digits.size()) << c.tag;
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].first, c.digits[i].first) << c.tag << " digit " << i;
      // Times are read in whole frames of 1/60 s, so a change may be seen up to two frames off.
      EXPECT_NEAR(shown[i].second, c.digits[i].second, 2.5 / 60) << c.tag << " digit " << shown[i].first;
    }
    EXPECT_NEAR(ended, c.length, 2.5 / 60) << c.tag;
    EXPECT_FALSE(prompt->RequestedContinue()) << c.tag;
    EXPECT_EQ(Count("cGameContinueTimeOut"), 1) << c.tag;
    EXPECT_FALSE(prompt->InRoutine()) << c.tag;
  }
}

TEST_F(ContinuePromptTest, TheAnswersAndTheirEvents) {
  struct Case {
    const char* what;
    bool accept;
    std::vector<std::string> events;
  };
  // Declining sends the timeout event as well as its own, while accepting sends a single event.
  const std::vector<Case> cases = {
      {"accepted", true, {"cGameContinueAccepted"}},
      {"declined", false, {"cGameContinueDeclined", "cGameContinueTimeOut"}},
  };
  for (const Case& c : cases) {
    Start(",cc01,");
    Engine::RoutineHandle handle = prompt->RequestContinue();
    Seconds(2);
    Tap(c.accept ? prompt->pressContinueHitbox : prompt->pressNoThanksHitbox);
    EXPECT_FALSE(handle.IsRunning()) << c.what << ": the answer ends the prompt at once";
    EXPECT_EQ(prompt->RequestedContinue(), c.accept) << c.what;
    // Outlasts the full 10 s countdown, so a prompt still running behind the answer would show
    // itself by an extra timeout event.
    Seconds(11);
    EXPECT_EQ(EventsOf("cGameContinue"), c.events) << c.what;
  }
}

TEST_F(ContinuePromptTest, PressesOutsideAPromptOrAfterItsAnswerDoNothing) {
  Start(",cc01,");
  Tap(prompt->pressContinueHitbox);
  Tap(prompt->pressNoThanksHitbox);
  // A direct call goes past the tap area, so the prompt itself has to ignore the press.
  prompt->PressContinue();
  EXPECT_TRUE(EventsOf("cGameContinue").empty()) << "no prompt runs";

  Engine::RoutineHandle handle = prompt->RequestContinue();
  prompt->PressContinue();
  // No frame runs between the two presses, so the prompt must keep the first answer without
  // waiting for its routine to pick it up.
  prompt->PressNoThanks();  // same frame: the first answer stands
  Frames(1);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_TRUE(prompt->RequestedContinue());
  EXPECT_EQ(EventsOf("cGameContinue"), std::vector<std::string>{"cGameContinueAccepted"});
}

TEST_F(ContinuePromptTest, ANewRequestStartsAFreshPrompt) {
  Start(",cc01,");
  Engine::RoutineHandle first = prompt->RequestContinue();
  Seconds(4);
  // The press and the new request fall in the same frame, so the first prompt has had no frame in
  // which to act on its answer.
  prompt->PressContinue();
  Engine::RoutineHandle second = prompt->RequestContinue();
  EXPECT_FALSE(first.IsRunning());
  EXPECT_TRUE(second.IsRunning());
  EXPECT_FALSE(prompt->RequestedContinue()) << "the earlier answer is cleared";
  EXPECT_EQ(prompt->ShownDigit(), 9) << "the countdown starts over";
  // One frame gives a leftover press the chance to end the second prompt, which must not happen.
  Frames(1);
  EXPECT_TRUE(second.IsRunning()) << "the earlier press does not answer the new prompt";
}

}  // namespace
