/*
 * Checks the wrappers that keep one value under a key, and the timer built on the same store. A
 * wrapper answers from memory after reading the store, while setting a value also writes it to the
 * preferences. Tests prepare entries through ZUBSave or Preferences, act on a wrapper, then
 * compare it with the raw entry. Building a second object on the same key plays the part of a
 * restart.
 */
#include <gtest/gtest.h>

#include "engine/scene/Time.h"
#include "SaveStoreFixture.h"
#include "zub-helpers/Saving/PersistentBool.h"
#include "zub-helpers/Saving/PersistentFloat.h"
#include "zub-helpers/Saving/PersistentInt.h"
#include "zub-helpers/Saving/PersistentString.h"
#include "zub-helpers/Saving/ZUBTimer.h"

namespace SaveTests {
namespace {

using Engine::Preferences;
using namespace ZUB::Saving;

class PersistentValuesTest : public SaveStoreFixture {};

TEST_F(PersistentValuesTest, ReadsTheStoreOnceAndWritesThrough) {
  ZUBSave::SaveInt("count", 9);
  PersistentInt count("count", 3);
  EXPECT_EQ(count.Value(), 9);
  count.SetValue(4);
  EXPECT_EQ(Preferences::GetInt("count"), 4);

  // Changes by other code show through SavedValue only.
  ZUBSave::SaveInt("count", 11);
  EXPECT_EQ(count.Value(), 4);
  EXPECT_EQ(count.SavedValue(), 11);
}

TEST_F(PersistentValuesTest, DefaultIsUsedButNotWrittenWhileTheKeyIsAbsent) {
  PersistentBool flag("flag", true);
  PersistentFloat ratio("ratio", 0.25f);
  PersistentString name("name", "guest");
  PersistentInt zero("zero");
  EXPECT_TRUE(flag.Value());
  EXPECT_EQ(ratio.Value(), 0.25f);
  EXPECT_EQ(name.Value(), "guest");
  EXPECT_EQ(zero.Value(), 0);
  // Reading a default leaves no entry behind, so a default changed later still applies where
  // nothing was saved.
  EXPECT_TRUE(Preferences::All().empty());

  flag.SetValue(false);
  ratio.SetValue(1.5f);
  name.SetValue("ada");
  // The default here is true, so false can only come from the saved entry.
  EXPECT_FALSE(PersistentBool("flag", true).Value());
  EXPECT_EQ(PersistentFloat("ratio").Value(), 1.5f);
  EXPECT_EQ(PersistentString("name", "guest").Value(), "ada");
}

TEST_F(PersistentValuesTest, UnreadableStoredValueGivesTheDefault) {
  Preferences::SetString("LMFirstMovePlayed", "yes");
  EXPECT_FALSE(PersistentBool("LMFirstMovePlayed").Value());
  EXPECT_EQ(Preferences::GetString("LMFirstMovePlayed"), "yes");
}

TEST_F(PersistentValuesTest, TimerGainsOneSecondPerTickEvenAfterALongFrame) {
  ZUBTimer timer("timer");
  timer.Tick(2.5f);
  EXPECT_EQ(timer.Time(), 1);
  EXPECT_FLOAT_EQ(timer.PreciseTime(), 2.5f);
  EXPECT_EQ(Preferences::GetInt("timer"), 1);
  // A tick adds at most one whole second, so time still owed is paid out later: the total is now
  // 2.51 s and the count goes from 1 to 2. The next tick reaches 2.61 s, short of 3, and adds
  // nothing.
  timer.Tick(0.01f);
  EXPECT_EQ(timer.Time(), 2);
  EXPECT_NEAR(timer.PreciseTime(), 2.51f, 1e-5);
  timer.Tick(0.1f);
  EXPECT_EQ(timer.Time(), 2);
}

TEST_F(PersistentValuesTest, TimerContinuesAfterARestartWithoutTheFraction) {
  {
    ZUBTimer timer("timer");
    for (int i = 0; i < 7; ++i) timer.Tick(0.75f);  // 5.25 s: 5 whole seconds, 0.25 in memory
    EXPECT_EQ(timer.Time(), 5);
  }
  ZUBTimer restarted("timer");
  EXPECT_EQ(restarted.Time(), 5);
  EXPECT_FLOAT_EQ(restarted.PreciseTime(), 5.0f);
  restarted.ResetTimer();
  EXPECT_EQ(restarted.Time(), 0);
  // The fallback of -1 tells a stored 0 from a missing entry.
  EXPECT_EQ(Preferences::GetInt("timer", -1), 0);
}

TEST_F(PersistentValuesTest, TimerAtTheTopOfItsRangeStaysThere) {
  Preferences::SetInt("timer", INT32_MAX);
  ZUBTimer timer("timer");
  // One more second would overflow the int.
  timer.Tick(1.5f);
  EXPECT_EQ(timer.Time(), INT32_MAX);
  EXPECT_EQ(Preferences::GetInt("timer"), INT32_MAX);
}

TEST_F(PersistentValuesTest, TimerTickUsesTheFramesScaledTime) {
  Engine::Time::Reset();
  Engine::Time::SetTimeScale(2.0f);
  Engine::Time::Advance(0.6f);
  ZUBTimer timer("timer");
  timer.Tick();
  // Scale and clock are static, so they are restored for later tests.
  Engine::Time::SetTimeScale(1.0f);
  Engine::Time::Reset();
  EXPECT_EQ(timer.Time(), 1);
  EXPECT_NEAR(timer.PreciseTime(), 1.2f, 1e-5);
}

}  // namespace
}  // namespace SaveTests
