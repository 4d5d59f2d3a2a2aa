// The fullscreen ad screen through real pointer input in a headless scene: the close works only
// when it may, "Learn more" reports a click, a rewarded ad closed early earns nothing, the
// screen fits any view and never touches the app's focus; and how it looks, drawn headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AdsTestKit.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace {

using Services::AdFormat;
using Services::AdScreen;
using Strings = std::vector<std::string>;

class AdScreenTest : public AdTests::AdServiceTest {
 protected:
  // An ad of `format` on screen, with the given unit settings.
  void ShowAd(AdFormat format, const std::string& unitSettings = "{}") {
    // `unitSettings` is spliced in as the JSON object of unit "u", so it must be complete. The
    // load takes 0.1 s and gets 0.2 s to arrive before the show.
    Install(R"({"defaults": {"loadLatencySeconds": 0.1}, "units": {"u": )" + unitSettings + "}}");
    Initialize();
    Load(format, "u");
    Seconds(0.2);
    Show(format, "u", "p");
    Frame();
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_NE(AdScreen::Visible(), nullptr);
    // Drops loaded, displayed and revenue, so the tests compare just what happens while the ad is
    // up.
    listener.events.clear();
  }
  bool InView(Engine::Vector2 p) const {
    // Viewport coordinates run from 0 to 1 across the view, whatever its size or shape. Points on
    // the very edge count as outside.
    const Engine::Vector3 v = camera->WorldToViewportPoint({p.x, p.y, 0});
    return v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
  }
};

TEST_F(AdScreenTest, AnInterstitialClosesOnlyAfterItsWaitAndLearnMoreReportsAClick) {
  ShowAd(AdFormat::Interstitial, R"({"closeableAfterSeconds": 3, "countdownSeconds": 3})");
  AdScreen* screen = AdScreen::Visible();
  EXPECT_EQ(screen->CountdownText(), "Ad ends in 3");
  EXPECT_FALSE(screen->CloseButtonWorld());
  ASSERT_TRUE(screen->ClickTargetWorld());
  // CloseButtonWorld() is empty until the close works, so the early tap needs a place of its own.
  // It is given in viewport coordinates and turned into world coordinates for the tap.
  const Engine::Vector3 closeView{0.88f, 0.93f, 0};  // where the close button is drawn
  const Engine::Vector2 closeAt{camera->ViewportToWorldPoint(closeView).x, camera->ViewportToWorldPoint(closeView).y};
  Tap(closeAt);  // before it works
  Tap(*screen->ClickTargetWorld());
  Frame();
  // One line for two taps: the one on the close button before its time left nothing behind.
  EXPECT_EQ(listener.Lines(), Strings{"clicked u"});
  EXPECT_EQ(AdScreen::Visible(), screen) << "a click opens nothing and closes nothing";

  // Together with the frames of the two taps this is past both 3 s settings, so the text changes
  // and the close gets a position.
  Seconds(3);
  EXPECT_EQ(screen->CountdownText(), "Thanks for watching");
  ASSERT_TRUE(screen->CloseButtonWorld());
  // Also proves that the early tap was aimed at the button. If the button moved elsewhere, that
  // tap would have missed it and shown nothing.
  EXPECT_LT(Engine::Vector2::Distance(*screen->CloseButtonWorld(), closeAt), 0.3f) << "the close sits top right";
  Tap(*screen->CloseButtonWorld());
  Frame();
  EXPECT_EQ(listener.Lines(), (Strings{"clicked u", "hidden u"}));
  EXPECT_EQ(AdScreen::Visible(), nullptr);
  EXPECT_FALSE(AdScreen::Showing());
  EXPECT_FALSE(scene.lastApplicationFocus()) << "the ad never sends a focus change";
}

TEST_F(AdScreenTest, APressThatMovesOffItsTargetBeforeTheReleaseDoesNothing) {
  ShowAd(AdFormat::Rewarded);
  const Engine::Vector2 close = *AdScreen::Visible()->CloseButtonWorld();
  // Input is fed in screen pixels while the targets are given in world coordinates, hence the
  // conversion.
  const Engine::Vector3 from = camera->WorldToScreenPoint({close.x, close.y, 0});
  Frame([&] { Engine::Input::FeedMouseButton(true, {from.x, from.y}); });
  // The release comes 300 pixels away on both axes, off the button. Press and release have to be
  // in frames of their own to be seen as two steps.
  Frame([&] { Engine::Input::FeedMouseButton(false, {from.x - 300, from.y - 300}); });
  Frame();
  EXPECT_NE(AdScreen::Visible(), nullptr);
  EXPECT_TRUE(listener.events.empty());
}

TEST_F(AdScreenTest, ARewardedAdClosedByATouchBeforeItsCountdownEarnsNothing) {
  ShowAd(AdFormat::Rewarded, R"({"countdownSeconds": 4})");
  AdScreen* screen = AdScreen::Visible();
  Seconds(2);
  // 4 s of countdown less the 2 s waited.
  EXPECT_EQ(screen->CountdownText(), "Reward in 2");
  ASSERT_TRUE(screen->CloseButtonWorld()) << "a rewarded ad may be closed at any time";
  const Engine::Vector2 close = *screen->CloseButtonWorld();
  const Engine::Vector3 at = camera->WorldToScreenPoint({close.x, close.y, 0});
  // The same press and release as with the mouse, fed as a touch with one finger id kept through
  // both phases.
  Frame([&] { Engine::Input::FeedTouch(4, Engine::TouchPhase::Began, {at.x, at.y}); });
  Frame([&] { Engine::Input::FeedTouch(4, Engine::TouchPhase::Ended, {at.x, at.y}); });
  // Runs on past the point where the 4 s countdown would have ended (2 s + 3 s), so a reward still
  // given after the close would turn up in the list.
  Seconds(3);
  EXPECT_EQ(listener.Lines(), Strings{"hidden u"});
  EXPECT_EQ(Journal("reward"), Strings{});
}

TEST_F(AdScreenTest, ARewardedAdWatchedToTheEndSaysSoAndRewardsBeforeItsClose) {
  ShowAd(AdFormat::Rewarded, R"({"countdownSeconds": 2, "reward": {"label": "continue", "amount": 2}})");
  // Just past the 2 s countdown, with the screen still open: the reward is reported on its own
  // here and does not wait for the close.
  Seconds(2.1);
  EXPECT_EQ(AdScreen::Visible()->CountdownText(), "Reward earned");
  ASSERT_EQ(listener.Lines(), Strings{"reward u"});
  EXPECT_EQ(listener.events[0].reward, (Services::AdReward{"continue", 2}));
  Tap(*AdScreen::Visible()->CloseButtonWorld());
  Frame();
  EXPECT_EQ(listener.Lines(), (Strings{"reward u", "hidden u"}));
}

TEST_F(AdScreenTest, FollowsTheCameraAndKeepsItsTargetsInViewAtEveryShape) {
  // With no wait the close works from the start, so both targets have a position at each size.
  ShowAd(AdFormat::Interstitial, R"({"closeableAfterSeconds": 0})");
  // Only the first element names std::pair; the others take its type. The shapes range from a tall
  // 600x1400 to a wide 2400x800.
  for (const auto& [w, h] : {std::pair{720, 1280}, {1920, 1080}, {600, 1400}, {2400, 800}}) {
    Engine::Screen::SetSize(w, h);
    camera->transform().SetLocalPosition({3, 4, -10});
    // The screen follows the camera in a frame, so the targets are read after one has run.
    Frame();
    const AdScreen* screen = AdScreen::Visible();
    ASSERT_TRUE(screen->CloseButtonWorld() && screen->ClickTargetWorld());
    EXPECT_TRUE(InView(*screen->CloseButtonWorld())) << w << "x" << h;
    EXPECT_TRUE(InView(*screen->ClickTargetWorld())) << w << "x" << h;
    // The camera was moved to x = 3, so the target's centre must be there too and not at the
    // scene's origin.
    EXPECT_NEAR(screen->ClickTargetWorld()->x, 3, 1e-4) << "centred on the camera";
  }
}

TEST_F(AdScreenTest, EveryCountdownLineFitsInsideThePanelWithAMarginOnANarrowPhone) {
  Engine::HeadlessBackend backend(540, 960);
  // One countdown text and how to reach it: the countdown setting, as JSON text, and the seconds
  // to wait after the display.
  struct Case {
    AdFormat format;
    const char* countdownSeconds;
    double wait;
    const char* line;
  };
  // Covers both texts of both formats. A countdown of 0.2 s is over after 0.5 s and gives the
  // closing line; one of 12 s read at once gives a number with two digits, which is wider than the
  // later ones.
  for (const Case& c : {Case{AdFormat::Interstitial, "0.2", 0.5, "Thanks for watching"},
                        Case{AdFormat::Interstitial, "12", 0, "Ad ends in 12"}, Case{AdFormat::Rewarded, "12", 0, "Reward in 12"},
                        Case{AdFormat::Rewarded, "0.2", 0.5, "Reward earned"}}) {
    ShowAd(c.format, std::string(R"({"countdownSeconds": )") + c.countdownSeconds + "}");
    Seconds(c.wait);
    Frame();
    backend.Present(scene);
    const auto* countdown = scene.FindAnywhere("Ad Countdown")->GetComponent<Engine::TextRenderer>();
    const auto* panel = scene.FindAnywhere("Ad Panel")->GetComponent<Engine::SpriteRenderer>();
    // Makes sure the intended line is on screen; the width of another text would prove nothing.
    ASSERT_EQ(countdown->text, c.line);
    const Engine::Rect text = countdown->textBounds();
    // 0.82 is 1 less twice 0.09, the margin on each side.
    EXPECT_LE(text.width, 0.82f * panel->size.x) << c.line << ": a margin of 9% of the panel on each side";
    EXPECT_LE(text.width, countdown->rectSize.x) << c.line << ": nothing cut off";
    if (const char* folder = std::getenv("BLOCKPUZZLE_AD_SCREENSHOTS")) {
      EXPECT_TRUE(backend.SaveScreenshot((std::filesystem::path(folder) / (std::string(c.line) + "-540x960.png")).string()));
    }
    // Takes the screen down before the next case. The objects have the same names each time, so a
    // leftover would make FindAnywhere ambiguous.
    Services::InstallAdMediation(nullptr);
  }
}

// Draws the screen as a player sees it. BLOCKPUZZLE_AD_SCREENSHOTS=folder keeps the pictures.
class AdScreenPicture : public AdScreenTest, public ::testing::WithParamInterface<std::tuple<AdFormat, int, int>> {};

TEST_P(AdScreenPicture, HasItsPanelCentredOverADarkBackdropAndTheCloseTopRight) {
  const auto [format, w, h] = GetParam();
  // The art has to exist before the backend draws the screen.
  Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  Engine::HeadlessBackend backend(w, h);
  camera->backgroundColor = Engine::Color(1, 0, 1, 1);  // anything left uncovered shows magenta
  ShowAd(format, R"({"closeableAfterSeconds": 0, "countdownSeconds": 12})");
  Seconds(0.5);
  backend.Present(scene);
  auto brightness = [&](float vx, float vy) {
    // Viewport y runs up and picture rows run down, so y is turned over: at a height of 1280, y =
    // 0.01 is row 1267, near the bottom. y must stay above 0, as 0 would give row 1280, one past
    // the last.
    const Engine::Color c = backend.ReadPixel(int(vx * float(w)), int((1 - vy) * float(h)));
    return (c.r + c.g + c.b) / 3;
  };
  // Three corners and the bottom middle. The top right corner is left out; the close button sits
  // on that side.
  for (const auto& [x, y] : {std::pair{0.01f, 0.01f}, {0.99f, 0.01f}, {0.01f, 0.99f}, {0.5f, 0.02f}}) {
    const Engine::Color c = backend.ReadPixel(int(x * float(w)), int((1 - y) * float(h)));
    EXPECT_LT(brightness(x, y), 0.15f) << "the backdrop covers the view at " << x << "," << y;
    // Pure magenta gives a difference of 1 between red and green, a dark grey one near 0.
    EXPECT_LT(c.r - c.g, 0.2f) << "no magenta: the backdrop reaches the edges";
  }
  const Engine::Vector2 close = *AdScreen::Visible()->CloseButtonWorld();
  const Engine::Vector3 closeView = camera->WorldToViewportPoint({close.x, close.y, 0});
  EXPECT_GT(brightness(closeView.x + 0.004f, closeView.y + 0.004f), 0.3f) << "the close button is drawn where it works";
  EXPECT_GT(brightness(0.5f, 0.3f), brightness(0.01f, 0.01f) + 0.05f) << "the panel is lighter than the backdrop";
  const Engine::Vector2 click = *AdScreen::Visible()->ClickTargetWorld();
  const Engine::Vector3 clickView = camera->WorldToViewportPoint({click.x, click.y, 0});
  // Read a twentieth of the width to the left of the target's centre, 36 pixels at a width of 720.
  const Engine::Color button = backend.ReadPixel(int(clickView.x * float(w)) - w / 20, int((1 - clickView.y) * float(h)));
  EXPECT_GT(button.r, 0.8f) << "the orange Learn more is drawn where it works";
  if (const char* folder = std::getenv("BLOCKPUZZLE_AD_SCREENSHOTS")) {
    const std::string name = std::string(format == AdFormat::Rewarded ? "rewarded" : "interstitial") + "-" +
                             std::to_string(w) + "x" + std::to_string(h) + ".png";
    EXPECT_TRUE(backend.SaveScreenshot((std::filesystem::path(folder) / name).string()));
  }
}

// Combine crosses each value with each other, so a size is given as one width and one height. A
// single set with both sizes would also draw 720x1080 and 1920x1280.
INSTANTIATE_TEST_SUITE_P(Sizes, AdScreenPicture,
                         ::testing::Combine(::testing::Values(AdFormat::Interstitial, AdFormat::Rewarded),
                                            ::testing::Values(720), ::testing::Values(1280)));
INSTANTIATE_TEST_SUITE_P(Wide, AdScreenPicture,
                         ::testing::Combine(::testing::Values(AdFormat::Interstitial, AdFormat::Rewarded),
                                            ::testing::Values(1920), ::testing::Values(1080)));

}  // namespace
