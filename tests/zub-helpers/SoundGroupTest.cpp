// Sound groups and the sound manager's pool of players.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/Random.h"
#include "engine/scene/Scene.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SoundManager.h"
#include "zub-helpers/SoundRandom.h"

namespace {

// Builds a short clip of 4410 equal samples at a rate of 44100, a tenth of a second. Tests
// recognise a clip by its name.
Engine::AudioClipPtr Clip(const std::string& name) {
  return std::make_shared<Engine::AudioClip>(name, 44100, std::vector<float>(4410, 0.1f));
}

// Names the clips clip0 up to clip(n-1), so a name tells its position. With n = 0 the group is
// empty.
SoundGroup Group(int n) {
  SoundGroup g;
  for (int i = 0; i < n; ++i) g.sounds.push_back(Clip("clip" + std::to_string(i)));
  return g;
}

TEST(SoundGroup, PlayNextStartsAtTheSecondClipAndWraps) {
  SoundGroup g = Group(3);
  std::vector<std::string> got;
  for (int i = 0; i < 4; ++i) got.push_back(g.GetNextSound()->name());
  // The position moves on before a clip is taken: from 0 it goes to 1, then 2, wraps to 0 and
  // reaches 1 again. With a single clip it wraps back to 0 each time.
  EXPECT_EQ(got, (std::vector<std::string>{"clip1", "clip2", "clip0", "clip1"}));
  SoundGroup one = Group(1);
  EXPECT_EQ(one.GetNextSound()->name(), "clip0");
  EXPECT_EQ(one.GetNextSound()->name(), "clip0");
}

TEST(SoundGroup, SoundAtWrapsAndEmptyGroupsYieldNothing) {
  SoundGroup g = Group(3);
  EXPECT_EQ(g.GetSoundAt(5)->name(), "clip2");
  // In C++ -1 % 3 is -1, so a plain remainder would index before the first clip; the wrapped
  // position is 2.
  EXPECT_EQ(g.GetSoundAt(-1)->name(), "clip2");
  SoundGroup empty;
  EXPECT_EQ(empty.GetSoundAt(0), nullptr);
  EXPECT_EQ(empty.GetNextSound(), nullptr);
  EXPECT_EQ(empty.GetRandomSound(), nullptr);
  // Repeated because one draw could miss an index that is out of range.
  for (int i = 0; i < 50; ++i) EXPECT_NE(g.GetRandomSound(), nullptr);
}

TEST(SoundGroup, SoundAtStaysInRangeForEveryIndex) {
  SoundGroup g = Group(3);
  // INT32_MAX leaves remainder 1 when divided by 3. INT32_MIN leaves -2, and adding 3 gives 1 as
  // well. Its absolute value does not fit an int, so wrapping must not go by way of negation.
  const std::pair<int, const char*> table[] = {{0, "clip0"}, {2, "clip2"}, {3, "clip0"}, {5, "clip2"},
                                               {-1, "clip2"}, {-3, "clip0"}, {-4, "clip2"},
                                               {INT32_MAX, "clip1"}, {INT32_MIN, "clip1"}};
  for (auto [index, name] : table) {
    ASSERT_NE(g.GetSoundAt(index), nullptr) << index;
    EXPECT_EQ(g.GetSoundAt(index)->name(), name) << index;
  }
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sound switch is static and outlives each manager, so a test that muted sound must not
    // affect the next. Before the first manager exists this call changes nothing, and sound must
    // still read as enabled once one has been added.
    SoundManager::SetSoundEnabled(true);
    manager = &scene.CreateGameObject("Sound").AddComponent<SoundManager>();
  }
  Engine::Scene scene;
  SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, SixtyOneSoundsUseThePlayersInTurnAndTheLastCutsTheFirst) {
  ASSERT_EQ(SoundManager::poolSize(), SoundManager::AUDIO_SOURCE_COUNT);
  ASSERT_TRUE(SoundManager::SoundEnabled());
  // The index carries over from earlier tests, so the expected players are worked out from here
  // and not from 0.
  const int start = SoundManager::audioIndex();
  std::vector<int> used;
  for (int i = 0; i < 61; ++i) {
    SoundManager::PlaySound(Clip("c" + std::to_string(i)));
    used.push_back(SoundManager::audioIndex());
  }
  // The index advances before a player is used. From start 0, sound 0 gets player 1, sound 59 gets
  // player 0, and sound 60 comes round to player 1 again.
  for (int i = 0; i < 61; ++i) EXPECT_EQ(used[size_t(i)], (start + 1 + i) % 60);
  // The player that took sound 0 now holds sound 60.
  EXPECT_EQ(SoundManager::PlayerAt(used[0])->clip->name(), "c60");
  EXPECT_TRUE(SoundManager::PlayerAt(used[0])->isPlaying());
}

TEST_F(SoundManagerTest, VariabilityStaysWithinItsRangeAndExactFormDrawsNothing) {
  SoundGroup g = Group(2);
  g.defaultVolume = 0.8f;
  g.defaultVolumeVariability = 0.1f;
  g.defaultPitch = 1.0f;
  g.defaultPitchVariability = 0.2f;
  // A fixed seed makes the hundred draws below the same on each run.
  SoundRandom::Seed(3);
  // Sound variety never draws from the game's generator: muting must not change a seeded game.
  const auto gameRandom = Engine::Random::state();
  bool variedVolume = false;
  for (int i = 0; i < 100; ++i) {
    g.PlayRandom();
    Engine::AudioSource* s = SoundManager::PlayerAt(SoundManager::audioIndex());
    ASSERT_NE(s, nullptr);
    // Volume may lie 0.1 either side of 0.8 and pitch 0.2 either side of 1.0. The extra 1e-6
    // allows for float rounding at the edges.
    EXPECT_GE(s->volume(), 0.7f - 1e-6f);
    EXPECT_LE(s->volume(), 0.9f + 1e-6f);
    EXPECT_GE(s->pitch(), 0.8f - 1e-6f);
    EXPECT_LE(s->pitch(), 1.2f + 1e-6f);
    // The range checks alone would pass if volume never varied, so at least one draw must differ
    // from 0.8 by more than 0.01.
    variedVolume |= std::abs(s->volume() - 0.8f) > 0.01f;
  }
  EXPECT_TRUE(variedVolume);
  EXPECT_EQ(Engine::Random::state(), gameRandom);
  // Without variability arguments, volume and pitch are used exactly as given.
  SoundManager::PlaySound(Clip("exact"), 0.3f, 1.5f);
  EXPECT_FLOAT_EQ(SoundManager::PlayerAt(SoundManager::audioIndex())->volume(), 0.3f);
  EXPECT_FLOAT_EQ(SoundManager::PlayerAt(SoundManager::audioIndex())->pitch(), 1.5f);
}

TEST_F(SoundManagerTest, MutingDropsNewRequestsAndDestroyedPlayersAreSkipped) {
  SoundManager::SetSoundEnabled(false);
  EXPECT_FALSE(SoundManager::SoundEnabled());
  const int index = SoundManager::audioIndex();
  SoundManager::PlaySound(Clip("muted"));
  // A muted request does not use up a player's turn.
  EXPECT_EQ(SoundManager::audioIndex(), index);
  SoundManager::SetSoundEnabled(true);
  Engine::AudioSource* next = SoundManager::PlayerAt((index + 1) % 60);
  scene.Destroy(*next);
  EXPECT_EQ(SoundManager::PlayerAt((index + 1) % 60), nullptr);
  SoundManager::PlaySound(Clip("lost"));  // its turn comes to the destroyed player: dropped
  // Unlike a muted request, this one does move the index. Otherwise each later sound would meet
  // the same destroyed player and be dropped too.
  EXPECT_EQ(SoundManager::audioIndex(), (index + 1) % 60);
}

TEST_F(SoundManagerTest, AnEmptyGroupPlaysNothingAndCutsNothing) {
  SoundManager::PlaySound(Clip("ringing"));
  const int index = SoundManager::audioIndex();
  const int started = SoundManager::StartedCount();
  SoundGroup empty;
  // None of these four requests has a clip to play. They must be turned away before a player is
  // chosen, so neither the index nor the started count may move.
  empty.PlayNext();
  empty.PlayRandom();
  empty.PlaySoundAt(4);
  SoundManager::PlaySound(nullptr);
  EXPECT_EQ(SoundManager::audioIndex(), index);
  EXPECT_EQ(SoundManager::StartedCount(), started);
  EXPECT_TRUE(SoundManager::PlayerAt(index)->isPlaying());
}

TEST_F(SoundManagerTest, StartedSoundsAreCountedByClipAndDroppedOnesAreNot) {
  // Counts run on across tests in the process, so only differences from this point are checked.
  const int before = SoundManager::StartedCount();
  auto count = [](const std::string& clip) {
    // Uses find so that a clip never started reads as 0 and no entry is needed for it.
    auto it = SoundManager::StartedByClip().find(clip);
    return it == SoundManager::StartedByClip().end() ? 0 : it->second;
  };
  const int tallied = count("tally");
  SoundManager::PlaySound(Clip("tally"));
  SoundManager::PlaySound(Clip("tally"), 1, 1, 0.1f, 0.1f);
  SoundManager::SetSoundEnabled(false);
  SoundManager::PlaySound(Clip("tally"));
  SoundManager::SetSoundEnabled(true);
  // Two of the three requests count: the plain one and the one with variability. The one made
  // while muted does not.
  EXPECT_EQ(count("tally"), tallied + 2);
  EXPECT_EQ(SoundManager::StartedCount(), before + 2);
  ASSERT_FALSE(SoundManager::RecentStarts().empty());
  EXPECT_EQ(SoundManager::RecentStarts().back().clip, "tally");
}

TEST_F(SoundManagerTest, ButtonSoundPlaysOnlyWithAGroup) {
  const int index = SoundManager::audioIndex();
  SoundManager::PlayButtonSound();  // this manager has no button group: nothing plays
  EXPECT_EQ(SoundManager::audioIndex(), index);
  Engine::Scene other;
  auto click = std::make_shared<SoundGroup>(Group(1));
  // The newer manager takes over the static calls although the fixture's manager still exists, so
  // the button sound now comes from this group.
  other.CreateGameObject("Sound").AddComponent<SoundManager>(click);
  SoundManager::PlayButtonSound();
  ASSERT_NE(SoundManager::PlayerAt(SoundManager::audioIndex()), nullptr);
  EXPECT_EQ(SoundManager::PlayerAt(SoundManager::audioIndex())->clip->name(), "clip0");
}

}  // namespace

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"

namespace {

TEST(SoundGroupAssets, EveryGroupFindsAllOfItsGeneratedClips) {
  // Must run before the groups are loaded, since they look for the generated clips.
  Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  std::ifstream in(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/sound/groups.json");
  const nlohmann::json groups = nlohmann::json::parse(in);
  ASSERT_GE(groups.size(), 10u);
  for (const char* needed : {"pickup", "cancel", "place", "match", "combo", "streak", "shield", "gameover", "reset",
                             "levelup", "button", "popup"})
    EXPECT_TRUE(groups.contains(needed)) << needed;
  for (auto& [name, g] : groups.items()) {
    auto group = SoundGroup::Load(name);
    // The JSON list is the reference: a clip that could not be found would leave the loaded group
    // shorter than the list.
    EXPECT_EQ(group->SoundCount(), int(g["sounds"].size())) << name;
    EXPECT_GT(group->defaultVolume, 0.0f) << name;
  }
  // An unknown name gives an empty group and not null, so callers can use the result directly.
  EXPECT_EQ(SoundGroup::Load("no such group")->SoundCount(), 0);
  EXPECT_EQ(SoundGroup::Load("place"), SoundGroup::Load("place"));  // one shared asset per run
}

}  // namespace

namespace {

// The switches are process-wide: this runs in a fresh copy of the test program, where no
// manager was ever made.
TEST(SoundManagerBeforeCreation, ReadsDisabledAndDropsEveryRequest) {
  // The "fast" style would fork this process along with static state left by earlier tests.
  // "threadsafe" starts the program again and runs this test alone in the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Expectations inside the child would not reach the parent's results, so the checks are gathered
  // in ok and reported as the exit code.
  EXPECT_EXIT(
      {
        bool ok = !SoundManager::SoundEnabled();
        SoundManager::SetSoundEnabled(true);
        ok = ok && !SoundManager::SoundEnabled();
        SoundManager::PlaySound(Clip("early"));
        SoundManager::PlayButtonSound();
        ok = ok && SoundManager::StartedCount() == 0 && SoundManager::poolSize() == 0;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
