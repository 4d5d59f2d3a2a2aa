/*
 * Exercises the static Haptics front end: a switch, a factory and a manager that is made by the
 * first signal. The fixture installs a factory whose Android manager passes native method names to
 * a callback, so played types can be read from a vector. The last test goes without the fixture
 * and uses the default desktop manager, which records signals instead. Since the state is static,
 * each test sets the switch and factory before it plays anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogLines.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/VibrationManagers.h"

namespace {

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Haptics::SetEnabled(true);
    // The factory and the manager's callback both capture this fixture, so neither may be used
    // after the test ends; TearDown takes the factory out for that reason.
    Haptics::SetManagerFactory([this] {
      ++created;
      return std::make_unique<AndroidVibrationManager>([this](const std::string& m) { calls.push_back(m); });
    });
  }
  void TearDown() override {
    Haptics::SetManagerFactory(nullptr);
    Haptics::SetEnabled(true);
  }
  int created = 0;
  std::vector<std::string> calls;
};

TEST_F(HapticsTest, EachTypeCallsItsNativeMethodOnOneLazilyMadeManager) {
  EXPECT_FALSE(Haptics::isInitialized());
  const std::pair<HapticType, const char*> table[] = {
      {HapticType::Soft, "playHapticSoft"},     {HapticType::Light, "playHapticLight"},
      {HapticType::Medium, "playHapticMedium"}, {HapticType::Heavy, "playHapticHeavy"},
      {HapticType::Rigid, "playHapticRigid"},   {HapticType::Double, "playHapticDouble"},
      {HapticType::Error, "playHapticError"}};
  for (auto [type, method] : table) {
    Haptics::PlayHaptic(type);
    // Stops the test before back() is called on an empty vector, which would be undefined
    // behaviour.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), method);
  }
  // Seven signals but a single creation: the manager made by the first one is kept for the others.
  EXPECT_EQ(calls.size(), 7u);
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(Haptics::isInitialized());
}

TEST_F(HapticsTest, SwitchedOffCreatesNothingAndIgnoresBadTypes) {
  Haptics::SetEnabled(false);
  Haptics::PlayHaptic(HapticType::Heavy);
  Haptics::PlayHaptic(static_cast<HapticType>(9));
  EXPECT_EQ(created, 0);
  EXPECT_FALSE(Haptics::isInitialized());
  // Sets the flag directly, without going through SetEnabled, so that the bad values below get
  // past the switch.
  Haptics::_hapticsEnabled = true;
  // Capturing starts here, so the bad type sent while switched off cannot add to the three errors
  // counted below.
  TestSupport::LogLines log;
  for (int bad : {7, -1, 1000}) Haptics::PlayHaptic(static_cast<HapticType>(bad));
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(log.Errors().size(), 3u);
  EXPECT_EQ(log.Errors()[0], "Haptics: argument out of range: hapticType = 7");
  EXPECT_EQ(log.Errors()[1], "Haptics: argument out of range: hapticType = -1");
}

TEST(DesktopHaptics, TheDefaultManagerIsMadeOnTheFirstSignalAndRecordsWhatItWouldPlay) {
  Haptics::SetManagerFactory(nullptr);
  Haptics::SetEnabled(true);
  TestSupport::LogLines log;
  EXPECT_EQ(Haptics::vibrationManager(), nullptr);
  const HapticType played[] = {HapticType::Light, HapticType::Heavy, HapticType::Light, HapticType::Error};
  for (HapticType t : played) Haptics::PlayHaptic(t);
  Haptics::SetEnabled(false);
  Haptics::PlayHaptic(HapticType::Medium);  // off: not played, not recorded
  Haptics::SetEnabled(true);
  // The cast checks that the default factory chose the desktop class and gives access to its
  // records. The pointer stays usable below because later signals go to the same manager.
  const auto* desktop = dynamic_cast<const DefaultVibrationManager*>(Haptics::vibrationManager());
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(log.Infos(), std::vector<std::string>{"Creating Default [PC/Mac] Vibration Manager"});
  EXPECT_EQ(desktop->Count(HapticType::Light), 2);
  EXPECT_EQ(desktop->Count(HapticType::Heavy), 1);
  EXPECT_EQ(desktop->Count(HapticType::Error), 1);
  EXPECT_EQ(desktop->Count(HapticType::Medium), 0);
  EXPECT_EQ(desktop->Total(), 4);
  ASSERT_EQ(desktop->Recent().size(), 4u);
  // Recent lists the oldest signal first, in the order played.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(desktop->Recent()[i].type, played[i]) << i;
  // One full length of Soft signals pushes out the four older entries, so the size stops at the
  // limit and even the front is Soft.
  for (size_t i = 0; i < DefaultVibrationManager::kRecentCount; ++i) Haptics::PlayHaptic(HapticType::Soft);
  EXPECT_EQ(desktop->Recent().size(), DefaultVibrationManager::kRecentCount);
  EXPECT_EQ(desktop->Recent().front().type, HapticType::Soft);
  EXPECT_STREQ(HapticTypeName(HapticType::Double), "Double");
  EXPECT_STREQ(HapticTypeName(static_cast<HapticType>(7)), "?");
}

}  // namespace
