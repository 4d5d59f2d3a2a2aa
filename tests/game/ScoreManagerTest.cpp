// Score, beaten bests, period roll-over, statistics and their storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "game/Grid/JsonAsset.h"
#include "game/ScoreManager.h"
#include "game/ScorePeriods.h"
#include "support/TempDir.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"

namespace {

using Engine::Preferences;
using ZUB::Saving::ZUBSave;
using Beaten = ScoreManager::HighScoresBeatenThisRound;

class ScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Log::SetSink([this](Engine::Log::Level level, const std::string& line) {
      if (level != Engine::Log::Level::Info) warnings.push_back(line);
    });
    Engine::Time::Reset();
    Preferences::Open(dir.path().string());
    ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    SetNow(LocalDateTime::Make(2024, 5, 8, 12, 0));
  }
  void TearDown() override {
    scene.reset();
    Preferences::Close();
    ScorePeriods::SetClock({});
    Engine::Log::SetSink({});
  }
  void SetNow(LocalDateTime when) {
    now = when;
    ScorePeriods::SetClock([this] { return now; });
  }
  // A fresh score component that loads what is stored (a new launch).
  ScoreManager& Launch() {
    scene = std::make_unique<Engine::Scene>();
    score = &scene->CreateGameObject("Score").AddComponent<ScoreManager>();
    score->sendEvent = [this](const std::string& name) { events.push_back(name); };
    score->LoadAll();
    return *score;
  }
  std::string StoredBeaten() const { return Preferences::GetString("HighScoresBeatenThisRound"); }

  TestSupport::TempDir dir;
  std::vector<std::string> warnings, events;
  LocalDateTime now;
  std::unique_ptr<Engine::Scene> scene;
  ScoreManager* score = nullptr;
};

TEST_F(ScoreTest, FirstGameWritesZerosAndBeatsEveryBest) {
  EXPECT_FALSE(Preferences::HasKey("GamesPlayed"));
  ScoreManager& s = Launch();
  for (const char* key : {"GamesPlayed", "TotalScore", "TotalMatches", "PiecesPlaced", "BestScore", "BestMatches",
                          "CurrentScore", "CurrentMatches", "CurrentPiecesPlaced"}) {
    ASSERT_EQ(Preferences::TypeOf(key), Preferences::Type::Int) << key;
    EXPECT_EQ(Preferences::GetInt(key, -1), 0) << key;
  }
  EXPECT_FALSE(Preferences::HasKey("HighScoresBeatenThisRound"));  // a missing record reads as all false
  EXPECT_EQ(s.highScoresBeatenThisRound(), Beaten{});

  s.AddScore(3);
  EXPECT_EQ(StoredBeaten(), R"({"beatDaily":true,"beatWeekly":true,"beatMonthly":true,"beatAllTime":true})");
  s.GameOver();
  EXPECT_EQ(events, (std::vector<std::string>{"cBeatHighScoreDaily", "cBeatHighScoreWeekly", "cBeatHighScoreMonthly",
                                              "cBeatHighScoreAllTime"}));
  EXPECT_EQ(StoredBeaten(), R"({"beatDaily":false,"beatWeekly":false,"beatMonthly":false,"beatAllTime":false})");
  events.clear();
  s.GameOver();
  EXPECT_TRUE(events.empty());
}

TEST_F(ScoreTest, EqualToABestBeatsNothingOneMoreBeatsIt) {
  Preferences::SetInt("GamesPlayed", 4);
  Preferences::SetInt("BestScore", 50);
  ZUBSave::SaveInt("BestScoreDaily", 10);
  ZUBSave::SaveInt("BestScoreWeekly", 20);
  ZUBSave::SaveInt("BestScoreMonthly", 30);
  ZUBSave::SaveJsonObject("PreviousDateTime", now.ToIso());
  ScoreManager& s = Launch();
  EXPECT_EQ(ScoreManager::BestScoreDaily(), 10);

  s.SetScore(10);
  EXPECT_EQ(s.highScoresBeatenThisRound(), Beaten{});
  EXPECT_FALSE(Preferences::HasKey("HighScoresBeatenThisRound"));  // nothing changed, nothing written
  s.SetScore(11);
  EXPECT_EQ(s.highScoresBeatenThisRound(), (Beaten{true, false, false, false}));
  s.SetScore(30);
  EXPECT_EQ(s.highScoresBeatenThisRound(), (Beaten{true, true, false, false}));
  s.SetScore(51);
  EXPECT_EQ(s.highScoresBeatenThisRound(), (Beaten{true, true, true, true}));
  EXPECT_EQ(ScoreManager::BestScore(), 51);
  EXPECT_EQ(ScoreManager::BestScoreMonthly(), 51);
  // A flag once set stays set when the score falls back (a new game's SetScore(0)).
  s.SetScore(0);
  EXPECT_EQ(s.highScoresBeatenThisRound(), (Beaten{true, true, true, true}));
}

TEST_F(ScoreTest, ResumedGameDoesNotBeatItsOwnBestsButKeepsItsFlags) {
  ScoreManager& first = Launch();
  first.AddScore(40);
  first.AddMatches(2);
  first.PlacePiece();
  first.SaveAll();
  first.GameOver();  // clears the record: the next game starts clean
  first.ResetCurrentScore();
  first.AddScore(25);  // beats nothing: every best is 40
  first.SaveAll();
  ASSERT_EQ(first.highScoresBeatenThisRound(), Beaten{});

  ScoreManager& resumed = Launch();
  EXPECT_EQ(ScoreManager::CurrentScore(), 25);
  EXPECT_EQ(ScoreManager::BestScore(), 40);
  EXPECT_EQ(resumed.TotalScore(), 65);
  EXPECT_EQ(resumed.TotalMatches(), 2);
  EXPECT_EQ(resumed.PiecesPlaced(), 1);
  EXPECT_EQ(ScoreManager::BestMatches(), 2);
  EXPECT_EQ(resumed.highScoresBeatenThisRound(), Beaten{});
  resumed.AddScore(16);  // 41: beats all four
  EXPECT_EQ(resumed.highScoresBeatenThisRound(), (Beaten{true, true, true, true}));
  Launch();  // the flags survive closing the app
  EXPECT_EQ(score->highScoresBeatenThisRound(), (Beaten{true, true, true, true}));
}

TEST_F(ScoreTest, PeriodsRollOverToTheScoreInProgress) {
  struct Case {
    const char* what;
    LocalDateTime previous, now;
    int daily, weekly, monthly;  // the bests after the check; 100 = kept, 7 = the current score
  };
  const Case cases[] = {
      {"31 March 23:59 to 1 April 00:01: day and month", LocalDateTime::Make(2024, 3, 31, 23, 59),
       LocalDateTime::Make(2024, 4, 1, 0, 1), 7, 100, 7},
      {"31 Dec 2023 to 1 Jan 2024: same Saturday block", LocalDateTime::Make(2023, 12, 31, 20),
       LocalDateTime::Make(2024, 1, 1, 8), 7, 100, 7},
      {"Friday night to Saturday: a new week", LocalDateTime::Make(2024, 3, 29, 23), LocalDateTime::Make(2024, 3, 30, 1),
       7, 7, 100},
      {"same day", LocalDateTime::Make(2024, 5, 8, 9), LocalDateTime::Make(2024, 5, 8, 10), 100, 100, 100},
  };
  for (const Case& c : cases) {
    Preferences::DeleteAll();
    Preferences::SetInt("GamesPlayed", 1);
    Preferences::SetInt("BestScore", 100);
    Preferences::SetInt("CurrentScore", 7);
    for (const char* key : {"BestScoreDaily", "BestScoreWeekly", "BestScoreMonthly"}) ZUBSave::SaveInt(key, 100);
    ZUBSave::SaveJsonObject("PreviousDateTime", c.previous.ToIso());
    SetNow(c.now);
    Launch();
    EXPECT_EQ(ScoreManager::BestScoreDaily(), c.daily) << c.what;
    EXPECT_EQ(ScoreManager::BestScoreWeekly(), c.weekly) << c.what;
    EXPECT_EQ(ScoreManager::BestScoreMonthly(), c.monthly) << c.what;
    EXPECT_EQ(ZUBSave::LoadInt("BestScoreDaily", -1), c.daily) << c.what;
    EXPECT_EQ(ZUBSave::LoadInt("BestScoreMonthly", -1), c.monthly) << c.what;
    EXPECT_EQ(ZUBSave::LoadJsonObject<std::string>("PreviousDateTime", ""), c.now.ToIso()) << c.what;
    EXPECT_EQ(ScoreManager::BestScore(), 100) << c.what;  // all time never rolls over
  }
}

TEST_F(ScoreTest, ClockSetBackFreezesStoredPeriodBestsUntilTimeCatchesUp) {
  Preferences::SetInt("GamesPlayed", 1);
  ZUBSave::SaveInt("BestScoreDaily", 30);
  ZUBSave::SaveInt("BestScoreWeekly", 30);
  ZUBSave::SaveInt("BestScoreMonthly", 30);
  const LocalDateTime stored = LocalDateTime::Make(2024, 5, 10, 12);
  ZUBSave::SaveJsonObject("PreviousDateTime", stored.ToIso());
  SetNow(LocalDateTime::Make(2024, 5, 9, 12));  // a day before the last check
  ScoreManager& s = Launch();
  s.AddScore(50);
  s.SaveAll();
  EXPECT_EQ(ScoreManager::BestScoreDaily(), 50);  // in memory it keeps rising
  EXPECT_EQ(ZUBSave::LoadInt("BestScoreDaily", -1), 30);
  EXPECT_EQ(ZUBSave::LoadJsonObject<std::string>("PreviousDateTime", ""), stored.ToIso());
  EXPECT_EQ(Preferences::GetInt("CurrentScore"), 50);  // the rest of the save still lands

  SetNow(LocalDateTime::Make(2024, 5, 10, 13));  // past the stored moment, same day
  s.SaveAll();
  EXPECT_EQ(ZUBSave::LoadInt("BestScoreDaily", -1), 50);
  EXPECT_EQ(ZUBSave::LoadJsonObject<std::string>("PreviousDateTime", ""), now.ToIso());
}

TEST_F(ScoreTest, ResetStatisticsDuringAGame) {
  Preferences::SetInt("GamesPlayed", 9);
  Preferences::SetInt("TotalScore", 5000);
  Preferences::SetInt("BestScore", 900);
  Preferences::SetInt("BestMatches", 40);
  Preferences::SetInt("TotalMatches", 300);
  Preferences::SetInt("PiecesPlaced", 700);
  for (const char* key : {"BestScoreDaily", "BestScoreWeekly", "BestScoreMonthly"}) ZUBSave::SaveInt(key, 900);
  ScoreManager& s = Launch();
  s.AddScore(120);
  s.AddMatches(3);
  for (int i = 0; i < 6; ++i) s.PlacePiece();
  s.ResetStatistics();
  EXPECT_EQ(ScoreManager::BestScore(), 120);
  EXPECT_EQ(s.TotalScore(), 120);
  EXPECT_EQ(ScoreManager::BestMatches(), 3);
  EXPECT_EQ(s.TotalMatches(), 3);
  EXPECT_EQ(ScoreManager::GamesPlayed(), 1);
  EXPECT_EQ(s.PiecesPlaced(), 6);
  EXPECT_EQ(ScoreManager::BestScoreDaily(), 0);
  EXPECT_EQ(ScoreManager::BestScoreWeekly(), 0);
  EXPECT_EQ(ScoreManager::BestScoreMonthly(), 0);
  EXPECT_EQ(ScoreManager::CurrentScore(), 120);  // the game goes on
  // Stored at once.
  EXPECT_EQ(Preferences::GetInt("TotalScore"), 120);
  EXPECT_EQ(Preferences::GetInt("GamesPlayed"), 1);
  EXPECT_EQ(ZUBSave::LoadInt("BestScoreWeekly", -1), 0);
  s.AddScore(1);  // the next change raises the period bests to the score
  EXPECT_EQ(ScoreManager::BestScoreDaily(), 121);
  EXPECT_EQ(ScoreManager::BestScoreMonthly(), 121);
}

TEST_F(ScoreTest, StaticReadsWithoutAScoreComponent) {
  Preferences::SetInt("CurrentScore", 77);
  ZUBSave::SaveInt("BestScoreDaily", 12);
  ASSERT_EQ(ScoreManager::Main, nullptr);
  EXPECT_EQ(ScoreManager::CurrentScore(), 0);  // no "GamesPlayed": no statistics yet
  EXPECT_EQ(ScoreManager::SafeLoadInt("CurrentScore", 5), 5);
  EXPECT_EQ(ScoreManager::BestScoreDaily(), 12);
  EXPECT_EQ(ScoreManager::BestScoreWeekly(), 0);
  Preferences::SetInt("GamesPlayed", 2);
  EXPECT_EQ(ScoreManager::CurrentScore(), 77);
  EXPECT_EQ(ScoreManager::BestMatches(), 0);  // missing key under existing statistics
  EXPECT_EQ(ScoreManager::GamesPlayed(), 2);
  Launch();
  score->AddScore(3);
  EXPECT_EQ(ScoreManager::CurrentScore(), 80);
  scene.reset();
  EXPECT_EQ(ScoreManager::Main, nullptr);
  EXPECT_EQ(ScoreManager::CurrentScore(), 77);  // unsaved points are gone with the component
}

constexpr float kCountUpFrame = 1.0f / 60;

// What the count-up shows in each of its frames from `from` to `to`: the designer's curve
// over the designer's duration, rounded half to even, ending on `to`.
std::vector<int> CountUpFrames(const nlohmann::json& designer, int from, int to) {
  const float duration = designer.at("changeScoreDuration").get<float>();
  const auto curve = Engine::AnimationCurve::FromJson(designer.at("changeScoreCurve"));
  std::vector<int> shown;
  for (float t = 0; t < 1; t += kCountUpFrame / duration) {
    const double k = std::clamp(static_cast<double>(curve.Evaluate(t)), 0.0, 1.0);
    shown.push_back(static_cast<int>(std::nearbyint(from + (to - from) * k)));
  }
  shown.push_back(to);
  return shown;
}

TEST_F(ScoreTest, CountUpShowsTheScoreAsTextAndPulses) {
  const nlohmann::json designer = BlockPuzzle::Grid::JsonAsset::LoadFile(
      std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/score/ScoreManager.json", "ScoreManager");
  ScoreManager& s = Launch();
  s.ApplyDesignerValues(designer);
  struct Pulse {
    int frame, shown;
    bool operator==(const Pulse&) const = default;
  };
  int frame = 0;  // frames since the first score change
  std::vector<std::string> texts;
  std::vector<Pulse> pulses;
  int refreshes = 0;
  s.currentScoreDisplay = [&](const std::string& t) { texts.push_back(t); };
  s.scoreDisplayPuffer = [&] { pulses.push_back({frame, s.DisplayedCurrentScore()}); };
  s.highScoreDisplay = [&] { ++refreshes; };
  scene->Step(kCountUpFrame);

  // 30 points, and 10 more while the first count is a third of the way up.
  constexpr int kRetargetFrame = 5;
  s.AddScore(30);
  EXPECT_EQ(refreshes, 1);
  for (; frame < kRetargetFrame;) {
    ++frame;
    scene->Step(kCountUpFrame);
  }
  s.AddScore(10);
  EXPECT_EQ(refreshes, 2);
  for (int i = 0; i < 60; ++i) {
    ++frame;
    scene->Step(kCountUpFrame);
  }

  // The second count starts from the value the first one showed in its last frame.
  std::vector<int> first = CountUpFrames(designer, 0, 30);
  first.resize(kRetargetFrame + 1);
  ASSERT_GT(first.back(), 0);
  ASSERT_LT(first.back(), 30);
  const std::vector<int> second = CountUpFrames(designer, first.back(), 40);
  std::vector<std::string> expectedTexts;
  std::vector<Pulse> expectedPulses;
  int last = 0;
  auto show = [&](int at, int value) {
    expectedTexts.push_back(ScoreCountUp::Text(value));
    if (value != last) expectedPulses.push_back({at, value});
    last = value;
  };
  for (int k = 0; k < static_cast<int>(first.size()); ++k) show(k, first[k]);
  for (int k = 0; k < static_cast<int>(second.size()); ++k) show(kRetargetFrame + k, second[k]);
  EXPECT_EQ(texts, expectedTexts);
  EXPECT_EQ(pulses, expectedPulses) << "one pulse in each frame whose value changed, with that value";
  EXPECT_EQ(texts.front(), ".0.") << "the count starts from what was shown";
  EXPECT_EQ(texts.back(), ".40.");
  EXPECT_EQ(s.ScoreText(), ".40.");
  EXPECT_EQ(s.DisplayedCurrentScore(), 40);
}

TEST_F(ScoreTest, CountersSaturateInsteadOfWrapping) {
  Preferences::SetInt("GamesPlayed", 1);
  Preferences::SetInt("TotalScore", 2147483600);
  ScoreManager& s = Launch();
  s.AddScore(100);
  EXPECT_EQ(s.TotalScore(), 2147483647);
  EXPECT_EQ(ScoreManager::CurrentScore(), 100);
}

}  // namespace
