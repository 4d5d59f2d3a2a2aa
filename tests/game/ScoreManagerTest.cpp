// Score, beaten bests, period roll-over, statistics and their storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/ScoreManager.h"
#include "game/ScorePeriods.h"
#include "ProfileFixture.h"
#include "support/LogLines.h"
#include "support/TempDir.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/ServiceDoubles.h"

namespace {

using Engine::Preferences;
using ZUB::Saving::ZUBSave;
using Beaten = ScoreManager::HighScoresBeatenThisRound;

// The desktop bridge, noting for every key how often it was read and the batch depth of each
// write.
class RecordingBridge final : public ZUB::Saving::SaveBridge {
 public:
  std::map<std::string, int> loads;
  // One entry for each write, in order, so the size of the list is also the number of writes.
  std::map<std::string, std::vector<int>> writeDepths;

  void Initialize() override {}
  // The comma runs the note before the store's call, so the depth is the one the caller wrote at.
  // In the loads the value of the expression is the store's result.
  void SaveString(const std::string& k, const std::string& v) override { Wrote(k), _store.SaveString(k, v); }
  std::string LoadString(const std::string& k) override { return Read(k), _store.LoadString(k); }
  void SaveBool(const std::string& k, bool v) override { Wrote(k), _store.SaveBool(k, v); }
  bool LoadBool(const std::string& k) override { return Read(k), _store.LoadBool(k); }
  void SaveInt(const std::string& k, int32_t v) override { Wrote(k), _store.SaveInt(k, v); }
  int32_t LoadInt(const std::string& k) override { return Read(k), _store.LoadInt(k); }
  void SaveLong(const std::string& k, int64_t v) override { Wrote(k), _store.SaveLong(k, v); }
  int64_t LoadLong(const std::string& k) override { return Read(k), _store.LoadLong(k); }
  void SaveFloat(const std::string& k, float v) override { Wrote(k), _store.SaveFloat(k, v); }
  float LoadFloat(const std::string& k) override { return Read(k), _store.LoadFloat(k); }
  void SaveDouble(const std::string& k, double v) override { Wrote(k), _store.SaveDouble(k, v); }
  double LoadDouble(const std::string& k) override { return Read(k), _store.LoadDouble(k); }
  // Not noted as a read: asking whether a key exists leaves the load counts as they are.
  bool KeyExists(const std::string& k) override { return _store.KeyExists(k); }
  std::string LoadNativeDataAsJSONString(const std::string& k) override {
    return Read(k), _store.LoadNativeDataAsJSONString(k);
  }

 private:
  // A depth of 0 means the write happened outside any batch.
  void Wrote(const std::string& key) { writeDepths[key].push_back(Preferences::BatchDepth()); }
  void Read(const std::string& key) { ++loads[key]; }
  ZUB::Saving::DesktopSaveBridge _store;
};

// Gives each test an empty store in its own temporary folder, recording service doubles and a
// clock that stands still until SetNow moves it. No score component exists until a test calls
// Launch, so stored values can be prepared first.
class ScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Time::Reset();
    Preferences::Open(dir.path().string());
    ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    doubles.Install();
    // A Wednesday noon in the middle of a month: a stored check at this same moment crosses no
    // day, week or month.
    SetNow(LocalDateTime::Make(2024, 5, 8, 12, 0));
  }
  void TearDown() override {
    // The component goes while the doubles and the store are still there, in case its end uses
    // them.
    scene.reset();
    doubles.Uninstall();
    Preferences::Close();
    // The installed clock captures this fixture, so it must be taken out before the fixture dies.
    ScorePeriods::SetClock({});
  }
  void SetNow(LocalDateTime when) {
    now = when;
    // The lambda reads the member at the time of the call, so the clock follows a later change of
    // "now" too.
    ScorePeriods::SetClock([this] { return now; });
  }
  // A fresh score component that loads what is stored (a new launch).
  ScoreManager& Launch() {
    // The assignment destroys the previous scene, so a reference returned by an earlier Launch
    // dangles from here on. Tests that launch again use the new reference or "score".
    scene = std::make_unique<Engine::Scene>();
    score = &scene->CreateGameObject("Score").AddComponent<ScoreManager>();
    score->LoadAll();
    return *score;
  }
  std::string StoredBeaten() const { return Preferences::GetString("HighScoresBeatenThisRound"); }

  // First, so that it outlives everything that may log while the fixture ends.
  TestSupport::LogLines log;
  TestSupport::TempDir dir;
  // The analytics events the score sent since the last clear.
  std::vector<std::string> Events() const { return TestSupport::EventNames(doubles); }

  TestDoubles::ServiceDoubles doubles;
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

  // With every best at 0, 3 points beat all four at once, and the record is stored by AddScore
  // itself, without a SaveAll.
  s.AddScore(3);
  EXPECT_EQ(StoredBeaten(), R"({"beatDaily":true,"beatWeekly":true,"beatMonthly":true,"beatAllTime":true})");
  // Sends one event for each flag that is set, then clears the record. That is why the second
  // GameOver below has nothing to send.
  s.GameOver();
  EXPECT_EQ(Events(), (std::vector<std::string>{"cBeatHighScoreDaily", "cBeatHighScoreWeekly", "cBeatHighScoreMonthly",
                                              "cBeatHighScoreAllTime"}));
  EXPECT_EQ(StoredBeaten(), R"({"beatDaily":false,"beatWeekly":false,"beatMonthly":false,"beatAllTime":false})");
  // Drops the four events already checked, so that the next check sees just the second call.
  doubles.log->calls.clear();
  s.GameOver();
  EXPECT_TRUE(Events().empty());
}

TEST_F(ScoreTest, EqualToABestBeatsNothingOneMoreBeatsIt) {
  Preferences::SetInt("GamesPlayed", 4);
  Preferences::SetInt("BestScore", 50);
  ZUBSave::SaveInt("BestScoreDaily", 10);
  ZUBSave::SaveInt("BestScoreWeekly", 20);
  ZUBSave::SaveInt("BestScoreMonthly", 30);
  // The last check is set to the present moment, so that loading rolls no period over and the
  // three period bests stay at 10, 20 and 30.
  ZUBSave::SaveJsonObject("PreviousDateTime", now.ToIso());
  ScoreManager& s = Launch();
  EXPECT_EQ(ScoreManager::BestScoreDaily(), 10);

  s.SetScore(10);
  EXPECT_EQ(s.highScoresBeatenThisRound(), Beaten{});
  EXPECT_FALSE(Preferences::HasKey("HighScoresBeatenThisRound"));  // nothing changed, nothing written
  // 11 passes the daily best of 10 but not 20, 30 or 50.
  s.SetScore(11);
  EXPECT_EQ(s.highScoresBeatenThisRound(), (Beaten{true, false, false, false}));
  // 30 passes the weekly 20 and only equals the monthly 30, so the monthly flag stays down.
  s.SetScore(30);
  EXPECT_EQ(s.highScoresBeatenThisRound(), (Beaten{true, true, false, false}));
  // 51 passes both the monthly 30 and the all-time 50, and the bests follow the score up.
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

  // Loads the second game in progress. The totals span both games, 40 + 25 = 65, while the matches
  // and the piece come from the first game alone.
  ScoreManager& resumed = Launch();
  EXPECT_EQ(ScoreManager::CurrentScore(), 25);
  EXPECT_EQ(ScoreManager::BestScore(), 40);
  EXPECT_EQ(resumed.TotalScore(), 65);
  EXPECT_EQ(resumed.TotalMatches(), 2);
  EXPECT_EQ(resumed.PiecesPlaced(), 1);
  EXPECT_EQ(ScoreManager::BestMatches(), 2);
  EXPECT_EQ(resumed.highScoresBeatenThisRound(), Beaten{});
  // 25 + 16 = 41, one more than the best of 40. The 25 points restored by the load did not count
  // as beating anything.
  resumed.AddScore(16);  // 41: beats all four
  EXPECT_EQ(resumed.highScoresBeatenThisRound(), (Beaten{true, true, true, true}));
  // No SaveAll comes before this launch, so the flags must have been stored when the score
  // changed. The launch also ends "resumed", hence the check through "score".
  Launch();  // the flags survive closing the app
  EXPECT_EQ(score->highScoresBeatenThisRound(), (Beaten{true, true, true, true}));
}

// Each case stores a last check and bests of 100, then loads at a later moment. A period that has
// ended gets the 7 points of the game in progress as its new best instead of 0.
TEST_F(ScoreTest, PeriodsRollOverToTheScoreInProgress) {
  struct Case {
    const char* what;
    LocalDateTime previous, now;
    int daily, weekly, monthly;  // the bests after the check; 100 = kept, 7 = the current score
  };
  // Weeks begin on Saturday. 30 March 2024 is one, so 31 March and 1 April share a week although
  // the month changes; likewise 30 December 2023 starts the week that holds New Year's Day.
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
    // Clears what the previous case left behind, including the rolled-over bests and the last
    // check.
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
    // The new bests must be in the store as well as in memory, although the test never calls
    // SaveAll: the load itself writes them.
    EXPECT_EQ(ZUBSave::LoadInt("BestScoreDaily", -1), c.daily) << c.what;
    EXPECT_EQ(ZUBSave::LoadInt("BestScoreMonthly", -1), c.monthly) << c.what;
    // The moment of the check is stored even when no period ended, as in the same-day case.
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
  // With now before the stored check, the period bests and the check time are held back from the
  // store, so turning the clock back cannot start a period over.
  SetNow(LocalDateTime::Make(2024, 5, 9, 12));  // a day before the last check
  ScoreManager& s = Launch();
  s.AddScore(50);
  s.SaveAll();
  EXPECT_EQ(ScoreManager::BestScoreDaily(), 50);  // in memory it keeps rising
  EXPECT_EQ(ZUBSave::LoadInt("BestScoreDaily", -1), 30);
  EXPECT_EQ(ZUBSave::LoadJsonObject<std::string>("PreviousDateTime", ""), stored.ToIso());
  EXPECT_EQ(Preferences::GetInt("CurrentScore"), 50);  // the rest of the save still lands

  SetNow(LocalDateTime::Make(2024, 5, 10, 13));  // past the stored moment, same day
  // 13:00 is past the stored 12:00 on the same day, so nothing rolls over and the 50 kept in
  // memory is written at last, together with the new check time.
  s.SaveAll();
  EXPECT_EQ(ZUBSave::LoadInt("BestScoreDaily", -1), 50);
  EXPECT_EQ(ZUBSave::LoadJsonObject<std::string>("PreviousDateTime", ""), now.ToIso());
}

// A reset in the middle of a game does not go to zero: the totals and bests restart from what this
// game has so far, 120 points, 3 matches and 6 pieces, and the game itself counts as the first one
// played.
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
  // The period bests differ from the all-time best here: they drop to 0 and catch up at the next
  // score change.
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

// The static getters answer from the store while no component exists and from the live component
// once there is one.
TEST_F(ScoreTest, StaticReadsWithoutAScoreComponent) {
  Preferences::SetInt("CurrentScore", 77);
  ZUBSave::SaveInt("BestScoreDaily", 12);
  ASSERT_EQ(ScoreManager::Main, nullptr);
  // 77 is stored, yet it is ignored: without "GamesPlayed" the counters read as their defaults,
  // which is also why SafeLoadInt returns 5.
  EXPECT_EQ(ScoreManager::CurrentScore(), 0);  // no "GamesPlayed": no statistics yet
  EXPECT_EQ(ScoreManager::SafeLoadInt("CurrentScore", 5), 5);
  // The period bests do not depend on "GamesPlayed": a stored one is returned, a missing one reads
  // as 0.
  EXPECT_EQ(ScoreManager::BestScoreDaily(), 12);
  EXPECT_EQ(ScoreManager::BestScoreWeekly(), 0);
  Preferences::SetInt("GamesPlayed", 2);
  EXPECT_EQ(ScoreManager::CurrentScore(), 77);
  EXPECT_EQ(ScoreManager::BestMatches(), 0);  // missing key under existing statistics
  EXPECT_EQ(ScoreManager::GamesPlayed(), 2);
  Launch();
  // The launch loaded the stored 77, so 3 more points make 80, and the getter now answers with the
  // live value.
  score->AddScore(3);
  EXPECT_EQ(ScoreManager::CurrentScore(), 80);
  scene.reset();
  EXPECT_EQ(ScoreManager::Main, nullptr);
  EXPECT_EQ(ScoreManager::CurrentScore(), 77);  // unsaved points are gone with the component
}

constexpr float kCountUpFrame = 1.0f / 60;
constexpr int kCountUpFrames = 35;

// The test's own designer values: a straight curve over 35 frames, so that the count shows
// from + (to - from) * frame / 35, rounded; with these numbers no value falls on a half.
nlohmann::json StraightCountUp() {
  // Both tangents equal the slope between the keys (0,0) and (1,1), which makes the curve a
  // straight line.
  const nlohmann::json key0 = {{"time", 0}, {"value", 0}, {"inTangent", 1}, {"outTangent", 1}};
  const nlohmann::json key1 = {{"time", 1}, {"value", 1}, {"inTangent", 1}, {"outTangent", 1}};
  return {{"changeScoreDuration", kCountUpFrames * kCountUpFrame}, {"changeScoreCurve", {{"keys", {key0, key1}}}}};
}

// What a straight count from `from` to `to` shows in each of its frames, ending on `to`.
std::vector<int> StraightFrames(int from, int to) {
  std::vector<int> shown;
  // Frame 5 of a count from 0 to 30 is 30 * 5 / 35 = 4.29, shown as 4. Because 35 is odd, a whole
  // number divided by it never ends in exactly one half, so rounding cannot go either way.
  for (int n = 0; n < kCountUpFrames; ++n) shown.push_back(from + int(std::lround((to - from) * double(n) / kCountUpFrames)));
  shown.push_back(to);
  return shown;
}

// The texts with a repeated last one dropped: whether the count's last frame lands just before
// or on its end is a matter of float rounding.
std::vector<std::string> WithoutRepeatedEnd(std::vector<std::string> texts) {
  while (texts.size() >= 2 && texts.back() == texts[texts.size() - 2]) texts.pop_back();
  return texts;
}

TEST_F(ScoreTest, CountUpShowsTheScoreAsTextAndPulses) {
  ScoreManager& s = Launch();
  s.ApplyDesignerValues(StraightCountUp());
  struct Pulse {
    int frame, shown;
    bool operator==(const Pulse&) const = default;
  };
  int frame = 0;  // frames since the first score change
  std::vector<std::string> texts;
  std::vector<Pulse> pulses;
  int refreshes = 0;
  s.currentScoreDisplay = [&](const std::string& t) { texts.push_back(t); };
  // Notes the value on display at the moment of the pulse, so the test can tell that the new value
  // is already shown when the pulse fires.
  s.scoreDisplayPuffer = [&] { pulses.push_back({frame, s.DisplayedCurrentScore()}); };
  s.highScoreDisplay = [&] { ++refreshes; };
  scene->Step(kCountUpFrame);

  // 30 points, and 10 more while the first count is on its way up.
  constexpr int kRetargetFrame = 5;
  // The high score display is refreshed within the call, before any frame has run.
  s.AddScore(30);
  EXPECT_EQ(refreshes, 1);
  for (; frame < kRetargetFrame;) {
    ++frame;
    scene->Step(kCountUpFrame);
  }
  s.AddScore(10);
  EXPECT_EQ(refreshes, 2);
  // 60 frames are well over the 35 a count takes, so the second one surely ends; "frame" keeps
  // running from 5.
  for (int i = 0; i < 60; ++i) {
    ++frame;
    scene->Step(kCountUpFrame);
  }

  // The second count starts from the value the first one showed in its last frame.
  std::vector<int> first = StraightFrames(0, 30);
  // Keeps frames 0 to 5, six values. The last one, 4, is where the retargeted count must begin,
  // not at 0 or at 30.
  first.resize(kRetargetFrame + 1);
  ASSERT_EQ(first.back(), 4);
  const std::vector<int> second = StraightFrames(first.back(), 40);
  std::vector<std::string> expectedTexts;
  std::vector<Pulse> expectedPulses;
  int last = 0;
  // Builds the expected record: a text for each step of a count, but a pulse only where the value
  // differs from the one before. "last" starts at 0, so the opening 0 gives no pulse.
  auto show = [&](int at, int value) {
    expectedTexts.push_back(ScoreCountUp::Text(value));
    if (value != last) expectedPulses.push_back({at, value});
    last = value;
  };
  for (int k = 0; k < static_cast<int>(first.size()); ++k) show(k, first[k]);
  // The second count's step 0 falls on frame 5 as well. It shows 4 once more, giving a repeated
  // text and no pulse.
  for (int k = 0; k < static_cast<int>(second.size()); ++k) show(kRetargetFrame + k, second[k]);
  // Only repeats at the end are dropped; repeats in the middle, such as the 4 at the change of
  // target, must match.
  EXPECT_EQ(WithoutRepeatedEnd(texts), WithoutRepeatedEnd(expectedTexts));
  EXPECT_EQ(pulses, expectedPulses) << "one pulse in each frame whose value changed, with that value";
  EXPECT_EQ(texts.front(), ".0.") << "the count starts from what was shown";
  EXPECT_EQ(texts.back(), ".40.");
  EXPECT_EQ(s.ScoreText(), ".40.");
  EXPECT_EQ(s.DisplayedCurrentScore(), 40);
}

TEST_F(ScoreTest, CountersSaturateInsteadOfWrapping) {
  Preferences::SetInt("GamesPlayed", INT_MAX);
  Preferences::SetInt("TotalScore", 2147483600);
  ScoreManager& s = Launch();
  // 2147483600 + 100 is 53 more than an int holds, so the total stops at INT_MAX while the current
  // score still gets its full 100.
  s.AddScore(100);
  EXPECT_EQ(s.TotalScore(), INT_MAX);
  EXPECT_EQ(ScoreManager::CurrentScore(), 100);
  // The next new game counts a game more than the int holds.
  scene->CreateGameObject("Game Over").AddComponent<GameOverManager>().StartNewGame();
  EXPECT_EQ(ScoreManager::GamesPlayed(), INT_MAX);
  // The saturated count must also survive being written, not turn negative in the store.
  s.SaveAll();
  EXPECT_EQ(Preferences::GetInt("GamesPlayed"), INT_MAX);
}

// A load treats each key by itself: one that is missing gets its own default and the others keep
// their stored values, even when "GamesPlayed" is among the lost.
TEST_F(ScoreTest, MissingKeysKeepEveryOtherStatistic) {
  struct Case {
    const char* what;
    std::vector<const char*> removed;
  };
  const Case cases[] = {
      {"no games played", {"GamesPlayed"}},
      {"no games played nor total score", {"GamesPlayed", "TotalScore"}},
      {"no period bests", {"BestScoreDaily", "BestScoreWeekly", "BestScoreMonthly"}},
      {"only the daily best left",
       {"GamesPlayed", "TotalScore", "TotalMatches", "PiecesPlaced", "BestScore", "BestMatches", "CurrentScore",
        "CurrentMatches", "CurrentPiecesPlaced", "BestScoreWeekly", "BestScoreMonthly"}},
  };
  const std::map<std::string, int> stored = {
      {"GamesPlayed", 41},      {"TotalScore", 2'000'000}, {"TotalMatches", 9000},  {"PiecesPlaced", 30'000},
      {"BestScore", 179'256},   {"BestMatches", 310},      {"CurrentScore", 1200},  {"CurrentMatches", 20},
      {"CurrentPiecesPlaced", 80}, {"BestScoreDaily", 5000}, {"BestScoreWeekly", 9000}, {"BestScoreMonthly", 20'000}};
  for (const Case& c : cases) {
    Preferences::DeleteAll();
    // The test has to write keys where the game looks for them: the three period bests go through
    // ZUBSave, while "BestScore" itself and the counters are plain preferences.
    for (const auto& [key, value] : stored)
      if (key != "BestScore" && key.rfind("BestScore", 0) == 0)
        ZUBSave::SaveInt(key, value);
      else
        Preferences::SetInt(key, value);
    // Keeps the load from rolling the periods over, so a changed best can only come from a missing
    // key.
    ZUBSave::SaveJsonObject("PreviousDateTime", now.ToIso());
    for (const char* key : c.removed) Preferences::DeleteKey(key);
    // Leaves only the warnings of this case's load and save to be counted below.
    log.Clear();
    ScoreManager& s = Launch();
    s.SaveAll();
    auto gone = [&](const std::string& key) { return std::count(c.removed.begin(), c.removed.end(), key) > 0; };
    // Without period bests this is 1200, which all three then start at. With just the daily best
    // left, "CurrentScore" is gone too, so the weekly and monthly ones start at 0.
    const int current = gone("CurrentScore") ? 0 : stored.at("CurrentScore");
    auto expected = [&](const std::string& key) {
      const bool periodBest = key != "BestScore" && key.rfind("BestScore", 0) == 0;
      // A lost period best starts at the score in progress, a lost counter at 0.
      return !gone(key) ? stored.at(key) : periodBest ? current : 0;
    };
    EXPECT_EQ(s.gamesPlayed, expected("GamesPlayed")) << c.what;
    EXPECT_EQ(s.TotalScore(), expected("TotalScore")) << c.what;
    EXPECT_EQ(ScoreManager::BestScore(), expected("BestScore")) << c.what;
    EXPECT_EQ(ScoreManager::BestMatches(), expected("BestMatches")) << c.what;
    EXPECT_EQ(s.PiecesPlaced(), expected("PiecesPlaced")) << c.what;
    EXPECT_EQ(ScoreManager::BestScoreDaily(), expected("BestScoreDaily")) << c.what;
    EXPECT_EQ(ScoreManager::BestScoreMonthly(), expected("BestScoreMonthly")) << c.what;
    // Written back as they were, not as zeros.
    EXPECT_EQ(Preferences::GetInt("BestScore", -1), expected("BestScore")) << c.what;
    EXPECT_EQ(Preferences::GetInt("TotalScore", -1), expected("TotalScore")) << c.what;
    EXPECT_EQ(ZUBSave::LoadInt("BestScoreWeekly", -1), expected("BestScoreWeekly")) << c.what;
    const std::vector<std::string> warnings = log.Problems();
    // One warning names all the missing keys together, rather than one warning for each key.
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    // Searched with its quotes, so that "BestScore" is not found inside "BestScoreDaily".
    for (const char* key : c.removed) EXPECT_NE(warnings[0].find(std::string("\"") + key + "\""), std::string::npos) << c.what;
  }
}

// A stored check slightly ahead of now means a clock set back and freezes the period bests. One
// far ahead is dropped with a warning, since a check from 2031 would otherwise hold them for
// years. The cases put the limit between 47 hours 59 minutes and 72 hours.
TEST_F(ScoreTest, StoredCheckFarAheadOfNowIsNotTrusted) {
  struct Case {
    const char* what;
    LocalDateTime stored;
    bool frozen;  // the stored period bests stay as they were (clock set back)
  };
  // Now is 8 May 2024, 12:00.
  const Case cases[] = {
      {"a day ahead: the clock was set back", LocalDateTime::Make(2024, 5, 9, 12), true},
      {"just under two days ahead", LocalDateTime::Make(2024, 5, 10, 11, 59), true},
      {"three days ahead", LocalDateTime::Make(2024, 5, 11, 12), false},
      {"years ahead", LocalDateTime::Make(2031, 1, 1, 9), false},
  };
  for (const Case& c : cases) {
    Preferences::DeleteAll();
    Preferences::SetInt("GamesPlayed", 1);
    for (const char* key : {"BestScoreDaily", "BestScoreWeekly", "BestScoreMonthly"}) ZUBSave::SaveInt(key, 30);
    ZUBSave::SaveJsonObject("PreviousDateTime", c.stored.ToIso());
    log.Clear();
    ScoreManager& s = Launch();
    s.AddScore(50);
    s.SaveAll();
    // Frozen, the store keeps its 30 although the score reached 50; otherwise the 50 is written
    // and the check time becomes now.
    EXPECT_EQ(ZUBSave::LoadInt("BestScoreDaily", -1), c.frozen ? 30 : 50) << c.what;
    EXPECT_EQ(ZUBSave::LoadInt("BestScoreMonthly", -1), c.frozen ? 30 : 50) << c.what;
    EXPECT_EQ(ZUBSave::LoadJsonObject<std::string>("PreviousDateTime", ""), c.frozen ? c.stored.ToIso() : now.ToIso())
        << c.what;
    EXPECT_EQ(log.ProblemsMentioning("\"PreviousDateTime\""), c.frozen ? 0 : 1) << c.what;
  }
}

TEST_F(ScoreTest, PeriodRollOverWritesItsKeysInOneBatch) {
  auto bridge = std::make_unique<RecordingBridge>();
  // The bridge stays at the same place on the heap when its owner pointer is moved, so this
  // reference remains good after the install.
  RecordingBridge& recorded = *bridge;
  ZUBSave::InstallBridge(std::move(bridge));
  Preferences::SetInt("GamesPlayed", 3);
  ZUBSave::SaveJsonObject("PreviousDateTime", LocalDateTime::Make(2024, 5, 1, 12).ToIso());
  // Forgets the write of "PreviousDateTime" just above, which was made outside the load and would
  // count as a second one.
  recorded.writeDepths.clear();
  Launch();  // a new day: the start-up rolls the bests over
  for (const char* key : {"BestScoreDaily", "BestScoreWeekly", "BestScoreMonthly", "PreviousDateTime"}) {
    // Exactly one write for each key, the monthly best included, although 1 and 8 May lie in the
    // same month. The check also guards the index used next.
    ASSERT_EQ(recorded.writeDepths[key].size(), 1u) << key;
    EXPECT_GT(recorded.writeDepths[key][0], 0) << key << " was written outside a batch";
  }
}

// After a load the flags and the last check are kept in memory, so playing and saving must not
// read them from the store again.
TEST_F(ScoreTest, FlagRecordAndLastCheckAreReadOncePerLoad) {
  auto bridge = std::make_unique<RecordingBridge>();
  RecordingBridge& recorded = *bridge;
  ZUBSave::InstallBridge(std::move(bridge));
  ScoreManager& first = Launch();
  first.AddScore(5);
  first.SaveAll();
  // The second launch loads records that the first one stored, so the counts are taken after a
  // load that had something to find.
  ScoreManager& s = Launch();
  // A copy, not a reference, as the bridge goes on counting during the loop.
  const std::map<std::string, int> afterLoad = recorded.loads;
  for (int i = 0; i < 50; ++i) {
    s.AddScore(7);
    s.AddMatches(1);
    s.SaveAll();
  }
  for (const char* key : {"HighScoresBeatenThisRound", "PreviousDateTime"})
    EXPECT_EQ(recorded.loads[key], afterLoad.count(key) ? afterLoad.at(key) : 0) << key;
  // What stayed in memory is what a new load finds.
  const Beaten flags = s.highScoresBeatenThisRound();
  Launch();
  EXPECT_EQ(score->highScoresBeatenThisRound(), flags);
  EXPECT_EQ(ZUBSave::LoadJsonObject<std::string>("PreviousDateTime", ""), now.ToIso());
}

}  // namespace
