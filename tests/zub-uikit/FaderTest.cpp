// The UI kit fader: linear colours over its durations on sprites and texts, palette solid
// colours by dark mode, the in-and-out guard, and a stopped fade never leaving InFading set.
#include <gtest/gtest.h>

#include <string>

#include "UIKitTestKit.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "support/LogLines.h"
#include "zub-uikit/Animation/UIKitFader.h"
#include "zub-uikit/Palette/QVPaletteManager.h"

namespace UIKitTests {
namespace {

using QV::UIKit::UIKitFader;
using QV::UIKit::Palette::QVColor;
using QV::UIKit::Palette::QVPaletteManager;

// Allows for float rounding while a fade is under way. Colours at the end of a fade are compared
// exactly instead.
void ExpectColor(Engine::Color got, Engine::Color want, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, 1e-5) << where;
  EXPECT_NEAR(got.g, want.g, 1e-5) << where;
  EXPECT_NEAR(got.b, want.b, 1e-5) << where;
  EXPECT_NEAR(got.a, want.a, 1e-5) << where;
}

class UIKitFaderTest : public UIKitTest {
 protected:
  // The scene owns the fader, and sprite is overwritten on each call, so it refers to the renderer
  // of the latest fader only. At the tests' 60 frames a second the fade in takes 30 frames and the
  // fade out 15.
  UIKitFader& MakeFader(Engine::Color start = Engine::Color::Clear()) {
    auto& object = scene.CreateGameObject("Panel");
    sprite = &object.AddComponent<Engine::SpriteRenderer>();
    sprite->color = start;
    auto& f = object.AddComponent<UIKitFader>();
    f.sr = sprite;
    f.inColor = {0.2f, 0.4f, 0.6f, 0.8f};
    f.outColor = {1, 1, 1, 0};
    f.fadeInDuration = 0.5f;
    f.fadeOutDuration = 0.25f;
    return f;
  }
  Engine::SpriteRenderer* sprite = nullptr;
};

TEST_F(UIKitFaderTest, InAndOutAreLinearFromTheCurrentColourAndLandExactly) {
  const Engine::Color start{0, 0, 0, 0};
  UIKitFader& f = MakeFader(start);
  f.FadeInAndOut();
  EXPECT_TRUE(f.InFading());
  for (int frame : {1, 7, 20, 29}) {
    // The listed frames are absolute, so only the difference to the current frame count is run.
    // Frame 29 is the last one before the fade in lands.
    Run(frame - static_cast<int>(Engine::Time::frameCount()));
    ExpectColor(sprite->color, Engine::Color::Lerp(start, f.inColor, TAfter(frame, 0.5f)), "in, frame " + std::to_string(frame));
  }
  Frame();
  // Exact equality: the last step has to set the target itself and not a rounded blend close to
  // it.
  EXPECT_EQ(sprite->color, f.inColor);
  Run(5);
  // Five of the 15 frames of the fade out have passed, so the colour is a third of the way from
  // inColor to outColor.
  ExpectColor(sprite->color, Engine::Color::Lerp(f.inColor, f.outColor, TAfter(5, 0.25f)), "out");
  Run(10);
  EXPECT_EQ(sprite->color, f.outColor);
  EXPECT_FALSE(f.InFading());
}

TEST_F(UIKitFaderTest, ASolidColourComesFromThePaletteByDarkModeAndFadesToItsClearForm) {
  QVPaletteManager::SetColor(QVColor::LightGray, {0.9f, 0.9f, 0.9f, 0.7f});
  QVPaletteManager::SetColor(QVColor::PitchGray, {0.1f, 0.1f, 0.1f, 0.7f});
  for (bool dark : {false, true}) {
    QVPaletteManager::SetDarkMode(dark);
    UIKitFader& f = MakeFader();
    f.useSolidColor = true;
    f.solidColorLight = QVColor::LightGray;
    f.solidColorDark = QVColor::PitchGray;
    // The target keeps the palette's alpha of 0.7. The fader's own inColor is not used while
    // useSolidColor is set.
    const Engine::Color target = QVPaletteManager::GetColor(dark ? QVColor::PitchGray : QVColor::LightGray);
    f.FadeIn();
    // 30 frames for the fade and one to spare. The 16 frames further down do the same for the 15
    // of the fade out.
    Run(31);
    EXPECT_EQ(sprite->color, target) << dark;
    f.FadeOut();
    Run(16);
    // With a solid colour the fade ends at that colour with zero alpha and not at outColor, which
    // would be a clear white.
    EXPECT_EQ(sprite->color, target.WithAlpha(0)) << dark;
  }
}

TEST_F(UIKitFaderTest, ATextRendererFadesAsTheGraphicAndTheSpriteWinsWhenBothAreSet) {
  auto& object = scene.CreateGameObject("Label");
  auto& text = object.AddComponent<Engine::TextRenderer>();
  text.color = Engine::Color::Clear();
  auto& f = object.AddComponent<UIKitFader>();
  f.graphic = &text;
  // A duration of zero applies the colour inside the FadeIn call, which is why no frame is run
  // before the check.
  f.fadeInDuration = 0;
  f.FadeIn();
  EXPECT_EQ(text.color, f.inColor);

  UIKitFader& both = MakeFader();
  both.graphic = &text;
  // The first fader has already coloured this text, so it is cleared again. If it stays clear
  // below, the second fader wrote to its sprite alone.
  text.color = Engine::Color::Clear();
  both.fadeInDuration = 0;
  both.FadeIn();
  EXPECT_EQ(sprite->color, both.inColor);
  EXPECT_EQ(text.color, Engine::Color::Clear());
}

TEST_F(UIKitFaderTest, FadeOutLeavesAnInAndOutAloneUnlessOverridePrevious) {
  for (bool overridePrevious : {false, true}) {
    UIKitFader& f = MakeFader();
    f.overridePrevious = overridePrevious;
    f.FadeInAndOut();
    Run(10);
    // Ten of 30 frames towards an alpha of 0.8 give about 0.27. If the FadeOut is ignored, the
    // next frame raises it to about 0.29; if it takes over, the alpha falls towards 0.
    const float alpha = sprite->color.a;
    f.FadeOut();
    Frame();
    if (overridePrevious) {
      EXPECT_LT(sprite->color.a, alpha);
    } else {
      EXPECT_GT(sprite->color.a, alpha);
    }
  }
}

TEST_F(UIKitFaderTest, StoppingClearsInFadingAndStopFadingFadesOutAtOnce) {
  UIKitFader& f = MakeFader();
  f.FadeIn();
  Run(10);
  // Disabling the fader ends its fade. Enabling it again does not resume the old one, so FadeIn is
  // called anew.
  f.SetEnabled(false);
  EXPECT_FALSE(f.InFading());
  f.SetEnabled(true);
  f.FadeIn();
  Run(10);
  const Engine::Color mid = sprite->color;
  f.StopFading();
  EXPECT_TRUE(f.InFading()) << "a fade out is running";
  // StopFading starts the fade out from the colour reached so far, so there is no jump within the
  // call itself.
  EXPECT_EQ(sprite->color, mid);
  Run(16);
  EXPECT_EQ(sprite->color, f.outColor);
  EXPECT_FALSE(f.InFading());
}

// A fade stopped from outside (StopAllCoroutines on the fader, the object made inactive) is
// over: InFading clears, and a later FadeOut is not taken for one blocked by it.
TEST_F(UIKitFaderTest, AFadeStoppedFromOutsideIsOverAndLeavesFadeOutFree) {
  for (bool byObject : {false, true}) {
    UIKitFader& f = MakeFader();
    f.FadeInAndOut();
    Run(3);
    if (byObject) {
      f.gameObject().SetActive(false);
      f.gameObject().SetActive(true);
    } else {
      f.StopAllCoroutines();
    }
    EXPECT_FALSE(f.InFading()) << byObject;
    // One second is longer than the fade in and fade out together, so a fade that had survived or
    // resumed would have run in this time.
    Run(60);
    EXPECT_FALSE(f.InFading()) << byObject;
    // The stopped fade left a colour near its start. Setting the full one gives the fade out a
    // clear distance to cover.
    sprite->color = f.inColor;
    f.FadeOut();
    EXPECT_TRUE(f.InFading()) << byObject;
    Run(16);
    EXPECT_EQ(sprite->color, f.outColor) << byObject << ": the fade out ran";
  }
}

TEST_F(UIKitFaderTest, NoRendererAndAMissingPaletteColourAreLoggedOnceAndHarmless) {
  TestSupport::LogLines log;
  auto& f = scene.CreateGameObject("Bare").AddComponent<UIKitFader>();
  f.useSolidColor = true;
  // Six frames, so each Run(10) below sees its fade through to the end.
  f.fadeInDuration = 0.1f;
  f.FadeIn();
  Run(10);
  f.FadeIn();
  Run(10);
  EXPECT_FALSE(f.InFading());
  // A colour the palette does not hold is returned as white, and only the first request for it is
  // logged.
  EXPECT_EQ(QVPaletteManager::GetColor(QVColor::Orange), Engine::Color::White());
  EXPECT_EQ(QVPaletteManager::GetColor(QVColor::Orange), Engine::Color::White());
  // Two FadeIn calls and two requests for Orange leave three warnings: the fader's missing colour,
  // its missing renderer and Orange. The assertion stops the test before the indexing below could
  // run past the end.
  ASSERT_EQ(log.Warnings().size(), 3u);
  EXPECT_NE(log.Warnings()[0].find("QVColor 6"), std::string::npos) << "the default solid colour, Black";
  EXPECT_NE(log.Warnings()[1].find("Bare"), std::string::npos);
  EXPECT_NE(log.Warnings()[2].find("QVColor 26"), std::string::npos);
}

}  // namespace
}  // namespace UIKitTests
