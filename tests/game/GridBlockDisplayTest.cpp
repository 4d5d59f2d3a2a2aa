// A cell's visual: landing, height and shadow, highlight fade, bobbing and its end, clearing,
// the shield badge and its break, the designer asset. Values at chosen frames come from the
// curves; frame times are fixed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Random.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/AppInfo.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "game/BlockPiece.h"
#include "game/Grid/GridBlockDisplay.h"
#include "game/Grid/JsonAsset.h"
#include "game/Puffer.h"
#include "support/EngineFixture.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SoundManager.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"

using Engine::AnimationCurve;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Landing, clearing and the end of bobbing last 0.25 s by default in these tests, which is 4 of
// these frames, so 2 frames are exactly t = 0.5.
constexpr float kFrame = 1.0f / 16;  // exact in binary: sums of frames hit durations exactly

// Holds one set of settings with round numbers, so that expected values can be worked out by hand,
// and helpers that read a cell's state off its transforms and renderers. A test changes `s` before
// it makes a cell, since Build is given the settings from it. Time is the engine's, advanced by
// stepping the scene.
class CellDisplayTest : public TestSupport::EngineTest {
 protected:
  CellDisplayTest() {
    auto& assets = Engine::GeneratedAssets::Shared();
    if (assets.assetsDir() != BLOCKPUZZLE_SOURCE_ASSETS) assets.Generate(BLOCKPUZZLE_SOURCE_ASSETS);
    s.shadowDirection = {0, 1};
    // With the linear alpha curve a cell at height h sits 0.5 * h along the direction and its
    // shadow has alpha 0.8 * h: height 0.5 gives 0.25 and 0.4.
    s.maxShadowHeight = 0.5f;
    s.maxShadowAlpha = 0.8f;
    s.shadowAlphaCurve = AnimationCurve::Linear(0, 0, 1, 1);
    s.placeDuration = 0.25f;
    s.breakDuration = 0.25f;
    s.breakableHighlightAlpha = 0.6f;
    auto& b = s.breakableAnimationSettings;
    b.Amplitude = 0.8f;
    b.Frequency = 3.0f;
    b.IndexTimeOffset = 0.5f;
    b.FadeInDuration = 0.3f;
    b.HideDuration = 0.25f;
    b.HideCurve = AnimationCurve::Linear(0, 0, 1, 1);
    b.BreakableScale = 1.2f;
    s.sortingOrder = 10;
  }

  GridBlockDisplay& Make(int x = 2, int y = 3) {
    auto& cell = scene.CreateGameObject("Cell " + std::to_string(++_cells));
    GridBlockDisplay& d = GridBlockDisplay::Build(cell, s);
    d.StoreGridIndices(x, y);
    return d;
  }
  // Shown at once, resting.
  GridBlockDisplay& Resting(int x = 2, int y = 3) {
    GridBlockDisplay& d = Make(x, y);
    d.SetVisible(true, true);
    return d;
  }
  // Takes an absolute engine time, not a duration: a time already reached steps nothing. The 1e-9
  // keeps sums of steps such as 1/60, which can fall just short, from costing an extra frame.
  void At(double seconds, float dt = kFrame) {
    while (Engine::Time::time() < seconds - 1e-9) scene.Step(dt);
  }
  static float Scale(const GridBlockDisplay& d) { return d.blockTransform->localScale().x; }
  static float Glow(const GridBlockDisplay& d) {
    return d.blockOverlaySpriteRenderer->enabled() ? d.blockOverlaySpriteRenderer->color.a : 0.0f;
  }
  // The cell moves on two levels: the whole of it flies in from the initial offset when landing,
  // while the picture alone is lifted by its height. Whole and Picture read them apart.
  static Vector2 Whole(const GridBlockDisplay& d) { return Vector2(d.totalBlockTransform->localPosition()); }
  static Vector2 Picture(const GridBlockDisplay& d) { return Vector2(d.blockTransform->localPosition()); }
  static float Sine(const GridBlockDisplay& d) {
    const auto& b = d.breakableAnimationSettings;
    const auto [x, y] = d.GridIndices();
    // The expected height swings between 0 and the amplitude. For the cell (2, 3) at time 0 it is
    // 0.8 * (sin(2.5) * 0.5 + 0.5), about 0.64; one step in x or y shifts the phase by 0.5.
    return b.Amplitude * float(std::sin(b.IndexTimeOffset * float(x + y) + Engine::Time::time() * b.Frequency) * 0.5 + 0.5);
  }

  GridBlockDisplay::Settings s;

 private:
  int _cells = 0;
};

TEST_F(CellDisplayTest, LandingFliesFromTheInitialOffsetAndSettlesByTheCurves) {
  s.placeCurve = AnimationCurve::Linear(0, 0, 1, 1);
  s.movePlaceCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  GridBlockDisplay& d = Make();
  d.InitialOffset = {2, -1};
  d.SetVisible(true);
  // t = 0: fully lifted, at the start of its flight, the shadow under it.
  EXPECT_FLOAT_EQ(d.HeightOffset(), 1.0f);
  EXPECT_EQ(Whole(d), Vector2(2, -1));
  EXPECT_TRUE(d.shadowSpriteRenderer->enabled());
  EXPECT_FLOAT_EQ(d.shadowSpriteRenderer->color.a, 0.8f);
  // A lifted block is drawn one above its resting order of 10 and returns to it when the landing
  // ends.
  EXPECT_EQ(d.blockSpriteRenderer->sortingOrder, 11);
  At(kFrame);
  d.SetVisible(true);  // already visible: no second landing
  At(2 * kFrame);      // t = 0.5
  const float k = s.movePlaceCurve.Evaluate(0.5f);
  EXPECT_FLOAT_EQ(d.HeightOffset(), 0.5f);
  EXPECT_NEAR(Whole(d).x, 2 * (1 - k), 1e-6);
  EXPECT_NEAR(Whole(d).y, -(1 - k), 1e-6);
  EXPECT_NEAR(Picture(d).y, 0.25f, 1e-6) << "half height of 0.5";
  EXPECT_NEAR(d.shadowSpriteRenderer->color.a, 0.4f, 1e-6);
  At(4 * kFrame);  // t = 1
  EXPECT_FALSE(d.IsLanding());
  EXPECT_EQ(Whole(d), Vector2::Zero());
  EXPECT_EQ(d.InitialOffset, Vector2::Zero());
  EXPECT_EQ(d.HeightOffset(), 0.0f);
  EXPECT_FALSE(d.shadowSpriteRenderer->enabled());
  EXPECT_EQ(d.blockSpriteRenderer->sortingOrder, 10);
  EXPECT_EQ(Scale(d), 1.0f);
}

TEST_F(CellDisplayTest, AnImmediateChangeStopsALanding) {
  GridBlockDisplay& d = Make();
  d.InitialOffset = {1, 1};
  d.SetVisible(true);
  At(kFrame);
  d.SetVisible(false, true);
  // Eight frames are twice the length of a landing: had the hide left it running, it would have
  // moved or shown the cell by now.
  At(8 * kFrame);
  EXPECT_FALSE(d.blockSpriteRenderer->enabled());
  EXPECT_EQ(Scale(d), 0.0f);
  EXPECT_EQ(Whole(d), Vector2::Zero());
}

TEST_F(CellDisplayTest, HeightLiftsThePictureAlongTheNormalisedDirectionOverItsShadow) {
  struct Case {
    Vector2 direction;
    float height;
    Vector2 picture;
  };
  // The direction is scaled to length 1 before the maximum of 0.5 applies: (3, 4) has length 5 and
  // becomes (0.6, 0.8), which at height 1 gives (0.3, 0.4). A zero direction has no length to
  // divide by, so the picture stays.
  const Case cases[] = {{{0, 1}, 1.0f, {0, 0.5f}},
                        {{3, 4}, 1.0f, {0.3f, 0.4f}},     // normalised first
                        {{0, 0}, 0.8f, {0, 0}},           // zero: stays in place
                        {{0.000001f, 0}, 0.8f, {0, 0}}};  // shorter than 0.00001 counts as zero
  for (const Case& c : cases) {
    s.shadowDirection = c.direction;
    GridBlockDisplay& d = Resting();
    d.SetHeightOffset(c.height);
    EXPECT_NEAR(Picture(d).x, c.picture.x, 1e-6) << c.direction.x << ", " << c.direction.y;
    EXPECT_NEAR(Picture(d).y, c.picture.y, 1e-6) << c.direction.x << ", " << c.direction.y;
    EXPECT_EQ(d.GetRelativeHeightPosition(), Picture(d));
  }
  // A lifted tray cell: shadow drawn below the picture, glow above it.
  GridBlockDisplay& lifted = Resting();
  // `s` still holds the last case's near-zero direction, so this cell's picture does not move at
  // all; the shadow is switched by the height, not by its distance to the picture.
  lifted.SetHeightOffset(1);
  EXPECT_TRUE(lifted.shadowSpriteRenderer->enabled());
  EXPECT_LT(lifted.shadowSpriteRenderer->sortingOrder, lifted.blockSpriteRenderer->sortingOrder);
  EXPECT_EQ(lifted.blockOverlaySpriteRenderer->sortingOrder, lifted.blockSpriteRenderer->sortingOrder + 1);
  lifted.SetHeightOffset(0.005f);
  EXPECT_FALSE(lifted.shadowSpriteRenderer->enabled());
  // No shadow under a hidden block.
  GridBlockDisplay& hidden = Make();
  hidden.SetHeightOffset(1);
  EXPECT_FALSE(hidden.shadowSpriteRenderer->enabled());
}

TEST_F(CellDisplayTest, HighlightFadesOnceToItsTargetAndOffAgain) {
  GridBlockDisplay& d = Resting();
  const float dt = 0.025f;
  d.SetHighlight(true);
  EXPECT_TRUE(d.highlightSpriteRenderer->enabled());
  At(0.05, dt);
  d.SetHighlight(true);  // unchanged: the running fade goes on
  At(0.075, dt);
  // At a steady rate, a fade restarted by the second call at 0.05 s would have run for 0.025 s and
  // stand near 0.058 here, not at 0.175.
  EXPECT_NEAR(d.highlightSpriteRenderer->color.a, 0.175f, 1e-5);
  At(0.2, dt);
  EXPECT_FLOAT_EQ(d.highlightSpriteRenderer->color.a, GridBlockDisplay::HIGHLIGHT_TARGET_ALPHA);
  EXPECT_TRUE(d.highlightSpriteRenderer->enabled());
  d.SetHighlight(false);
  At(0.275, dt);
  EXPECT_NEAR(d.highlightSpriteRenderer->color.a, 0.175f, 1e-5);
  EXPECT_TRUE(d.highlightSpriteRenderer->enabled());
  At(0.4, dt);
  EXPECT_EQ(d.highlightSpriteRenderer->color.a, 0.0f);
  EXPECT_FALSE(d.highlightSpriteRenderer->enabled());
}

TEST_F(CellDisplayTest, BobbingFadesInOverFadeAndDelayThenFollowsTheSine) {
  GridBlockDisplay& d = Resting(2, 3);
  GridBlockDisplay& neighbour = Resting(3, 3);
  const float dt = 1.0f / 60;
  d.DisplayBreakable(true, 0.2f);
  neighbour.DisplayBreakable(true, 0.2f);
  // Halfway through the 0.5 s fade (a delay that only waited would be at a sixth).
  At(0.25, dt);
  // The delay lengthens the fade to 0.3 + 0.2 = 0.5 s, so at 0.25 s all three are halfway: half
  // the sine's height, scale 1 + 0.2 * 0.5 = 1.1 and glow 0.6 * 0.5 = 0.3.
  EXPECT_NEAR(d.HeightOffset(), 0.5f * Sine(d), 1e-3);
  EXPECT_NEAR(Scale(d), 1.1f, 1e-3);
  EXPECT_NEAR(Glow(d), 0.3f, 1e-3);
  At(0.5, dt);
  EXPECT_NEAR(d.HeightOffset(), Sine(d), 1e-4);
  EXPECT_FLOAT_EQ(Scale(d), 1.2f);
  EXPECT_FLOAT_EQ(Glow(d), 0.6f);
  At(0.8, dt);
  EXPECT_FLOAT_EQ(d.HeightOffset(), Sine(d));
  EXPECT_FLOAT_EQ(neighbour.HeightOffset(), Sine(neighbour));
  EXPECT_GT(std::abs(d.HeightOffset() - neighbour.HeightOffset()), 0.01f) << "neighbours bob out of phase";
  EXPECT_TRUE(d.IsBobbing());
}

TEST_F(CellDisplayTest, EndOfBobbingReturnsToRest) {
  GridBlockDisplay& d = Resting();
  s.breakableAnimationSettings.FadeInDuration = 0;
  // The cell exists already, so the fade time is set on its own settings as well.
  d.breakableAnimationSettings.FadeInDuration = 0;
  d.DisplayBreakable(true, 0);
  At(4 * kFrame);
  const double t0 = Engine::Time::time();
  const float h0 = d.HeightOffset();
  // At 0.25 s the sine gives about 0.36. A start near 0 would let the halving below pass without
  // showing anything.
  ASSERT_GT(h0, 0.01f);
  // A half-transparent block at the start makes the full white at the end a result of the return
  // to rest and not of the default.
  d.SetBlockAlpha(0.5f);
  d.DisplayBreakable(false, 3.0f);  // the delay is not used
  At(t0 + 2 * kFrame);             // t = 0.5
  EXPECT_FLOAT_EQ(Scale(d), 1.1f);
  // The height falls from where the sine left it, h0, and no longer follows the sine; scale and
  // glow are halfway from 1.2 to 1 and from 0.6 to 0.
  EXPECT_FLOAT_EQ(d.HeightOffset(), h0 * 0.5f);
  EXPECT_FLOAT_EQ(Glow(d), 0.3f);
  At(t0 + 4 * kFrame);
  EXPECT_FALSE(d.IsBobbing());
  EXPECT_EQ(Scale(d), 1.0f);
  EXPECT_EQ(d.HeightOffset(), 0.0f);
  EXPECT_FALSE(d.blockOverlaySpriteRenderer->enabled());
  EXPECT_EQ(d.blockSpriteRenderer->color, Engine::Color::White());
}

// Motions of length 0 are complete at once instead of dividing by zero.
TEST_F(CellDisplayTest, ZeroLengthMotionsCompleteAtOnce) {
  s.placeDuration = 0;
  s.breakDuration = 0;
  s.breakableAnimationSettings.FadeInDuration = 0;
  s.breakableAnimationSettings.HideDuration = 0;
  GridBlockDisplay& d = Make();
  d.InitialOffset = {3, 3};
  d.SetVisible(true);
  EXPECT_EQ(Whole(d), Vector2::Zero());
  EXPECT_EQ(d.HeightOffset(), 0.0f);
  d.DisplayBreakable(true, 0);
  At(kFrame);
  EXPECT_TRUE(d.blockSpriteRenderer->enabled());
  EXPECT_FLOAT_EQ(Scale(d), 1.2f);
  EXPECT_FALSE(std::isnan(d.HeightOffset()));
  EXPECT_FLOAT_EQ(d.HeightOffset(), Sine(d));
  d.DisplayBreakable(false, 0);
  EXPECT_EQ(Scale(d), 1.0f);
  EXPECT_EQ(d.HeightOffset(), 0.0f);
  const double t0 = Engine::Time::time();
  // The delay is kept even when the clear itself takes no time: the block is still on after one
  // frame and gone at the second.
  d.SetVisible(false, false, 2 * kFrame);
  At(t0 + kFrame);
  EXPECT_TRUE(d.blockSpriteRenderer->enabled());
  At(t0 + 2 * kFrame);
  EXPECT_FALSE(d.blockSpriteRenderer->enabled());
}

TEST_F(CellDisplayTest, ClearingWaitsItsDelayThenBurstsInTheBlockColourAndShrinks) {
  s.breakCurve = AnimationCurve::Linear(0, 0, 1, 1);
  s.breakOffsetCurve = AnimationCurve::Linear(0, 0, 1, 1);
  s.clearTintLighten = 0;
  GridBlockDisplay& d = Resting();
  d.SetBlockSprite(Engine::GeneratedAssets::Shared().GetSprite("block_red"));
  d.breakableAnimationSettings.FadeInDuration = 0;
  d.DisplayBreakable(true, 0);
  At(kFrame);
  d.SetVisible(false, false, 2 * kFrame);
  // The cell counts as gone from the moment the clear is asked for, although its picture stays on
  // screen through the delay.
  EXPECT_FALSE(d.IsVisible());
  d.DisplayBreakable(false, 0);  // the board's refresh: the clear takes over from the bob
  EXPECT_TRUE(d.IsBobbing());
  At(2 * kFrame);
  EXPECT_TRUE(d.blockSpriteRenderer->enabled());
  EXPECT_EQ(d.ps, nullptr) << "no burst before the delay";
  At(3 * kFrame);  // the clear starts: t = 0
  ASSERT_NE(d.ps, nullptr);
  EXPECT_GT(d.ps->particleCount(), 0);
  EXPECT_FALSE(d.IsBobbing());
  EXPECT_GT(d.ps->tint.r, 0.6f);
  EXPECT_LT(d.ps->tint.g, 0.5f) << "a red block bursts red";
  // The clear starts from the state the bob left, scale 1.2 and the height of that moment, so
  // nothing jumps. Both then shrink by the curves: at t = 0.5 the scale is 1.2 * 0.5 = 0.6.
  EXPECT_FLOAT_EQ(Scale(d), 1.2f);
  const float lifted = d.HeightOffset();
  ASSERT_GT(lifted, 0.01f);
  At(5 * kFrame);  // t = 0.5
  EXPECT_FLOAT_EQ(Scale(d), 0.6f);
  EXPECT_NEAR(d.HeightOffset(), lifted * 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(Glow(d), 0.3f);
  EXPECT_TRUE(d.blockSpriteRenderer->enabled());
  EXPECT_TRUE(d.shadowSpriteRenderer->enabled()) << "still lifted, still on screen";
  At(7 * kFrame);  // t = 1
  EXPECT_FALSE(d.IsClearing());
  EXPECT_FALSE(d.blockSpriteRenderer->enabled());
  EXPECT_FALSE(d.blockOverlaySpriteRenderer->enabled());
  EXPECT_EQ(Scale(d), 1.0f);
  EXPECT_EQ(d.HeightOffset(), 0.0f);
  // Shown again before a clear ends: it lands and stays.
  d.SetVisible(false, false, 0);
  At(8 * kFrame);
  d.SetVisible(true);
  At(20 * kFrame);
  EXPECT_TRUE(d.blockSpriteRenderer->enabled());
  EXPECT_EQ(Scale(d), 1.0f);
}

TEST_F(CellDisplayTest, ShieldBadgeShowsTheCountInTheSpriteFontAndPopsOnEveryCount) {
  GridBlockDisplay& d = Resting();
  ASSERT_NE(d.breaksLeft, nullptr);
  d.SetShieldsLeft(3);
  EXPECT_TRUE(d.shieldDisplay->activeSelf());
  EXPECT_EQ(d.breaksLeft->text, "3");
  const auto* glyph = d.breaksLeft->font->FindGlyph(u'3');
  ASSERT_NE(glyph, nullptr);
  ASSERT_FALSE(d.breaksLeft->glyphDisplays().empty());
  EXPECT_TRUE(d.breaksLeft->glyphDisplays()[0]->enabled());
  EXPECT_EQ(d.breaksLeft->glyphDisplays()[0]->sprite, glyph->GlyphSprite.Sprite);
  EXPECT_TRUE(d.breaksPuffer->IsPuffing());
  At(1.0);
  EXPECT_FALSE(d.breaksPuffer->IsPuffing());
  d.SetShieldsLeft(3);
  EXPECT_TRUE(d.breaksPuffer->IsPuffing()) << "a new shape dealt the same count pops too";
  EXPECT_EQ(d.breaksLeft->text, "3");
  At(2.0);
  d.SetShieldsLeft(2);
  EXPECT_TRUE(d.breaksPuffer->IsPuffing());
  EXPECT_EQ(d.breaksLeft->text, "2");
  At(3.0);
  for (int none : {0, -4}) {
    // Zero and a negative count alike mean no badge: it is switched off, its text is emptied and
    // no pop runs.
    d.SetShieldsLeft(none);
    EXPECT_FALSE(d.shieldDisplay->activeSelf()) << none;
    EXPECT_EQ(d.breaksLeft->text, "") << none;
    EXPECT_FALSE(d.breaksPuffer->IsPuffing()) << none << " does not pop";
  }
  // The badge follows the block.
  d.SetShieldsLeft(1);
  // Hiding the block does not lose the count, so the badge comes back with it without another
  // SetShieldsLeft.
  d.SetVisible(false, true);
  EXPECT_FALSE(d.shieldDisplay->activeSelf());
  d.SetVisible(true, true);
  EXPECT_TRUE(d.shieldDisplay->activeSelf());
}

TEST_F(CellDisplayTest, BreakShieldBurstsAndPlaysARandomSoundOfItsGroup) {
  SoundManager::SetSoundEnabled(true);
  scene.CreateGameObject("Sound").AddComponent<SoundManager>();
  auto group = std::make_shared<SoundGroup>();
  auto clip = std::make_shared<Engine::AudioClip>("crack", 44100, std::vector<float>(441, 0.1f));
  // With one clip in the group the random choice has one outcome, so the player's clip can be
  // compared with it.
  group->sounds.push_back(clip);
  GridBlockDisplay& d = Resting();
  d.shieldBreakSound = group;
  d.SetShieldsLeft(2);
  d.BreakShield();
  Engine::AudioSource* player = SoundManager::PlayerAt(SoundManager::audioIndex());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->clip, clip);
  ASSERT_NE(d.breakShieldPS, nullptr);
  EXPECT_GT(d.breakShieldPS->particleCount(), 0);
  EXPECT_EQ(d.breakShieldPS->tint, Engine::Color::White()) << "the shield's own colours";
}

TEST_F(CellDisplayTest, DesignerAssetAndRandomColours) {
  // Restores the assets directory in its destructor, so that a failing ASSERT, which returns from
  // the test early, does not leave the shipped directory set for later tests.
  struct ShippedAssets {
    std::filesystem::path before = Engine::AppInfo::assetsDir();
    ShippedAssets() { Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS); }
    ~ShippedAssets() { Engine::AppInfo::SetAssetsDir(before); }
  } shipped;
  const GridBlockDisplay::Settings loaded = GridBlockDisplay::Settings::Load();
  EXPECT_GT(loaded.placeDuration, 0.0f);
  EXPECT_GT(loaded.breakDuration, 0.0f);
  EXPECT_GT(loaded.breakableAnimationSettings.Amplitude, 0.0f);
  EXPECT_GT(loaded.breakableAnimationSettings.BreakableScale, 1.0f);
  EXPECT_NE(loaded.shieldPuffer, nullptr);
  s = loaded;
  s.blockSprites = BlockPiece::Settings::Load().blockSprites;  // the palette the scene gives the cells
  ASSERT_GE(s.blockSprites.size(), 2u) << "the tray's block colours";
  GridBlockDisplay& d = Resting();
  const Engine::Sprite* set = Engine::GeneratedAssets::Shared().GetSprite(s.blockSprites[1]);
  d.SetBlockSprite(set);
  At(4 * kFrame);
  EXPECT_EQ(d.BlockSprite(), set) << "the randomizer never picks on its own";
  // The same seed is set twice: the first draw predicts the index, then RandomizeSprite draws it
  // again. This holds as long as that draw is the first one RandomizeSprite makes, with the same
  // range.
  Engine::Random::InitState(7);
  const int expected = Engine::Random::Range(0, int(s.blockSprites.size()));
  Engine::Random::InitState(7);
  d.RandomizeSprite();
  EXPECT_EQ(d.BlockSprite(), Engine::GeneratedAssets::Shared().GetSprite(s.blockSprites[size_t(expected)]));
}

TEST_F(CellDisplayTest, BadCurvesKeepTheDefaults) {
  // The bad values differ in kind: a number and an empty list for a curve, text for keys and for a
  // duration. The valid Amplitude beside the bad HideCurve shows that one bad field does not
  // discard its neighbours.
  const auto j = nlohmann::json::parse(R"({"placeCurve": 5, "breakCurve": {"keys": "x"}, "placeDuration": "slow",
                                           "breakableAnimationSettings": {"HideCurve": [], "Amplitude": 0.4}})");
  const GridBlockDisplay::Settings read = GridBlockDisplay::Settings::FromJson(j);
  const GridBlockDisplay::Settings defaults;
  EXPECT_EQ(read.placeCurve, defaults.placeCurve);
  EXPECT_EQ(read.breakCurve, defaults.breakCurve);
  EXPECT_EQ(read.placeDuration, defaults.placeDuration);
  EXPECT_EQ(read.breakableAnimationSettings.HideCurve, defaults.breakableAnimationSettings.HideCurve);
  EXPECT_FLOAT_EQ(read.breakableAnimationSettings.Amplitude, 0.4f);
}

TEST_F(CellDisplayTest, ABlockPaletteThatNamesNothingKeepsTheDefault) {
  GridBlockDisplay::Settings defaults;
  // A default that is not empty, so that a kept list can be told from a cleared one.
  defaults.blockSprites = {"block_blue"};
  for (const char* bad : {R"({"blockSprites": "block_red"})", R"({"blockSprites": []})", R"({"blockSprites": [1, 2]})"}) {
    GridBlockDisplay::Settings read = defaults;
    BlockPuzzle::Grid::JsonAsset::Read(nlohmann::json::parse(bad), "blockSprites", read.blockSprites, "test");
    EXPECT_EQ(read.blockSprites, defaults.blockSprites) << bad;
  }
  // In a mixed list the strings are kept in order and the number is dropped.
  const auto read = GridBlockDisplay::Settings::FromJson(nlohmann::json::parse(R"({"blockSprites": ["a", 3, "b"]})"));
  EXPECT_EQ(read.blockSprites, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
