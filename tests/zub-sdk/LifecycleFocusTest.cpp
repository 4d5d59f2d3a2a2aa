// Focus changes, the active-time clock and the once-per-second step.
#include <gtest/gtest.h>

#include "zub-sdk/LifecycleTestKit.h"

namespace LifecycleTests {
namespace {

// Drives the lifecycle with frames and focus changes and checks how these become active time,
// sessions and usage events. Frames add to secSinceActive while the app has focus, and a focus
// loss moves that time into the session and version banks and saves the record. The next gain or
// launch continues the session or, after more than 1800 seconds away, moves the session bank into
// the lifetime bank. The per-second counter restarts at each loss, so the marks have to be worked
// out from banked and running time together.
class LifecycleFocus : public LifecycleFixture {};

// The gaps lie on both sides of the limit: exactly 1800 seconds continues the session and 1801
// starts a new one.
struct AwayCase {
  int64_t secondsAway;
  bool newSession;
};
void PrintTo(const AwayCase& c, std::ostream* out) { *out << c.secondsAway << " s away"; }

class LifecycleFocusReturn : public LifecycleFixture, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(LifecycleFocusReturn, StartsANewSessionOnlyAfterMoreThanHalfAnHour) {
  Launch();
  Focus(true);
  // Gives the session 30 seconds, so that it can be seen which bank holds them after the return.
  Run(30);
  Focus(false);
  now += GetParam().secondsAway * kSecond;
  // Asked before the focus gain, while the gap is still open; the gain itself acts on the answer.
  EXPECT_EQ(lifecycle->ShouldStartNewSession(), GetParam().newSession);
  Focus(true);

  const bool fresh = GetParam().newSession;
  // The launch already opened session 1, so a new one makes 2.
  EXPECT_EQ(Record().cLTSeshCount, fresh ? 2 : 1);
  EXPECT_EQ(Sent("cSessionStart"), fresh ? 2 : 1);
  EXPECT_EQ(profile->Calls("HandleStartOfSession"), fresh ? 2 : 1);
  EXPECT_EQ(Record().seshTimeBank, fresh ? 0 : 30) << "the ended session's time moves to the lifetime bank";
  EXPECT_EQ(Record().lifetimeSeshTimeBank, fresh ? 30 : 0);
  if (fresh) {
    EXPECT_EQ(Record().cSeshStartTimestamp, now);
  }
}

INSTANTIATE_TEST_SUITE_P(Gaps, LifecycleFocusReturn,
                         ::testing::Values(AwayCase{60, false}, AwayCase{1800, false}, AwayCase{1801, true},
                                           AwayCase{5 * 3600, true}));

TEST_F(LifecycleFocus, TheLaunchsFirstFocusGainCountsOnceUntilFocusIsLost) {
  Launch();
  Focus(true);
  // A second gain with no loss in between is ignored: the count, the profile's hook and the events
  // stay at one.
  Focus(true);

  EXPECT_EQ(lifecycle->postLaunchFocusTrueCount(), 1);
  EXPECT_EQ(profile->Calls("HandleOnApplicationFocusTrue"), 1);
  EXPECT_EQ(Sent("cUsage0Seconds"), 1);
  EXPECT_EQ(Sent("cFOVUsage0Seconds"), 1);
  EXPECT_EQ(Sent("cFirstOpen"), 1);
  EXPECT_EQ(Record().cLTSeshCount, 1) << "start-up already decided the launch's session";

  Focus(false);
  now += 10 * kSecond;
  Focus(true);
  EXPECT_EQ(lifecycle->postLaunchFocusTrueCount(), 2);
  EXPECT_EQ(lifecycle->cFocusTrueTimestamp(), now);
  EXPECT_EQ(Sent("cFirstOpen"), 1) << "once ever";
}

TEST_F(LifecycleFocus, AFocusLossBanksTheActiveTimeAndTellsEveryoneInOrder) {
  Launch();
  Focus(true);
  // Fifteen half-second frames, so the fraction has to survive the banking.
  Run(7.5, 0.5f);
  EXPECT_EQ(lifecycle->secSinceActive(), ZUB::Decimal("7.5"));
  // Drops the breadcrumbs of the launch and the focus gain, so that the list below is the loss's
  // own.
  crashes->lines.clear();
  Focus(false);

  EXPECT_EQ(Record().seshTimeBank, ZUB::Decimal("7.5"));
  EXPECT_EQ(Record().currentVersionActiveSecondsBank, ZUB::Decimal("7.5"));
  EXPECT_EQ(lifecycle->secSinceActive(), 0);
  // The value is -1 and not 0 because no second has been stepped since the loss.
  EXPECT_EQ(lifecycle->updateOncePerSecond(), -1);
  EXPECT_EQ(Record().latestFocusFalseTimestamp, now);
  EXPECT_EQ(Record().previousSeshEndTimestamp, now);
  EXPECT_FALSE(lifecycle->coldLaunchSession());
  EXPECT_EQ(profile->Calls("HandleOnApplicationFocusFalse"), 1);
  const std::vector<std::string> expected{"45", "46", "51", "52", "53", "54", "55", "56", "57", "58", "59"};
  EXPECT_EQ(Breadcrumbs(), expected);
  // Reads the stored text instead of Record(), which would hold the new time even if nothing had
  // been saved.
  const auto saved = nlohmann::json::parse(ZUBSave::LoadString(ZUBAnalytics::SAVE_KEY, "{}"));
  EXPECT_EQ(saved.value("latestFocusFalseTimestamp", int64_t{0}), now) << "the record is saved at a focus loss";
}

TEST_F(LifecycleFocus, FramesWithoutFocusAreNotActiveTime) {
  Launch();
  // A launch counts as having focus, so these frames are active time even without a focus gain.
  Run(3);
  Focus(false);
  Run(20);
  EXPECT_EQ(lifecycle->secSinceActive(), 0);
  EXPECT_EQ(Sent("cUsage10Seconds"), 0);

  Focus(true);
  Run(4);
  // Only the 4 seconds since the gain; the first 3 were banked at the loss.
  EXPECT_EQ(lifecycle->secSinceActive(), 4);
}

TEST_F(LifecycleFocus, UsageMilestonesFireOnceEachAsLifetimeUseGrows) {
  Launch();
  Run(10);
  EXPECT_EQ(Sent("cUsage10Seconds"), 0) << "more than ten seconds, not ten";
  Run(1);
  EXPECT_EQ(Sent("cUsage10Seconds"), 1);
  // Brings the total to 71 seconds, past the 20, 30 and 60 marks but short of 120.
  Run(60);
  for (const char* event : {"cUsage20Seconds", "cUsage30Seconds", "cUsage60Seconds"}) EXPECT_EQ(Sent(event), 1) << event;
  EXPECT_EQ(Sent("cUsage10Seconds"), 1);
  EXPECT_EQ(Sent("cUsage120Seconds"), 0);
  EXPECT_EQ(Sent("cFOVUsage10Seconds"), 1);
  EXPECT_EQ(Sent("cFOVUsage60Seconds"), 1);

  // Lifetime use counts across sessions and launches.
  Focus(false);
  now += kHourMs;
  Launch();
  // 71 seconds from the first launch and 50 here make 121, just past the 120 mark.
  Run(50);
  EXPECT_EQ(Sent("cUsage120Seconds"), 1);
  EXPECT_EQ(Sent("cUsage20Seconds"), 0);
}

TEST_F(LifecycleFocus, TheTenMinuteIntervalFiresAtEachMarkButNeverAtTheStart) {
  Launch();
  Run(1);
  EXPECT_EQ(Sent("cUsageInterval10m"), 0) << "no interval at 0 active seconds";
  // Stops at 599 seconds, one short of the mark.
  Run(598);
  EXPECT_EQ(Sent("cUsageInterval10m"), 0);
  Run(1);
  EXPECT_EQ(Sent("cUsageInterval10m"), 1) << "at the 600th second";
  Run(20);
  EXPECT_EQ(Sent("cUsageInterval10m"), 1);
  EXPECT_TRUE(SentStartingWith("cUsageInterval10m2").empty()) << "within the first day after install";
  // From 620 to 1200 seconds, the second multiple of 600.
  Run(580);
  EXPECT_EQ(Sent("cUsageInterval10m"), 2) << "at 1200";
}

// Where active time stands (in half seconds of frames) when the focus goes away near the mark.
class LifecycleIntervalAroundFocus : public LifecycleFixture, public ::testing::WithParamInterface<double> {};

TEST_P(LifecycleIntervalAroundFocus, ALossAndGainAroundTheMarkNeitherRepeatsNorSkipsIt) {
  Launch();
  Run(0.5, 0.5f);  // a fractional bank before the mark: the counts must line up across the gap
  Focus(false);
  Focus(true);
  // Half a second is banked already, so the loss comes when the total equals the parameter.
  Run(GetParam() - 0.5, 0.5f);
  Focus(false);
  now += 10 * kSecond;
  Focus(true);
  // Carries the total 5 seconds further: 599 becomes 604 and crosses the mark after the gap, while
  // 601 had crossed it before. Either way exactly one event is due.
  Run(5, 0.5f);
  EXPECT_EQ(Sent("cUsageInterval10m"), 1);
  Focus(false);
  now += 10 * kSecond;
  Launch();
  Run(5, 0.5f);
  EXPECT_EQ(Sent("cUsageInterval10m"), 0) << "a relaunch after the mark does not send it again";
}

// Covers a loss before, exactly at and after the mark, in whole and half seconds.
INSTANTIATE_TEST_SUITE_P(LossAt, LifecycleIntervalAroundFocus, ::testing::Values(599.0, 599.5, 600.0, 600.5, 601.0));

TEST_F(LifecycleFocus, ALongFrameCatchesUpEverySecondItSkipped) {
  Launch();
  Run(597);
  // The total jumps from 597 to 601, so second 600 is never the end of a frame and must be stepped
  // on the way.
  Run(4, 4.0f);  // one frame crossing seconds 598 to 601
  EXPECT_EQ(Sent("cUsageInterval10m"), 1);
  EXPECT_EQ(lifecycle->updateOncePerSecond(), 601);

  Focus(false);
  Focus(true);
  Run(4, 4.0f);
  EXPECT_EQ(Record().seshTimeBank, 601);
  EXPECT_EQ(lifecycle->updateOncePerSecond(), 4) << "counted again from 0 after the focus loss";
}

// A frame's share of active time is capped, so an hour-long frame reaches neither the 60-second
// nor the 600-second mark.
TEST_F(LifecycleFocus, AHugeFrameCountsAtMostAFewSeconds) {
  Launch();
  Run(3);
  Run(3600, 3600.0f);  // a laptop waking from sleep
  EXPECT_EQ(lifecycle->secSinceActive(), 3 + ZUB::Decimal(static_cast<int>(ZUBLifecycle::MAX_ACTIVE_SECONDS_PER_FRAME)));
  EXPECT_EQ(Sent("cUsage60Seconds"), 0);
  EXPECT_EQ(Sent("cUsageInterval10m"), 0);
}

TEST_F(LifecycleFocus, TenMinuteIntervalsADayAfterInstallAlsoSendTheirWindow) {
  Launch();
  Focus(false);
  // 30 hours after the install lies in the 24 to 48 hour window. No time was banked before, so the
  // mark comes at this launch's 600th second.
  now = kInstallMs + 30 * kHourMs;
  Launch();
  Run(600);
  EXPECT_EQ(Sent("cUsageInterval10m"), 1);
  EXPECT_EQ(Sent("cUsageInterval10m24to48"), 1);
  EXPECT_EQ(Sent("cUsageInterval10m72to96"), 0);
}

}  // namespace
}  // namespace LifecycleTests
