#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "zub-helpers/Haptics.h"
#include "zub-helpers/VibrationManagers.h"

namespace {

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Haptics::SetEnabled(true);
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
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), method);
  }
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
  Haptics::_hapticsEnabled = true;
  try {
    Haptics::PlayHaptic(static_cast<HapticType>(7));
    FAIL() << "no error for type 7";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("hapticType"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("7"), std::string::npos);
  }
  EXPECT_TRUE(calls.empty());
}

}  // namespace
