// The reusable motions of the game's screens: the puffer, the sprite fader, the sprite randomizer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Random.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/Puffer.h"
#include "game/SpriteFader.h"
#include "game/SpriteRandomizer.h"
#include "support/EngineFixture.h"

namespace {

// Frames of 1/64 s and parts of 1/8 s: every step of t is exact in binary.
constexpr float kDt = 1.0f / 64;

class PufferTest : public TestSupport::EngineTest {
 protected:
  // Each part lasts 8 frames of kDt and the scale moves between 1 and 1.5. There is no pause
  // between the parts, so frame counts in the tests follow directly from these values.
  Puffer& Make(const char* name) {
    auto& p = scene.CreateGameObject(name).AddComponent<Puffer>();
    p.defaultScale = 1;
    p.puffScale = 1.5f;
    p.puffInDuration = 0.125f;
    p.puffOutDuration = 0.125f;
    p.midDelay = 0;
    return p;
  }
  // One axis is enough because the tests scale all three alike.
  static float Scale(const Puffer& p) { return p.transform().localScale().x; }
  // Frames until the puff ends (at most `limit`), and how often the scale reached its peak.
  int RunAndCountPeaks(Puffer& p, int limit = 600) {
    int peaks = 0;
    bool atPeak = false;
    for (int i = 0; i < limit && p.IsPuffing(); ++i) {
      Frames(1, kDt);
      const bool now = std::fabs(Scale(p) - p.puffScale) < 1e-5f;
      // Counts only the step onto the peak, so a scale that stays there for several frames is one
      // peak.
      if (now && !atPeak) ++peaks;
      atPeak = now;
    }
    return peaks;
  }
};

TEST_F(PufferTest, FullPuffWithThreeLoopsPopsFourTimesAndEndsAtTheDefaultScale) {
  Puffer& p = Make("P");
  p.PuffFull(0, 3);
  // The second argument is the number of repeats after the first pop, so 3 loops give 1 + 3 = 4
  // peaks.
  EXPECT_EQ(RunAndCountPeaks(p), 4);
  EXPECT_FALSE(p.IsPuffing());
  EXPECT_FLOAT_EQ(Scale(p), 1.0f);
}

TEST_F(PufferTest, DelayHoldsThePuffBackAndEachPartStartsFromTheScaleItFinds) {
  Puffer& p = Make("P");
  p.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  p.PuffIn(0.5f);
  // 31 frames end just short of the 0.5 s delay. After 34 frames the puff is two frames in, and
  // after 44 frames, or 0.6875 s, it is past its end at 0.625 s.
  Frames(31, kDt);  // 0.484 s
  EXPECT_FLOAT_EQ(Scale(p), 0.5f) << "still waiting";
  Frames(3, kDt);
  EXPECT_GT(Scale(p), 0.5f);
  Frames(10, kDt);
  EXPECT_FALSE(p.IsPuffing());
  EXPECT_FLOAT_EQ(Scale(p), 1.5f) << "in only: it stays up";
}

TEST_F(PufferTest, PuffOutDuringAFullPuffIsIgnoredUnlessTheDesignerLetsItOverride) {
  struct Case {
    bool overridePrevious;
    int peaks;
  };
  for (Case c : {Case{false, 1}, Case{true, 0}}) {
    Puffer& p = Make("P");
    p.overridePrevious = c.overridePrevious;
    p.PuffFull();
    Frames(2, kDt);  // half-way up
    ASSERT_GT(Scale(p), 1.0f);
    p.PuffOut();
    // When ignored, the puff out leaves the full puff to reach its peak once. When it overrides,
    // the scale turns back before the peak and none is counted. Both ways end at the default
    // scale.
    EXPECT_EQ(RunAndCountPeaks(p), c.peaks) << "overridePrevious " << c.overridePrevious;
    EXPECT_FLOAT_EQ(Scale(p), 1.0f);
    scene.Destroy(p.gameObject());
    Frames(1, kDt);
  }
}

TEST_F(PufferTest, AFinishedFullPuffDoesNotBlockALaterPuffOut) {
  Puffer& p = Make("P");
  p.PuffFull();
  RunAndCountPeaks(p);
  // Moved away from the default by hand, so the return to 1 can only come from the later puff out.
  p.transform().SetLocalScale({2, 2, 2});
  p.PuffOut();
  Frames(10, kDt);
  EXPECT_FLOAT_EQ(Scale(p), 1.0f);
}

TEST_F(PufferTest, PuffersInEachOthersStopListsSendEachOtherOutWithoutRecursing) {
  Puffer& a = Make("A");
  Puffer& b = Make("B");
  // Each list names the other puffer and its owner. Starting a sends b out, and if going out were
  // to work through b's list in turn, the calls would never end.
  a.stopPuffers = {&b, &a};
  b.stopPuffers = {&a, &b};
  // Raised to the peak, so that going out has a visible distance to cover.
  b.transform().SetLocalScale({1.5f, 1.5f, 1.5f});
  a.PuffFull();
  ASSERT_TRUE(a.IsPuffing()) << "a puffer never sends itself out";
  ASSERT_TRUE(b.IsPuffing()) << "b is sent out";
  EXPECT_EQ(RunAndCountPeaks(a), 1) << "b going out must not stop a";
  EXPECT_FLOAT_EQ(Scale(b), 1.0f) << "b went out";

  b.PuffFull();
  // Now b sends a out in return. a counts as puffing even though its scale already rests at the
  // default.
  EXPECT_TRUE(a.IsPuffing());
  EXPECT_EQ(RunAndCountPeaks(b), 1);
}

TEST_F(PufferTest, PartsOfLengthZeroCompleteAtOnce) {
  Puffer& p = Make("P");
  p.puffInDuration = 0;
  p.puffOutDuration = 0;
  p.PuffIn();
  EXPECT_FLOAT_EQ(Scale(p), 1.5f);
  EXPECT_FALSE(p.IsPuffing());
  // With both lengths at zero, all the loops run inside this call. No frame passes before the
  // scale is checked.
  p.PuffFull(0, 2);
  EXPECT_FLOAT_EQ(Scale(p), 1.0f);
  EXPECT_FALSE(p.IsPuffing());
}

TEST_F(PufferTest, AnInactivePufferDoesNotPuffAndStopPuffingTakesItBackFromWhereItIs) {
  Puffer& p = Make("P");
  p.gameObject().SetActive(false);
  // The request is dropped, not postponed: activating the object afterwards starts nothing by
  // itself, so the test has to ask again.
  p.PuffFull();
  EXPECT_FALSE(p.IsPuffing());
  p.gameObject().SetActive(true);
  p.PuffFull();
  Frames(8, kDt);
  ASSERT_FLOAT_EQ(Scale(p), 1.5f);
  p.StopPuffing();
  // Three of the 8 frames of the way out, so the scale is still between its two ends. The 5 frames
  // further down complete it.
  Frames(3, kDt);
  EXPECT_LT(Scale(p), 1.5f);
  EXPECT_GT(Scale(p), 1.0f);
  Frames(5, kDt);
  EXPECT_FALSE(p.IsPuffing());
  EXPECT_FLOAT_EQ(Scale(p), 1.0f);
}

TEST_F(PufferTest, DesignerValuesReplaceOnlyWhatTheyName) {
  Puffer& p = Make("P");
  // The text for the duration cannot be used as a number. It must not stop the other values of the
  // same object from being applied.
  p.ApplyDesignerValues(nlohmann::json::parse(R"({"puffScale": 1.3, "puffInDuration": "slow",
      "puffOutCurve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}})"));
  EXPECT_FLOAT_EQ(p.puffScale, 1.3f);
  EXPECT_FLOAT_EQ(p.puffInDuration, 0.125f) << "an unusable value keeps the old one";
  EXPECT_EQ(p.puffOutCurve.length(), 2);
}

// --- SpriteFader

class SpriteFaderTest : public TestSupport::EngineTest {
 protected:
  // Starts hidden and not drawn. At the 1/8 s frames used below, each fade takes 4 frames and the
  // pause 2.
  SpriteFader& Make() {
    auto& o = scene.CreateGameObject("Fader");
    sr = &o.AddComponent<Engine::SpriteRenderer>();
    auto& f = o.AddComponent<SpriteFader>();
    f.sr = sr;
    f.hiddenColor = Engine::Color(1, 1, 1, 0);
    f.revealColor = Engine::Color(1, 1, 1, 1);
    f.inDuration = 0.5f;
    f.midDelay = 0.25f;
    f.outDuration = 0.5f;
    sr->color = f.hiddenColor;
    sr->SetEnabled(false);
    return f;
  }
  // Set by Make(), so it is null until a test has called that.
  Engine::SpriteRenderer* sr = nullptr;
};

TEST_F(SpriteFaderTest, FullFadeColoursFrameByFrame) {
  SpriteFader& f = Make();
  f.FadeFull();
  EXPECT_TRUE(f.InFade());
  EXPECT_TRUE(sr->enabled()) << "drawn from the start of the fade in";
  // Frames of 1/8 s: in over 4 frames, the pause ends in frame 6, out over the next 4.
  const float alpha[] = {0.25f, 0.5f, 0.75f, 1, 1, 1, 0.75f, 0.5f, 0.25f, 0};
  for (int frame = 1; frame <= 10; ++frame) {
    Frames(1, 0.125f);
    EXPECT_NEAR(sr->color.a, alpha[frame - 1], 1e-4f) << "frame " << frame;
    // The fade counts as running through the pause and ends in the same frame that reaches the
    // hidden colour.
    EXPECT_EQ(f.InFade(), frame < 10) << "frame " << frame;
  }
  EXPECT_FALSE(sr->enabled()) << "hidden and no longer drawn";
}

TEST_F(SpriteFaderTest, FadeOutDuringAFullFadeIsIgnoredAndStopFadeFadesOutFromWhereItIs) {
  SpriteFader& f = Make();
  f.FadeFull();
  Frames(2, 0.125f);
  // At this point alpha is 0.5. Had the call been obeyed, two more frames would bring it down
  // instead of up to 1.
  f.FadeOut();
  Frames(2, 0.125f);
  EXPECT_NEAR(sr->color.a, 1.0f, 1e-4f) << "the full fade went on";
  // Unlike FadeOut, this breaks into a full fade. Two of the 4 frames out then bring alpha from 1
  // to 0.5.
  f.StopFade();
  Frames(2, 0.125f);
  EXPECT_NEAR(sr->color.a, 0.5f, 1e-4f);
}

TEST_F(SpriteFaderTest, PreventSpriteDisablingKeepsTheSpriteDrawnAndZeroLengthsEndAtOnce) {
  SpriteFader& f = Make();
  f.preventSpriteDisabling = true;
  f.inDuration = f.outDuration = f.midDelay = 0;
  // All three lengths are zero, so the whole fade finishes in the call, with the sprite hidden by
  // its colour alone.
  f.FadeFull(0, 1);
  EXPECT_EQ(sr->color, f.hiddenColor);
  EXPECT_TRUE(sr->enabled());
  EXPECT_FALSE(f.InFade());
  f.FadeIn();
  EXPECT_EQ(sr->color, f.revealColor);
}

TEST_F(SpriteFaderTest, AFadeCutShortByTheObjectGoingInactiveIsNoLongerInFade) {
  SpriteFader& f = Make();
  f.FadeFull();
  Frames(1, 0.125f);
  f.gameObject().SetActive(false);
  // Going inactive cuts the fade off before it can finish normally, so the running state has to be
  // given up here as well. Otherwise the fader would report a fade for good.
  EXPECT_FALSE(f.InFade());
  f.FadeIn();
  EXPECT_FALSE(f.InFade()) << "not live: nothing starts";
}

// --- SpriteRandomizer

std::unique_ptr<Engine::Sprite> TestSprite(const std::string& name) {
  // An empty texture made in memory is enough, since the tests compare sprites by address and draw
  // nothing.
  return std::make_unique<Engine::Sprite>(name, std::make_shared<Engine::Texture>(2, 2), 100.0f);
}

class SpriteRandomizerTest : public TestSupport::EngineTest {};

TEST_F(SpriteRandomizerTest, PicksFromTheGamesGeneratorOnItsFirstFrameAndWhenAsked) {
  // The randomizer holds plain pointers, so this list has to own the sprites for the length of the
  // test.
  std::vector<std::unique_ptr<Engine::Sprite>> owned;
  for (int i = 0; i < 5; ++i) owned.push_back(TestSprite("s" + std::to_string(i)));
  auto& o = scene.CreateGameObject("R");
  auto& sr = o.AddComponent<Engine::SpriteRenderer>();
  auto& r = o.AddComponent<SpriteRandomizer>();
  r.sr = &sr;
  for (auto& s : owned) r.sprites.push_back(s.get());

  Engine::Random::InitState(7u);
  // Makes the same two draws the randomizer will make, in the same order. Seeding again below
  // rewinds the generator, so its picks can be predicted.
  const int first = Engine::Random::Range(0, 5), second = Engine::Random::Range(0, 5);
  Engine::Random::InitState(7u);
  Frames(1);
  EXPECT_EQ(sr.sprite, owned[size_t(first)].get()) << "the first frame picks";
  r.RandomizeSprite();
  EXPECT_EQ(sr.sprite, owned[size_t(second)].get());
}

TEST_F(SpriteRandomizerTest, AnEmptyListLeavesThePictureAndTheGeneratorAlone) {
  auto keep = TestSprite("keep");
  auto& o = scene.CreateGameObject("R");
  auto& sr = o.AddComponent<Engine::SpriteRenderer>(keep.get());
  auto& r = o.AddComponent<SpriteRandomizer>();
  r.sr = &sr;
  // With nothing to choose from, no number may be drawn. A wasted draw would shift every later
  // random result in the game.
  const auto state = Engine::Random::state();
  Frames(1);
  r.RandomizeSprite();
  EXPECT_EQ(sr.sprite, keep.get());
  EXPECT_EQ(Engine::Random::state(), state);
}

}  // namespace
