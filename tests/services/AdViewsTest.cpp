// Banners and MRECs of the local ad mediation: the order of their events, impressions only
// while shown, the refresh, failed, lost and dropped loads, where the strip sits on any screen, a
// click through real input that the game never sees, and views dying with their service or
// their scene. Banner bids answer as video bids do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "AdsTestKit.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIRect.h"
#include "services/Ads/LocalBannerView.h"

namespace {

using Services::AdFormat;
using Services::AdViewPlacement;
using Services::AdViewPosition;
using Strings = std::vector<std::string>;

constexpr AdFormat kBanner = AdFormat::Banner;

class AdViews : public AdTests::AdServiceTest {
 protected:
  // Installs and initialises with quick banner loads refreshing every 2 s, and `units` over them.
  void Start(const std::string& units = "{}") {
    // Settings are given per format here and per unit in `units`. Only the banner gets a refresh
    // of 2 s; the timelines in the tests below count on that interval and on the 0.1 s load.
    Install(R"({"formats": {"banner": {"loadLatencySeconds": 0.1, "refreshSeconds": 2},
                            "mrec": {"loadLatencySeconds": 0.1}}, "units": )" + units + "}");
    Initialize();
  }
  // The default position puts the view at the bottom centre, as the placement cases below show.
  void Create(const std::string& unit, AdViewPosition position = {}, AdFormat format = kBanner) {
    Call([&] { ads->CreateAdView(format, unit, position); });
  }
  void ShowView(const std::string& unit, AdFormat format = kBanner) {
    Call([&] { ads->ShowAdView(format, unit); });
  }
  void HideView(const std::string& unit) {
    Call([&] { ads->HideAdView(kBanner, unit); });
  }
  // The parameter `name` of every record of `kind`, in order.
  Strings Parameters(const std::string& kind, const std::string& name) const {
    Strings out;
    // Reads the journal anew on each call, so the list covers the test from its start. Records
    // without the parameter add nothing: the list can be shorter than the number of records, and
    // an absent "result" stands for a call that was not refused or remarked on.
    for (const auto& r : Services::ServiceJournal::Read(Services::ServiceJournal::FolderIn(dir.path())).records)
      if (r.service == "ads" && r.kind == kind)
        for (const auto& p : r.parameters)
          if (p.name == name) out.push_back(std::get<std::string>(p.value));
    return out;
  }
  size_t Count(const std::string& line) const {
    const Strings lines = viewListener.Lines();
    return size_t(std::count(lines.begin(), lines.end(), line));
  }
  // The creative's element as drawn, in screen pixels.
  std::optional<Engine::Rect> DrawnCreative(const std::string& unit, AdFormat format = kBanner) const {
    // Null when the view is unknown or its drawing is gone. That and an inactive creative both
    // come back as an empty optional, so a test can ask "is it drawn" and "where" in one call.
    Services::LocalBannerView* view = ads->ViewComponent(format, unit);
    if (!view) return std::nullopt;
    for (auto* rect : view->gameObject().GetComponentsInChildren<Engine::UI::UIRect>())
      if (rect->gameObject().name() == "Creative" && rect->gameObject().activeInHierarchy()) return rect->ScreenRect();
    return std::nullopt;
  }
};

TEST_F(AdViews, AHiddenViewLoadsAtOncePaysNothingAndPaysOnceWhenShown) {
  Start();
  Create("b");
  // A single frame, well short of the 0.1 s the load takes.
  Frame();
  EXPECT_TRUE(viewListener.events.empty()) << "nothing inside or right after the call";
  Seconds(0.3);
  EXPECT_EQ(viewListener.Lines(), Strings{"loaded b"});
  const auto state = ads->ViewState(kBanner, "b");
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->loaded && !state->shown && state->autoRefresh);
  EXPECT_EQ(state->info.format, "BANNER");
  EXPECT_FALSE(ads->ViewScreenRect(kBanner, "b")) << "a hidden view draws nothing";
  // Longer than the 2 s interval, so a refresh running while hidden would have loaded a second ad.
  Seconds(3);
  EXPECT_EQ(viewListener.Lines(), Strings{"loaded b"}) << "a hidden view neither pays nor refreshes";

  ShowView("b");
  Frame();
  EXPECT_EQ(viewListener.Lines(), (Strings{"loaded b", "revenue b"}));
  // Hiding and showing again must not pay twice for the same ad. The 1 s that follows is shorter
  // than the refresh interval, so no new ad comes in that would rightly pay.
  HideView("b");
  ShowView("b");
  Seconds(1);
  EXPECT_EQ(Count("revenue b"), 1u) << "one impression per loaded ad";

  // Shown before its load answers: revenue follows the load, in a later frame.
  viewListener.events.clear();
  Create("c");
  ShowView("c");
  Seconds(0.3);
  EXPECT_EQ(viewListener.Lines(), (Strings{"loaded c", "revenue c"}));
  // One view_load for each view: "b" was shown for less than 2 s in a row, so no refresh is among
  // the records.
  EXPECT_EQ(Journal("view_"), (Strings{"view_create b", "view_load b", "view_show b", "view_hide b", "view_show b",
                                       "view_create c", "view_load c", "view_show c"}));
}

TEST_F(AdViews, TheRefreshLoadsEveryIntervalOnlyWhileShownAndStarted) {
  Start();
  Create("b");
  ShowView("b");
  Seconds(4.5);  // the first load at 0.1 s, refreshes at 2.1 s and 4.2 s
  EXPECT_EQ(Parameters("view_load", "reason"), (Strings{"create", "refresh", "refresh"}));
  // One for the first ad and one for each of the two refreshes, the last of which loads at 4.2 s
  // and answers at about 4.3 s.
  EXPECT_EQ(Count("revenue b"), 3u) << "every refreshed ad shown is an impression";

  HideView("b");
  Seconds(5);
  EXPECT_EQ(Parameters("view_load", "reason").size(), 3u) << "hidden: no refresh";
  ShowView("b");
  // Counted from the show, the refresh comes at 2 s. Had the interval gone on while hidden, more
  // than one load could be out by now.
  Seconds(2.3);
  EXPECT_EQ(Parameters("view_load", "reason").size(), 4u) << "shown again: the interval starts over";

  Call([&] { ads->StopAdViewAutoRefresh(kBanner, "b"); });
  Seconds(5);
  EXPECT_EQ(Parameters("view_load", "reason").size(), 4u) << "stopped: no refresh";
  EXPECT_FALSE(ads->ViewState(kBanner, "b")->autoRefresh);
  Call([&] { ads->StartAdViewAutoRefresh(kBanner, "b"); });
  Seconds(1.9);
  // The second start comes 1.9 s into the interval. With the 0.2 s after it the refresh is due at
  // 2 s; if the call started the interval over, the fifth load would not come until 3.9 s.
  Call([&] { ads->StartAdViewAutoRefresh(kBanner, "b"); });  // already running: no delay
  Seconds(0.2);
  EXPECT_EQ(Parameters("view_load", "reason").size(), 5u);
}

TEST_F(AdViews, AFailedRefreshKeepsTheAdUpAndTheNextFillReplacesIt) {
  // Both lists are taken load by load, and a failed load uses up its network entry as well. The
  // first ad has the first network, the failed refresh takes the second, and the next fill shows
  // the third.
  Start(R"({"b": {"loads": ["fill", "fail", "fill"],
                  "network": [{"name": "AppLovin"}, {"name": "Unity Ads"}, {"name": "DT Exchange", "placement": "dt-1"}]}})");
  Create("b");
  ShowView("b");
  // The refresh goes out at 2.1 s and fails at about 2.2 s.
  Seconds(2.3);
  EXPECT_EQ(viewListener.Lines(), (Strings{"loaded b", "revenue b", "load_failed b"}));
  auto state = ads->ViewState(kBanner, "b");
  EXPECT_TRUE(state->loaded);
  EXPECT_EQ(state->info.networkName, "AppLovin");
  EXPECT_TRUE(ads->ViewScreenRect(kBanner, "b"));
  EXPECT_TRUE(DrawnCreative("b")) << "the creative still draws";

  // Brings the time to 4.5 s. The failure did not stop the refresh: the next load goes out about 2
  // s after it and fills.
  Seconds(2.2);
  state = ads->ViewState(kBanner, "b");
  EXPECT_EQ(state->info.networkName, "DT Exchange");
  EXPECT_EQ(state->info.networkPlacement, "dt-1");
  // Counts the failed load too: one fill, one failure, one fill.
  EXPECT_EQ(state->loads, 3);
  EXPECT_EQ(viewListener.events.back().first, "revenue b");
  EXPECT_EQ(viewListener.events.back().second.networkName, "DT Exchange");
}

TEST_F(AdViews, ALoadThatNeverAnswersIsGivenUpAfterTheIntervalAndTheRefreshGoesOn) {
  Start(R"({"b": {"loads": ["fill", "never", "fill"], "network": [{"name": "AppLovin"}, {"name": "Unity Ads"}]},
            "c": {"loads": ["never", "fill"]}})");
  Create("b");
  ShowView("b");
  Seconds(2.3);  // loaded at 0.1 s; the refresh at 2.1 s never answers
  EXPECT_EQ(viewListener.Lines(), (Strings{"loaded b", "revenue b"}));
  // Now at 4.0 s, just under a whole interval after the load that went out at 2.1 s.
  Seconds(1.7);
  EXPECT_EQ(Journal("view_load_lost"), Strings{}) << "given up only after a whole interval";
  EXPECT_TRUE(ads->ViewScreenRect(kBanner, "b")) << "the ad up stays while the load is out";
  Seconds(0.2);  // 4.2 s: given up; the next refresh is due at 6.1 s
  EXPECT_EQ(Journal("view_load_lost"), Strings{"view_load_lost b"});
  EXPECT_TRUE(logLines.Logged("the load of b got no answer"));
  EXPECT_EQ(viewListener.Lines(), (Strings{"loaded b", "revenue b"})) << "the listener hears nothing of it";
  EXPECT_TRUE(DrawnCreative("b"));
  // Now at 6.4 s: the refresh due at 6.1 s has been sent and answered.
  Seconds(2.2);
  EXPECT_EQ(Parameters("view_load", "reason"), (Strings{"create", "refresh", "refresh"}));
  EXPECT_EQ(viewListener.Lines(), (Strings{"loaded b", "revenue b", "loaded b", "revenue b"}));
  // Two networks for three loads, so the third starts again at the first entry; the unanswered
  // load used up the second.
  EXPECT_EQ(ads->ViewState(kBanner, "b")->info.networkName, "AppLovin") << "the third load's network (taken in turn)";

  // A hidden view whose first load is lost loads again once it is shown, an interval later.
  Call([&] { ads->DestroyAdView(kBanner, "b"); });
  viewListener.events.clear();
  Create("c");
  // The first load of "c" goes out at once and is given up after 2 s, hidden or not.
  Seconds(2.1);
  EXPECT_EQ(Journal("view_load_lost"), (Strings{"view_load_lost b", "view_load_lost c"}));
  Seconds(3);
  EXPECT_EQ(ads->ViewState(kBanner, "c")->loads, 1) << "hidden: no refresh";
  ShowView("c");
  // The new load goes out 2 s after the show and needs 0.1 s to answer.
  Seconds(2.2);
  EXPECT_EQ(viewListener.Lines(), (Strings{"loaded c", "revenue c"}));
}

TEST_F(AdViews, DestroyingOrReplacingAViewDropsItsPendingAnswers) {
  Start();
  Create("b");
  // One frame into the 0.1 s load, so its answer is still out when the view is destroyed.
  Frame();
  Call([&] { ads->DestroyAdView(kBanner, "b"); });
  Seconds(1);
  EXPECT_TRUE(viewListener.events.empty());
  EXPECT_FALSE(ads->ViewState(kBanner, "b"));

  Create("b");
  Create("b");  // replaces the one still loading
  Seconds(1);
  // One line and not two: the load of the replaced view is dropped with it.
  EXPECT_EQ(viewListener.Lines(), Strings{"loaded b"});
  // Of the three creates only the last one met an existing view. The one after the destroy is an
  // ordinary create and carries no result.
  EXPECT_EQ(Parameters("view_create", "result"), Strings{"replaced"});

  // A click's collapse still on its way is dropped with its view, too.
  ShowView("b");
  Frame();
  // Presses the button directly, without pointer input, as the input path has a test of its own
  // below.
  ads->ViewComponent(kBanner, "b")->creativeButton()->Click();
  // Long enough for clicked and expanded to arrive and too short for the collapse, which the
  // destroy then has to drop.
  Seconds(0.1);
  Call([&] { ads->DestroyAdView(kBanner, "b"); });
  Seconds(1);
  EXPECT_EQ(viewListener.Lines(), (Strings{"loaded b", "revenue b", "clicked b", "expanded b"}));
}

// One screen and the creative rectangle expected on it. Rectangles are x, y, width and height in
// screen pixels with y counted up from the bottom, so a y of 0 is the lower edge.
struct PlaceCase {
  const char* name;
  int width, height;
  float dpi;
  // Empty means the whole screen is usable.
  std::optional<Engine::Rect> safe;
  AdFormat format;
  AdViewPosition position;
  Engine::Rect creative;
  bool tablet;
};

TEST_F(AdViews, TheCreativeSitsCentredAtTheSafeAreasEdgeAtItsSizeInDpTimesTheDensity) {
  const AdViewPosition top{AdViewPlacement::TopCenter};
  // Density is dpi / 160. On the first phone, 320 / 160 = 2 makes a banner of 320x50 dp 640x100
  // pixels, centred at (1080 - 640) / 2 = 220. The tablet banner of 728x90 dp becomes 1456x180 at
  // x = 40. A creative wider than the screen is cut to its width, as with 600. At the top, y is
  // the safe area's upper edge less the height: 63 + 2241 - 100 = 2204. The custom offset counts
  // down from the top: 1920 - 20 * 2 - 100 = 1780.
  const PlaceCase cases[] = {
      {"phone 9:20", 1080, 2400, 320, std::nullopt, kBanner, {}, {220, 0, 640, 100}, false},
      {"phone with insets", 1080, 2400, 320, Engine::Rect{0, 63, 1080, 2241}, kBanner, {}, {220, 63, 640, 100}, false},
      {"top of the safe area", 1080, 2400, 320, Engine::Rect{0, 63, 1080, 2241}, kBanner, top, {220, 2204, 640, 100}, false},
      {"tablet 3:4", 1536, 2048, 320, std::nullopt, kBanner, {}, {40, 0, 1456, 180}, true},
      {"narrower than the creative", 600, 1200, 320, std::nullopt, kBanner, {}, {0, 0, 600, 100}, false},
      {"density 1", 480, 800, 160, std::nullopt, kBanner, {}, {80, 0, 320, 50}, false},
      {"a tablet by its dp", 720, 1280, 160, std::nullopt, kBanner, {}, {0, 0, 720, 90}, true},
      {"mrec", 1080, 1920, 320, std::nullopt, AdFormat::MRec, {}, {240, 0, 600, 500}, false},
      {"custom in dp from the safe top-left", 1080, 1920, 320, std::nullopt, kBanner,
       {AdViewPlacement::Custom, 10, 20}, {20, 1780, 640, 100}, false},
  };
  Start();
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Screen::SetSize(c.width, c.height);
    Engine::Screen::SetDpi(c.dpi);
    // Passed on even when empty, which clears the insets of the case before.
    Engine::Screen::SetSafeArea(c.safe);
    Create("v", c.position, c.format);
    ShowView("v", c.format);
    Seconds(0.2);
    EXPECT_EQ(ads->IsTablet(), c.tablet);
    EXPECT_EQ(ads->ViewScreenRect(c.format, "v"), c.creative);
    // The strip takes the creative's height and y but runs over the full screen width, also where
    // the safe area or a custom offset moves the creative.
    EXPECT_EQ(ads->StripScreenRect(c.format, "v"),
              (Engine::Rect{0, c.creative.y, float(c.width), c.creative.height}));
    EXPECT_EQ(DrawnCreative("v", c.format), c.creative) << "drawn where it says it is";
    // The next case uses the same unit name and has to lay its view out from nothing.
    Call([&] { ads->DestroyAdView(c.format, "v"); });
  }
}

TEST_F(AdViews, AResizedWindowMovesTheDrawnView) {
  Start();
  Create("b");
  ShowView("b");
  Seconds(0.2);
  EXPECT_EQ(DrawnCreative("b"), (Engine::Rect{40, 0, 640, 100}));
  Engine::Screen::SetSize(1600, 1000);
  Engine::Screen::SetSafeArea(Engine::Rect{100, 40, 1400, 960});
  Frame();
  // Centred in the new safe area and not in the window: 100 + (1400 - 640) / 2 = 480, resting on
  // its lower edge at 40.
  EXPECT_EQ(DrawnCreative("b"), (Engine::Rect{480, 40, 640, 100}));
}

// A game-side press handler: it takes a press only when no UI element is under it, as the game
// does through its input manager.
class GamePresses final : public Engine::Component {
 public:
  // Counts presses that reached the game. Releases are not counted.
  int presses = 0;

 protected:
  void Update() override {
    // True only in the frame the button goes down, so a press held for longer counts once.
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    const Engine::Vector3 p = Engine::Input::mousePosition();
    const auto* events = Engine::UI::EventSystem::current();
    // With no event system there is no UI that could take the press, so it goes to the game.
    if (!events || !events->HitTest({p.x, p.y})) ++presses;
  }
};

TEST_F(AdViews, AClickThroughRealInputReportsClickedExpandedThenCollapsedAndNeverReachesTheGame) {
  Start();
  auto& game = scene.CreateGameObject("Game").AddComponent<GamePresses>();
  Create("b");
  ShowView("b");
  Seconds(0.3);
  viewListener.events.clear();
  // Read once, before the click, so press and release land on the same point.
  const Engine::Vector2 centre = ads->ViewScreenRect(kBanner, "b")->center();
  Frame([&] { Engine::Input::FeedMouseButton(true, centre); });
  Frame([&] { Engine::Input::FeedMouseButton(false, centre); });
  // The events of a click come in a later frame than the release that made it.
  Frame();
  EXPECT_EQ(viewListener.Lines(), (Strings{"clicked b", "expanded b"}));
  EXPECT_TRUE(ads->ViewState(kBanner, "b")->expanded);
  Seconds(0.6);
  EXPECT_EQ(viewListener.Lines(), (Strings{"clicked b", "expanded b", "collapsed b"}));
  EXPECT_TRUE(logLines.Logged("would open https://"));

  // The creative starts at x = 40 on this screen, so x = 5 is beside it, and y = 50 is half way up
  // the strip's 100 pixels.
  const Engine::Vector2 stripEdge{5, 50};  // on the strip, beside the creative
  Frame([&] { Engine::Input::FeedMouseButton(true, stripEdge); });
  Frame([&] { Engine::Input::FeedMouseButton(false, stripEdge); });
  Seconds(1);
  EXPECT_EQ(Count("clicked b"), 1u) << "the strip around the creative is no click";
  // Covers both presses, the one on the creative and the one beside it: the strip takes a press
  // even where it reports no click.
  EXPECT_EQ(game.presses, 0) << "presses on the banner never reach the game";

  // Far above the strip. It also proves that the handler counts at all, without which the 0 above
  // would mean nothing.
  const Engine::Vector2 board{360, 700};
  Frame([&] { Engine::Input::FeedMouseButton(true, board); });
  Frame([&] { Engine::Input::FeedMouseButton(false, board); });
  EXPECT_EQ(game.presses, 1) << "the rest of the screen is the game's";
}

TEST_F(AdViews, BeforeInitialisationAndForOtherFormatsNothingHappens) {
  // Start() is not used here, as the service must stay without an answer to its initialisation.
  Install(R"({"initDelaySeconds": "never"})");
  Call([&] { ads->InitializeSdk({"b"}, {}); });
  Create("b");
  ShowView("b");
  Call([&] { ads->SetAdViewExtraParameter(kBanner, "b", "allow_pause_auto_refresh_immediately", "true"); });
  Seconds(3);
  EXPECT_FALSE(ads->ViewState(kBanner, "b"));
  EXPECT_TRUE(viewListener.events.empty());
  // The create is refused because of the missing initialisation. The calls after it fail for
  // another reason: there is no view they could act on.
  EXPECT_EQ(Parameters("view_create", "result"), Strings{"ignored: not initialized"});
  EXPECT_EQ(Parameters("view_show", "result"), Strings{"ignored: no view"});
  EXPECT_EQ(Parameters("view_extra", "result"), Strings{"ignored: no view"});
  EXPECT_EQ(Journal("view_load"), Strings{});

  // View calls on fullscreen formats and fullscreen calls on view formats are refused.
  Call([&] {
    // Each listener is offered to the wrong kind of format, so that an event sent by mistake would
    // be seen below.
    ads->SetListener(kBanner, &listener);
    ads->SetAdViewListener(AdFormat::Interstitial, &viewListener);
    ads->CreateAdView(AdFormat::Interstitial, "i", {});
    ads->LoadAd(kBanner, "b");
    ads->ShowAd(kBanner, "b", "", "");
  });
  Seconds(1);
  EXPECT_TRUE(listener.events.empty());
  // The first entry is from the refused create further up. The second shows that the format is
  // checked before initialisation, since the service is still not initialised; the load and the
  // show below are refused in the same way.
  EXPECT_EQ(Parameters("view_create", "result"), (Strings{"ignored: not initialized", "ignored: not an ad view format"}));
  EXPECT_EQ(Parameters("load", "result"), Strings{"ignored: not a fullscreen format"});
  EXPECT_EQ(Parameters("show", "result"), Strings{"ignored: not a fullscreen format"});
}

TEST_F(AdViews, TheSettingsOfAViewAreKeptJournalledAndSentWithItsLoads) {
  Start();
  Call([&] {
    ads->SetExtraParameter("allow_pause_auto_refresh_immediately", "true");
    // Set before the view exists, so that even the load sent by its creation carries it.
    ads->SetLocalExtraParameter(kBanner, "b", "amazon_ad_response", "aps-bid:slot:1");
  });
  // Sends the first load at once. The settings that follow come too late for it and can only go
  // with the refresh.
  Create("b");
  Call([&] {
    ads->SetAdViewExtraParameter(kBanner, "b", "allow_pause_auto_refresh_immediately", "true");
    ads->SetAdViewBackgroundColor(kBanner, "b", {0, 0, 0, 0});
    ads->UpdateAdViewPosition(kBanner, "b", {AdViewPlacement::TopCenter});
  });
  ShowView("b");
  // Just past the refresh at 2.1 s, which makes two loads in the journal.
  Seconds(2.2);
  const auto state = ads->ViewState(kBanner, "b");
  EXPECT_EQ(state->position, (AdViewPosition{AdViewPlacement::TopCenter}));
  // Holds the global parameter alone; those set for a unit or a view are not among them.
  EXPECT_EQ(ads->extraParameters().size(), 1u);
  EXPECT_EQ(Parameters("view_load", "extra.amazon_ad_response"), (Strings{"aps-bid:slot:1", "aps-bid:slot:1"}));
  EXPECT_EQ(Parameters("view_load", "view_extra.allow_pause_auto_refresh_immediately"), Strings{"true"})
      << "the view's extras go with the loads after they were set";
  EXPECT_EQ(Parameters("view_position", "position"), Strings{"top_center"});
  EXPECT_EQ(Journal("extra_global"), Strings{"extra_global "});
  EXPECT_EQ(Journal("view_background"), Strings{"view_background b"});
}

TEST_F(AdViews, ViewsDieWithTheirServiceAndOutliveTheirScene) {
  Start();
  {
    // The view is drawn in whichever scene is current when it is created. Leaving the block closes
    // this scene and makes the fixture's current again, where the drawing has to come back.
    Engine::Scene other;  // the current scene while it is open
    Create("b");
    ShowView("b");
    ASSERT_NE(ads->ViewComponent(kBanner, "b"), nullptr);
    EXPECT_NE(other.FindAnywhere("Ad View BANNER b"), nullptr);
  }
  // Only the drawing is gone. The service still knows the view, and its load is still on the way.
  EXPECT_EQ(ads->ViewComponent(kBanner, "b"), nullptr) << "its scene took the drawing away";
  Seconds(0.3);  // the load answers into a view without a drawing: it is drawn again here
  ASSERT_NE(ads->ViewComponent(kBanner, "b"), nullptr);
  EXPECT_NE(scene.FindAnywhere("Ad View BANNER b"), nullptr);
  EXPECT_TRUE(DrawnCreative("b"));

  Services::InstallAdMediation(nullptr);
  // The service this pointed to is gone with the uninstall.
  ads = nullptr;
  Frame();
  EXPECT_EQ(scene.FindAnywhere("Ad View BANNER b"), nullptr);
  // Longer than the refresh interval, so a timer or load that survived the service would add a
  // line.
  Seconds(3);
  EXPECT_EQ(viewListener.Lines(), (Strings{"loaded b", "revenue b"}));
}

TEST_F(AdViews, BannerBidsAnswerAsVideoBidsDoAndSayTheirFormat) {
  Install();
  Services::HeaderBidding().Initialize("app");
  Strings answers;
  auto ask = [&](bool banner) {
    // The frame is noted with the bid, so the latencies of the two kinds can be compared.
    auto success = [&](const Services::BidResponse& r) { answers.push_back(r.text + " @" + std::to_string(Engine::Time::frameCount())); };
    auto failure = [&](const Services::BidError& e) { answers.push_back(e.code); };
    if (banner) Services::HeaderBidding().RequestBannerBid("slot", 320, 50, success, failure);
    else Services::HeaderBidding().RequestVideoBid("slot", 320, 480, success, failure);
  };
  ask(false);
  // Asked in the same frame as the video bid, so equal latencies must end in the same frame.
  ask(true);
  EXPECT_TRUE(answers.empty());
  Seconds(1);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].substr(0, 15), "aps-bid:slot:1 ");
  // Video and banner bids share one running number, hence 2 for the first banner. The 15
  // characters compared end with the space before the frame.
  EXPECT_EQ(answers[1].substr(0, 15), "aps-bid:slot:2 ");
  EXPECT_EQ(answers[0].substr(15), answers[1].substr(15)) << "the same latency";
  EXPECT_EQ(Parameters("bid_request", "format"), (Strings{"video", "banner"}));

  answers.clear();
  // Takes the bidder away, so the next request goes to the silent one, which fails it without an
  // answer inside the call.
  Services::InstallHeaderBidding(nullptr);
  ask(true);
  Seconds(0.1);
  EXPECT_EQ(answers, Strings{"NOT_INITIALIZED"}) << "the silent service fails banner bids in a later frame too";
}

}  // namespace

namespace {

// Draws the banner as a player sees it. BLOCKPUZZLE_AD_SCREENSHOTS=folder keeps the pictures.
class AdViewPicture : public AdViews, public ::testing::WithParamInterface<std::tuple<AdFormat, int, int>> {};

TEST_P(AdViewPicture, IsAWhiteCardWithAnOrangeInstallOverATransparentStrip) {
  const auto [format, w, h] = GetParam();
  // Generates the art only if the shared assets are not already those of this folder, so later
  // sizes can reuse what the first one made.
  if (Engine::GeneratedAssets::Shared().assetsDir() != BLOCKPUZZLE_SOURCE_ASSETS)
    Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  Engine::HeadlessBackend backend(w, h);
  // Magenta again, here to prove that the strip beside the creative lets the background through.
  camera->backgroundColor = Engine::Color(1, 0, 1, 1);
  Start();
  Create("v", {}, format);
  ShowView("v", format);
  Seconds(0.3);
  backend.Present(scene);
  const Engine::Rect ad = *ads->ViewScreenRect(format, "v");
  // Screen pixels run up from the bottom; the picture's rows run down from the top.
  auto pixel = [&](float x, float y) { return backend.ReadPixel(int(x), h - 1 - int(y)); };
  // The sample points are given in fiftieths of a banner's height, or in 250ths of an MREC's, so
  // they move with the drawn size. A banner 100 pixels high gives 2 pixels, one of 180 gives 3.6.
  const float u = ad.height / (format == AdFormat::MRec ? 250.0f : 50.0f);
  const Engine::Color card = pixel(ad.x + 30 * u, ad.yMax() - 4 * u);  // the card's top margin, between icon and text
  EXPECT_GT(std::min({card.r, card.g, card.b}), 0.9f) << "a white card";
  // The two formats have their button in different places. Both points are measured from the right
  // and lower edges of the creative.
  const Engine::Color install = format == AdFormat::MRec ? pixel(ad.xMax() - 54 * u, ad.y + 42 * u)
                                                         : pixel(ad.xMax() - 44 * u, ad.y + 12 * u);
  EXPECT_GT(install.r, 0.85f);
  EXPECT_LT(install.b, 0.4f) << "an orange Install button";
  // A creative that reaches the left edge leaves no strip to look at. The sample is taken at x =
  // 2, so it needs a few free pixels.
  if (ad.x > 4) {
    const Engine::Color strip = pixel(2, ad.y + ad.height / 2);
    // Bare magenta gives 1 here, while a white or grey strip would give about 0.
    EXPECT_GT(strip.r - strip.g, 0.8f) << "the transparent strip shows what lies below";
  }
  if (const char* folder = std::getenv("BLOCKPUZZLE_AD_SCREENSHOTS")) {
    const std::string name = std::string(format == AdFormat::MRec ? "mrec" : "banner") + "-" + std::to_string(w) + "x" +
                             std::to_string(h) + ".png";
    EXPECT_TRUE(backend.SaveScreenshot((std::filesystem::path(folder) / name).string()));
  }
}

// The combinations are written out because the sizes belong to a format: three screens for the
// banner and one for the MREC. Combine would draw each format on each screen.
INSTANTIATE_TEST_SUITE_P(Sizes, AdViewPicture,
                         ::testing::Values(std::tuple{AdFormat::Banner, 1080, 2400}, std::tuple{AdFormat::Banner, 1536, 2048},
                                           std::tuple{AdFormat::MRec, 1080, 1920}, std::tuple{AdFormat::Banner, 720, 1280}));

}  // namespace
