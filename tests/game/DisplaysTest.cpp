// The combo and streak pop-ups, their motion, the best-score banner, and the displays the
// shipped designer data builds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/ComboDisplay.h"
#include "game/DisplayBuilders.h"
#include "game/Grid/JsonAsset.h"
#include "game/HighScoreDisplay.h"
#include "game/InputManager.h"
#include "game/Puffer.h"
#include "game/StreakDisplay.h"
#include "support/EngineFixture.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/IVibrationManager.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SoundManager.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace {

using Engine::Vector2;
namespace A = BlockPuzzle::Grid::JsonAsset;

// Frames of 1/64 s against parts of 1/8 s: every step of t is exact in binary.
constexpr float kDt = 1.0f / 64;

// The tests tell clips apart by name, through LastSound, so the audio itself is just 441 equal
// samples, a hundredth of a second at 44100 per second.
Engine::AudioClipPtr Clip(const std::string& name) {
  return std::make_shared<Engine::AudioClip>(name, 44100, std::vector<float>(441, 0.1f));
}

// Numbers its clips from 0, so the name of a played clip gives away both the set and the index
// chosen: Group("combo", 3) holds combo0, combo1 and combo2.
std::shared_ptr<SoundGroup> Group(const std::string& prefix, int n) {
  auto g = std::make_shared<SoundGroup>();
  for (int i = 0; i < n; ++i) g->sounds.push_back(Clip(prefix + std::to_string(i)));
  return g;
}

// Stands in for the device's vibration and writes down each call by name. It keeps a reference to
// the caller's log rather than a copy, so the log has to outlive it.
class RecordingVibration : public IVibrationManager {
 public:
  explicit RecordingVibration(std::vector<std::string>& log) : _log(log) {}
  void PlaySoft() override { _log.push_back("Soft"); }
  void PlayLight() override { _log.push_back("Light"); }
  void PlayMedium() override { _log.push_back("Medium"); }
  void PlayHeavy() override { _log.push_back("Heavy"); }
  void PlayRigid() override { _log.push_back("Rigid"); }
  void PlayDouble() override { _log.push_back("Double"); }
  void PlayError() override { _log.push_back("Error"); }

 private:
  std::vector<std::string>& _log;
};

// The scene, the save stores the test tags and best scores live in, and the sound pool.
class DisplayTest : public TestSupport::EngineTest {
 protected:
  // The preferences, the test tag, the sound switch and the assets directory are shared by the
  // whole process, so each test sets them again here instead of inheriting what the previous test
  // left. The empty tag means that a test which wants a variant has to ask for it.
  DisplayTest() {
    Engine::Preferences::OpenInMemory();
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
    Tag("");
    SoundManager::SetSoundEnabled(true);
    scene.CreateGameObject("Sound").AddComponent<SoundManager>(Group("button", 1));
  }
  ~DisplayTest() override { Engine::Preferences::Close(); }

  static void Tag(const std::string& tag) { ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = tag; }
  // The clip the pool's player started last; empty when none.
  static std::string LastSound() {
    // Both a missing player and a player without a clip give the empty string, so a test that
    // expects a sound fails with a readable mismatch instead of crashing.
    Engine::AudioSource* s = SoundManager::PlayerAt(SoundManager::audioIndex());
    return s && s->clip ? s->clip->name() : "";
  }

  // Makes n distinct sprites and returns plain pointers to them. The names start again at p0 on
  // each call, so two lists can hold equal names; Shown therefore compares addresses.
  std::vector<const Engine::Sprite*> Pictures(int n) {
    std::vector<const Engine::Sprite*> out;
    for (int i = 0; i < n; ++i) {
      owned.push_back(std::make_unique<Engine::Sprite>("p" + std::to_string(i), std::make_shared<Engine::Texture>(2, 2), 100.0f));
      out.push_back(owned.back().get());
    }
    return out;
  }
  // An empty JSON object leaves the builder with its own defaults, and the pictures and sounds are
  // then set by hand. The sound count stays at three whatever the picture count, so a short
  // picture list can be tried on its own.
  ComboDisplay& Combo(int pictures) {
    auto& c = BuildComboDisplay(scene, nlohmann::json::object());
    c.comboSprites = Pictures(pictures);
    c.comboSounds = Group("combo", 3);
    return c;
  }
  // The two sound sets have equal sizes but different prefixes, so the clip name shows which set a
  // streak drew from.
  StreakDisplay& Streak(int pictures) {
    auto& s = BuildStreakDisplay(scene, nlohmann::json::object());
    s.streakSprites = Pictures(pictures);
    s.streakSounds = Group("new", 22);
    s.streakSoundsOld = Group("old", 22);
    return s;
  }
  // Index of the picture a renderer shows among the last `n` made, -1 for none of them.
  int Shown(const Engine::SpriteRenderer* sr, const std::vector<const Engine::Sprite*>& pictures) const {
    // Compares addresses, not names. The result is the index within the list passed in, which is
    // how the tests check the picture chosen for a length.
    for (size_t i = 0; i < pictures.size(); ++i)
      if (sr->sprite == pictures[i]) return int(i);
    return -1;
  }

  // Owns the sprites that the displays refer to by plain pointer. Holding them through unique_ptr
  // keeps those addresses valid when the vector grows in a later Pictures call.
  std::vector<std::unique_ptr<Engine::Sprite>> owned;
};

// Lengths start at 2, so the index is the length minus 2, capped at the last entry. A combo of 6
// would be index 4 but gets 2, the last of three; a streak of 23 reaches index 21 exactly, and 24
// and 40 stay there.
TEST_F(DisplayTest, ComboAndStreakPicturesAndSoundsByLength) {
  struct Case {
    bool combo;
    int size;
    int picture;
  };
  const Case table[] = {{true, 2, 0},    {true, 3, 1},    {true, 4, 2},    {true, 6, 2},
                        {false, 2, 0},   {false, 23, 21}, {false, 24, 21}, {false, 40, 21}};
  // Both displays are built once and reused for all rows, so each row also checks that a new call
  // replaces the picture left by the row before.
  ComboDisplay& combo = Combo(3);
  StreakDisplay& streak = Streak(22);
  for (const Case& c : table) {
    if (c.combo) {
      combo.DisplayCombo(c.size, {0, 0}, true);
      EXPECT_EQ(Shown(combo.comboSR, combo.comboSprites), c.picture) << "combo " << c.size;
      EXPECT_EQ(LastSound(), "combo" + std::to_string(c.picture)) << "combo " << c.size;
    } else {
      streak.DisplayStreak(c.size, {0, 0});
      EXPECT_EQ(Shown(streak.streakSR, streak.streakSprites), c.picture) << "streak " << c.size;
      // The fixture's tag is empty here, so streak sounds are expected from the old set.
      EXPECT_EQ(LastSound(), "old" + std::to_string(c.picture)) << "streak " << c.size;
    }
  }
}

// Covers designer lists shorter than the lengths a game can reach. The index is capped by the
// list's real size: a combo of 6 with two pictures shows index 1, and a streak of 40 with five
// shows index 4.
TEST_F(DisplayTest, AShortPictureListShowsItsLastPictureAndAnEmptyOneShowsNothing) {
  ComboDisplay& combo = Combo(2);
  combo.DisplayCombo(6, {0, 0}, false);
  EXPECT_EQ(Shown(combo.comboSR, combo.comboSprites), 1);
  EXPECT_TRUE(combo.Showing());
  StreakDisplay& streak = Streak(5);
  streak.DisplayStreak(40, {0, 0});
  EXPECT_EQ(Shown(streak.streakSR, streak.streakSprites), 4);

  // With no pictures there is nothing to cap to, so the renderer stays off. The index is still
  // worked out from the length, 3 - 2 = 1, and kept for LastIndex.
  StreakDisplay& bare = Streak(0);
  bare.DisplayStreak(3, {0, 0});
  EXPECT_FALSE(bare.Showing());
  EXPECT_FALSE(bare.streakSR->enabled());
  EXPECT_EQ(bare.LastIndex(), 1) << "still counted";
}

// Only x is limited, to the range -maxXPosition to +maxXPosition; y passes through from the drop.
// With a limit of 3, a drop at x 10 shows at 3, one at -10 shows at -3, and 1.5 is left alone.
TEST_F(DisplayTest, ThePopUpStaysWithinMaxXPositionAtTheDropsHeight) {
  struct Case {
    float x, expected;
  };
  ComboDisplay& combo = Combo(3);
  StreakDisplay& streak = Streak(22);
  combo.maxXPosition = streak.maxXPosition = 3;
  for (Case c : {Case{10, 3}, Case{-10, -3}, Case{1.5f, 1.5f}}) {
    combo.DisplayCombo(2, {c.x, 6}, false);
    streak.DisplayStreak(2, {c.x, -2}, false);
    EXPECT_EQ(combo.comboDisplayer->position(), Engine::Vector3(c.expected, 6, 0)) << c.x;
    EXPECT_EQ(streak.streakDisplayer->position(), Engine::Vector3(c.expected, -2, 0)) << c.x;
  }
}

// A streak of 5 is index 3 in either set, so the clips new3 and old3 differ by the tag alone. The
// tag is changed between two calls on the same display, which shows that it is read when the
// streak is displayed, not when the display is built.
TEST_F(DisplayTest, StreakSoundsComeFromTheNewerSetUnderSv02AndOnlyWhenAsked) {
  StreakDisplay& streak = Streak(22);
  Tag(",gs01,sv02,");
  streak.DisplayStreak(5, {0, 0});
  EXPECT_EQ(LastSound(), "new3");
  Tag(",gs01,sv01,");
  streak.DisplayStreak(5, {0, 0});
  EXPECT_EQ(LastSound(), "old3");
  // A clip name could not tell silence from a repeat, so the pool's index is compared before and
  // after the silent call.
  const int index = SoundManager::audioIndex();
  streak.DisplayStreak(6, {0, 0}, false);
  EXPECT_EQ(SoundManager::audioIndex(), index) << "silent";
}

// Follows one pop-up frame by frame through its three parts. With frames of 1/64 s, 0.125 s is 8
// frames and 0.25 s is 16, so the whole motion takes 32 frames.
TEST_F(DisplayTest, PopUpScaleFollowsTheCurvesThenHangsAndHides) {
  ComboDisplay& combo = Combo(3);
  combo.motion.displayInDuration = 0.125f;
  // Ends above 1 on purpose: the scale passes 1 on the way in, at frame 7 with 7/8 * 1.2 = 1.05,
  // and must then settle at exactly 1 for the hang from frame 8 on.
  combo.motion.displayInCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1.2f);
  combo.motion.hangOnScreenDuration = 0.25f;
  combo.motion.displayOutDuration = 0.125f;
  // The out curve rises from 0 to 1 and the scale is 1 minus its value: frame 26 is a quarter of
  // the way out, giving 0.75, and frame 31 is seven eighths out, giving 0.125.
  combo.motion.displayOutCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  auto scale = [&] { return combo.comboDisplayer->localScale().x; };
  combo.DisplayCombo(3, {0, 0}, false);
  EXPECT_TRUE(combo.comboSR->enabled());
  // No frame has run yet. The pop-up has to be at zero size as soon as it is enabled, or it would
  // flash at its old size for a frame.
  EXPECT_FLOAT_EQ(scale(), 0);
  // In over frames 1-8, the hang until 0.375 s (frame 24), out over frames 25-32.
  const std::pair<int, float> expected[] = {{4, 0.6f}, {7, 1.05f}, {8, 1}, {16, 1}, {24, 1}, {26, 0.75f}, {31, 0.125f}};
  int frame = 0;
  for (auto [at, value] : expected) {
    // The table holds frame numbers counted from the start of the motion, so each step advances by
    // the difference from the last one checked.
    Frames(at - frame, kDt);
    frame = at;
    EXPECT_NEAR(scale(), value, 1e-5f) << "frame " << at;
    EXPECT_TRUE(combo.comboSR->enabled()) << "frame " << at;
  }
  // This is frame 32, the first at which the out part is complete.
  Frames(1, kDt);
  EXPECT_FLOAT_EQ(scale(), 0);
  EXPECT_FALSE(combo.comboSR->enabled()) << "hidden at the end";
  EXPECT_FALSE(combo.Showing());

  combo.DisplayCombo(2, {0, 0}, false);
  // Twelve frames in, the first combo is in its hang at full size, so a scale of 0 right after the
  // next call can come only from a restart.
  Frames(12, kDt);
  combo.DisplayCombo(4, {0, 0}, false);
  EXPECT_FLOAT_EQ(scale(), 0) << "a new combo restarts the motion";
}

// With all three parts at zero length the motion has to be over before DisplayStreak returns; no
// frame is run before the checks.
TEST_F(DisplayTest, APopUpWithoutLengthsEndsAtOnce) {
  StreakDisplay& streak = Streak(22);
  streak.motion.displayInDuration = streak.motion.hangOnScreenDuration = streak.motion.displayOutDuration = 0;
  streak.DisplayStreak(4, {0, 0});
  EXPECT_FALSE(streak.Showing());
  EXPECT_FALSE(streak.streakSR->enabled());
  EXPECT_EQ(streak.streakDisplayer->localScale().x, 0);
}

// --- the best-score banner

class HighScoreDisplayTest : public DisplayTest {
 protected:
  // The camera is needed because Tap turns world points into screen points through it. The four
  // stored scores all differ, so the text on the banner tells which element is showing.
  HighScoreDisplayTest() {
    auto& cam = scene.CreateGameObject("Main Camera");
    cam.transform().SetLocalPosition({0, -1.1f, -10});
    cam.AddComponent<Engine::Camera>().orthographicSize = 9.4f;
    scene.CreateGameObject("Input").AddComponent<InputManager>()._isPC = true;
    Engine::Input::Reset();
    // Weekly, monthly, all-time, daily: stored, as with no score component.
    Engine::Preferences::SetInt("GamesPlayed", 1);
    Engine::Preferences::SetInt("BestScore", 900);
    ZUB::Saving::ZUBSave::SaveInt("BestScoreWeekly", 300);
    ZUB::Saving::ZUBSave::SaveInt("BestScoreMonthly", 600);
    ZUB::Saving::ZUBSave::SaveInt("BestScoreDaily", 100);
    Haptics::SetEnabled(true);
    // The factory captures this fixture and hands out objects that write into its log.
    Haptics::SetManagerFactory([this] { return std::make_unique<RecordingVibration>(haptics); });
  }
  // Clears the factory because it holds a pointer to this fixture, which is about to end while the
  // haptics setting lives on for the process.
  ~HighScoreDisplayTest() override { Haptics::SetManagerFactory(nullptr); }

  // Builds a banner from a small data set of its own. The tag is set before the build and the
  // first frame, so whatever reads it in either step sees the value under test.
  HighScoreDisplay& Banner(const std::string& tag, const char* extra = "{}") {
    Tag(tag);
    // The cycle of 0.125 s is 8 frames, and the curve is a straight line, so the offset moves in
    // equal steps. The tap box is 4 by 2 around the banner at (0, 7), that is x from -2 to 2 and y
    // from 6 to 8.
    nlohmann::json j = nlohmann::json::parse(R"({"position": [0, 7], "initialElement": 3, "backdropWidth": 8,
        "positions": [0.0, 0.25, 0.5, 0.75], "cycleDuration": 0.125,
        "cycleCurve": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]},
        "hitbox": {"size": [4, 2], "offset": [0, 0]}})");
    // Keys in extra replace the ones above whole; nested objects are not merged, so a new hitbox,
    // for instance, would have to give both size and offset.
    j.update(nlohmann::json::parse(extra));
    HighScoreDisplay& d = BuildHighScoreDisplay(scene, j, nullptr);
    Frames(1, kDt);  // its first frame
    return d;
  }
  std::string Text(const HighScoreDisplay& d) const { return d.highScoreText->text; }
  std::vector<std::string> haptics;
  // One frame with a press (and the next with its release) at a world point.
  void Tap(Vector2 world) {
    // Input is fed in screen coordinates, so the world point goes through the camera first.
    const Vector2 screen(Engine::Camera::main()->WorldToScreenPoint(Engine::Vector3(world)));
    // Press and release each get their own input frame, so the game sees a full click. A tap
    // therefore also moves time on by two frames, which matters to checks on timers.
    Engine::Input::BeginFrame();
    Engine::Input::FeedMouseButton(true, screen);
    Frames(1, kDt);
    Engine::Input::BeginFrame();
    Engine::Input::FeedMouseButton(false, screen);
    Frames(1, kDt);
  }
};

TEST_F(HighScoreDisplayTest, StartsOnTheInitialElementAndCyclesThroughAllFourScores) {
  HighScoreDisplay& d = Banner("");
  EXPECT_EQ(d.CurrentElement(), HighScoreDisplay::DAILY);
  EXPECT_FLOAT_EQ(d.TOffset(), 0.75f);
  EXPECT_EQ(Text(d), "100");
  // The backdrop slides left by the offset times its width: at 0.75 and a width of 8 it sits at x
  // = -6.
  EXPECT_EQ(d.highScoreBackdrop->localPosition().x, -0.75f * 8);
  // The daily score is element 3, the last one, so the first cycle wraps to element 0 and the
  // fourth comes back to the start.
  const std::pair<int, const char*> order[] = {{0, "300"}, {1, "600"}, {2, "900"}, {3, "100"}};
  for (auto [element, text] : order) {
    d.CycleElement();
    EXPECT_EQ(d.CurrentElement(), element);
    EXPECT_EQ(Text(d), text) << "the score changes at once";
    // One frame more than the 8 a cycle takes, so the strip is at rest when its offset is
    // compared.
    Frames(9, kDt);
    EXPECT_FLOAT_EQ(d.TOffset(), d.positions[size_t(element)]);
  }
}

// Going from 0.75 back down to 0.0 would scroll the whole strip backwards. Instead the offset
// climbs towards 1, which looks the same as 0, and is then set to 0.
TEST_F(HighScoreDisplayTest, FromTheLastElementTheStripScrollsOnToOneAndEndsAtZero) {
  HighScoreDisplay& d = Banner("");
  d.CycleElement();  // element 3 (0.75) to element 0 (0.0)
  std::vector<float> seen;
  while (d.Cycling()) {
    Frames(1, kDt);
    seen.push_back(d.TOffset());
  }
  ASSERT_EQ(seen.size(), 8u);
  // The last value is left out because it reads 0 rather than 1. The others rise by 0.25 / 8 =
  // 0.03125 a frame, from 0.78125 to 0.96875.
  for (size_t i = 0; i + 1 < seen.size(); ++i) {
    EXPECT_NEAR(seen[i], 0.75f + 0.25f * float(i + 1) / 8, 1e-5f) << "step " << i;
  }
  EXPECT_FLOAT_EQ(seen.back(), 0.0f) << "wrapped";
  EXPECT_FLOAT_EQ(d.highScoreBackdrop->localPosition().x, 0);
}

TEST_F(HighScoreDisplayTest, OnlyTheLabelNearTheWindowIsDrawnAndTheWrapCopyCarriesTheScroll) {
  // The label pictures are looked up by name among the shared assets, so the sprite has to be
  // registered before the banner is built.
  Engine::GeneratedAssets::Shared().AddSprite(
      "test_label", std::make_unique<Engine::Sprite>("test_label", std::make_shared<Engine::Texture>(2, 2), 100.0f));
  HighScoreDisplay& d = Banner("", R"({"labelSprites": ["test_label", "test_label", "test_label", "test_label"],
                                       "labelFadeDistance": 0.125})");
  ASSERT_EQ(d.labels.size(), 8u) << "each label and its copy a strip-width on";
  // Gives the strip positions of the labels that can be seen. A label counts as hidden if its
  // renderer is off or if it has faded to zero alpha.
  auto drawn = [&] {
    std::vector<float> out;
    for (const auto& l : d.labels)
      if (l.sr->enabled() && l.sr->color.a > 0) out.push_back(l.fraction);
    return out;
  };
  EXPECT_EQ(drawn(), std::vector<float>{0.75f});
  d.CycleElement();  // 0.75 to 1.0 over 8 frames
  // After 3 frames the offset is 0.84375: 0.09375 from the old label, inside the fade distance of
  // 0.125, but 0.15625 from the copy at 1.0.
  Frames(3, kDt);
  EXPECT_EQ(drawn(), std::vector<float>{0.75f}) << "the old label fades as it leaves";
  // After 5 frames the offset is 0.90625 and the distances have swapped, so the old label is out
  // and the copy is in.
  Frames(2, kDt);
  EXPECT_EQ(drawn(), std::vector<float>{1.0f}) << "element 0's copy comes in from the right";
  // The offset has wrapped to 0, so the label at 0.0 takes over at the place on screen where the
  // copy was.
  Frames(3, kDt);
  EXPECT_EQ(drawn(), std::vector<float>{0.0f}) << "and hands over to element 0 itself";
}

TEST_F(HighScoreDisplayTest, AutoCycleAfterFifteenSecondsThenEveryTwenty) {
  HighScoreDisplay& d = Banner("");
  // Runs the given time and returns how many elements the banner moved on. Adding 4 before the
  // remainder handles the wrap: from 3 to 0 is (0 - 3 + 4) % 4 = 1. Four changes would read as
  // none, so each span must hold fewer.
  auto changesBy = [&](float seconds) {
    const int element = d.CurrentElement();
    // Part frames are dropped: 14.9 s becomes 953 frames and 0.2 s becomes 12. The spans leave
    // room for this on both sides of the 960-frame mark.
    Frames(int(seconds * 64), kDt);
    return (d.CurrentElement() - element + 4) % 4;
  };
  EXPECT_EQ(changesBy(14.9f), 0);
  EXPECT_EQ(changesBy(0.2f), 1) << "the first change 15 s after start";
  EXPECT_EQ(changesBy(19.8f), 0);
  EXPECT_EQ(changesBy(0.3f), 1) << "then every 20 s";
  EXPECT_EQ(changesBy(40.0f), 2);
}

TEST_F(HighScoreDisplayTest, ATapInsideCyclesWithHapticAndButtonSoundAndRestartsTheWait) {
  HighScoreDisplay& d = Banner("");
  // Ten seconds into the first 15 s wait, about 5 s are left, so a wait near 15 s after the tap
  // shows that it was restarted.
  Frames(64 * 10, kDt);
  const int index = SoundManager::audioIndex();
  // The miss comes first and must leave the element, the sound pool and the haptics untouched, so
  // that what is seen later belongs to the second tap.
  Tap({8, 7});  // outside the box
  EXPECT_EQ(d.CurrentElement(), HighScoreDisplay::DAILY);
  EXPECT_EQ(SoundManager::audioIndex(), index);
  EXPECT_TRUE(haptics.empty());
  Tap({1.5f, 6.5f});
  EXPECT_EQ(d.CurrentElement(), HighScoreDisplay::WEEKLY);
  EXPECT_EQ(LastSound(), "button0");
  EXPECT_EQ(haptics, std::vector<std::string>{"Light"});
  // Tap runs two frames, and by its end one frame's time has already come off the restarted wait.
  EXPECT_NEAR(d.AutoCycleTime(), 15 - kDt, 1e-4f) << "the next change 15 s after the tap";
}

// The designer's switch counts only under hs01: there false pins the banner to its initial score,
// while under hs02 the same false is ignored.
TEST_F(HighScoreDisplayTest, UnderHs01TheDesignersSingleScoreStays) {
  struct Case {
    const char* tag;
    const char* designer;
    bool cycles;
  };
  const Case table[] = {{",hs01,", R"({"allowMultipleHighScores": false})", false},
                        {",hs01,", R"({"allowMultipleHighScores": true})", true},
                        {",hs02,", R"({"allowMultipleHighScores": false})", true}};
  for (const Case& c : table) {
    HighScoreDisplay& d = Banner(c.tag, c.designer);
    // Sixteen seconds passes the first automatic change at 15 s, and the tap follows, so both ways
    // of cycling are tried. Where cycling is on, the banner moves from 3 to 0 to 1 and cannot have
    // come back round to the daily score.
    Frames(64 * 16, kDt);
    Tap({0, 7});
    EXPECT_EQ(d.CurrentElement() != HighScoreDisplay::DAILY, c.cycles) << c.tag << " " << c.designer;
    // Each row builds its own banner, so the last one is removed to keep it from answering the
    // next row's tap.
    scene.Destroy(d.gameObject());
  }
}

// Saving a score does not change the text by itself; the banner reads the store again when Refresh
// is called.
TEST_F(HighScoreDisplayTest, RefreshShowsTheCurrentElementsNewScore) {
  HighScoreDisplay& d = Banner("");
  ZUB::Saving::ZUBSave::SaveInt("BestScoreDaily", 150);
  EXPECT_EQ(Text(d), "100");
  d.Refresh();
  EXPECT_EQ(Text(d), "150");
}

// --- the shipped designer data

TEST_F(DisplayTest, ShippedDataBuildsDisplaysWithEveryPictureAndSound) {
  // The builders look pictures up by name, so the art has to be generated before any display is
  // built.
  Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  ComboDisplay& combo = BuildComboDisplay(scene, A::LoadAsset("display/ComboDisplay.json", "ComboDisplay"));
  StreakDisplay& streak = BuildStreakDisplay(scene, A::LoadAsset("display/StreakDisplay.json", "StreakDisplay"));
  HighScoreDisplay& banner = BuildHighScoreDisplay(scene, A::LoadAsset("display/HighScoreDisplay.json", "HighScoreDisplay"), nullptr);
  // Stops the test here if the counts are wrong, since the size comparison further down reads
  // index 21 directly.
  ASSERT_EQ(combo.comboSprites.size(), 3u);
  ASSERT_EQ(streak.streakSprites.size(), 22u);
  for (const auto* s : combo.comboSprites) EXPECT_NE(s, nullptr);
  for (const auto* s : streak.streakSprites) EXPECT_NE(s, nullptr);
  ASSERT_EQ(banner.labels.size(), 8u);
  for (const auto& l : banner.labels) EXPECT_NE(l.sr->sprite, nullptr);
  // The sound groups are dereferenced next, so a missing one ends the test instead of crashing it.
  ASSERT_TRUE(combo.comboSounds && streak.streakSounds && streak.streakSoundsOld);
  EXPECT_GT(combo.comboSounds->SoundCount(), 0);
  EXPECT_GT(streak.streakSounds->SoundCount(), 0);
  // The longer word takes a wider picture; a pop-up starts hidden.
  EXPECT_GT(streak.streakSprites[21]->size().x, streak.streakSprites[0]->size().x);
  EXPECT_FALSE(combo.comboSR->enabled());
  EXPECT_EQ(combo.comboDisplayer->localScale().x, 0);

  Puffer& puffer = AddPuffer(scene.CreateGameObject("Score"), A::LoadAsset("display/ScorePuffer.json", "Puffer"));
  // If the two scales were equal, or the puff smaller, the score would not visibly grow.
  EXPECT_GT(puffer.puffScale, puffer.defaultScale);
}

}  // namespace
