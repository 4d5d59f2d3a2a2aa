// The local ad mediation service as the ad helper meets it: the event order of each scripted
// case, every event in a later frame than the call that caused it, the refused shows and loads,
// the journal, and an uninstall that takes the pending events and the screen with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>

#include "AdsTestKit.h"
#include "services/Local/MainThreadQueue.h"

namespace {

using Services::AdFormat;
using Strings = std::vector<std::string>;

// Shares its name with Services::AdMediation(), so the tests below must write the Services::
// prefix to reach the service and not the fixture.
class AdMediation : public AdTests::AdServiceTest {};

TEST_F(AdMediation, AFilledInterstitialLoadsShowsPaysAndHidesInOrderEachInALaterFrame) {
  // The numbers fix the waits below. Initialisation takes 0.5 s and is checked at 0.4 s and 0.6 s;
  // a load takes 1 s and is checked at 0.95 s and 1.05 s. A change to a delay here must move its
  // pair of waits too.
  Install(R"({"initDelaySeconds": 0.5, "defaults": {"loadLatencySeconds": 1, "revenue": 0.0123, "dsp": "Dsp",
              "waterfall": {"name": "W", "testName": "T"}, "network": {"name": "AppLovin", "placement": "pl-1"}}})");
  bool initialized = false;
  Call([&] { ads->InitializeSdk({"bp-i"}, [&] { initialized = true; }); });
  Seconds(0.4);
  EXPECT_FALSE(initialized || ads->IsInitialized()) << "the answer waits for its real-time delay";
  Seconds(0.2);
  EXPECT_TRUE(initialized && ads->IsInitialized());

  Load(AdFormat::Interstitial, "bp-i");
  Seconds(0.95);
  EXPECT_TRUE(listener.events.empty());
  EXPECT_FALSE(ads->IsAdReady(AdFormat::Interstitial, "bp-i"));
  Seconds(0.1);
  ASSERT_EQ(listener.Lines(), Strings{"loaded bp-i"});
  EXPECT_TRUE(ads->IsAdReady(AdFormat::Interstitial, "bp-i"));
  const Services::AdInfo loaded = listener.events[0].info;
  // The placement is still empty because a placement is given with a show. After the show below,
  // the same field of the displayed event reads "game_over".
  EXPECT_EQ(loaded, (Services::AdInfo{"bp-i", "INTER", "AppLovin", "pl-1", "", 0.0123, "exact", "W", "T", "Dsp"}));

  Show(AdFormat::Interstitial, "bp-i", "game_over");
  EXPECT_FALSE(ads->IsAdReady(AdFormat::Interstitial, "bp-i")) << "a shown ad is used up";
  // Read after the show call and before the next frame, so an event delivered inside the call
  // would carry this count and fail the shownAt + 1 checks.
  const long long shownAt = Engine::Time::frameCount();
  Frame();
  ASSERT_EQ(listener.Lines(), (Strings{"loaded bp-i", "displayed bp-i", "revenue bp-i"}));
  EXPECT_EQ(listener.events[1].frame, shownAt + 1);
  EXPECT_EQ(listener.events[2].frame, shownAt + 1) << "revenue comes right after displayed";
  EXPECT_EQ(listener.events[1].info.placement, "game_over");
  EXPECT_EQ(listener.events[2].info.revenue, 0.0123);
  ASSERT_NE(Services::AdScreen::Visible(), nullptr);
  EXPECT_EQ(ads->screen(), Services::AdScreen::Visible());

  // No close delay is set in this behaviour, so the service's own default applies and 5.1 s has to
  // be past it. The assert keeps the tap from dereferencing an empty position.
  Seconds(5.1);
  ASSERT_TRUE(ads->screen()->CloseButtonWorld());
  Tap(*ads->screen()->CloseButtonWorld());
  // The service lets go of the screen with the tap itself, while the hidden event is looked for
  // one frame later.
  EXPECT_EQ(ads->screen(), nullptr);
  Frame();
  EXPECT_EQ(listener.Lines(), (Strings{"loaded bp-i", "displayed bp-i", "revenue bp-i", "hidden bp-i"}));
  EXPECT_EQ(Services::AdScreen::Visible(), nullptr);
  // A line is the record's kind, a space and its unit, which is why the two initialisation records
  // end in a space. Calls and their answers are separate records, so "load" and "loaded" both
  // appear.
  EXPECT_EQ(Journal(), (Strings{"init ", "initialized ", "load bp-i", "loaded bp-i", "show bp-i", "displayed bp-i",
                                "revenue bp-i", "hidden bp-i"}));
}

// One row of the table below: a behaviour, a small script of calls and waits, and the listener
// lines that must have arrived when the script ends.
struct Scenario {
  const char* name;
  AdFormat format;
  // Borrowed, not copied: it points into the namespace-level strings below, which stay unchanged
  // for the whole run.
  const char* behaviour;
  const char* steps;  // "load", "show", "wait <seconds>"
  Strings events;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the struct's raw bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// The base fixture is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
class AdScenarios : public AdTests::AdServiceTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(AdScenarios, GiveTheirEventsInOrder) {
  const Scenario& s = GetParam();
  Install(s.behaviour);
  Initialize();
  std::istringstream steps(s.steps);
  // Steps are split at white space, and "wait" takes the following word as its seconds. "load wait
  // 0.3 show wait 3" loads, runs 0.3 s, shows and runs 3 s. A word that is none of the three is
  // passed over without an error, so a misspelt step just does nothing.
  for (std::string step; steps >> step;) {
    if (step == "load") Load(s.format, "u");
    if (step == "show") Show(s.format, "u", "p");
    if (step == "wait") {
      double seconds = 0;
      steps >> seconds;
      Seconds(seconds);
    }
  }
  // The whole list is compared once, at the end. A script therefore has to finish with a wait, as
  // even a refused show answers in a later frame: NoFill ends with "wait 0.1" for its
  // display_failed.
  EXPECT_EQ(listener.Lines(), s.events);
  EXPECT_EQ(Services::AdScreen::Visible(), nullptr) << "every scenario ends with the screen closed";
}

// A printf format whose single %s takes the settings object of unit "u"; a literal percent sign in
// it would have to be doubled. The settings lie over the defaults: a load takes 0.2 s, the
// countdown 1 s, and the screen closes itself after 2 s. The usual script of 0.3 s after the load
// and 3 s after the show outlasts these.
const char* kQuick = R"({"defaults": {"loadLatencySeconds": 0.2, "countdownSeconds": 1, "closeableAfterSeconds": 0,
                         "autoCloseSeconds": 2}, "units": {"u": %s}})";
// `unit` must be a complete JSON object; "{}" keeps the defaults. The text, with its end mark, has
// to fit the 512 characters, since snprintf cuts off what is longer and the JSON would lose its
// closing braces.
std::string Quick(const char* unit) {
  char text[512];
  std::snprintf(text, sizeof text, kQuick, unit);
  return text;
}
// These strings must stay above the scenarios and keep their contents, as the table stores their
// c_str() pointers. In kFailThenFill the "loads" script decides over the fill rate: with a rate of
// 0, the second load still fills.
const std::string kFill = Quick("{}"), kNoFill = Quick(R"({"fillRate": 0})"),
                  kFailThenFill = Quick(R"({"fillRate": 0, "loads": ["fail", "fill"]})"),
                  kNeverLoads = Quick(R"({"loads": ["never"]})"), kShowFails = Quick(R"({"shows": ["fail", "ok"]})"),
                  kShowNeverAnswers = Quick(R"({"shows": ["never_answer"]})"),
                  kSilent = Quick(R"({"silent": ["displayed", "hidden"]})"),
                  kRewardAfter = Quick(R"({"rewardTiming": "after_hidden"})"),
                  kRewardNever = Quick(R"({"rewardTiming": "never"})"),
                  kClosedEarly = Quick(R"({"countdownSeconds": 3, "autoCloseSeconds": 1})"),
                  kBlocker = Quick(R"({"blocker": true})");

// The times in the behaviours decide the rewarded cases. With a 1 s countdown and an automatic
// close at 2 s, the reward precedes hidden; with a 3 s countdown and a close at 1 s, there is
// none. A failed display uses the ad up, so the second show of that case fails as well, until a
// new load fills. The last argument turns the row's name into the test's name, so names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdScenarios,
    ::testing::Values(
        Scenario{"FillThenShow", AdFormat::Interstitial, kFill.c_str(), "load wait 0.3 show wait 3",
                 {"loaded u", "displayed u", "revenue u", "hidden u"}},
        Scenario{"NoFill", AdFormat::Interstitial, kNoFill.c_str(), "load wait 0.3 show wait 0.1",
                 {"load_failed u", "display_failed u"}},
        Scenario{"LoadScriptFailsThenFills", AdFormat::Interstitial, kFailThenFill.c_str(), "load wait 0.3 load wait 0.3",
                 {"load_failed u", "loaded u"}},
        Scenario{"ALoadNeverAnsweredKeepsTheUnitLoading", AdFormat::Interstitial, kNeverLoads.c_str(),
                 "load wait 5 load wait 5 show wait 0.1", {"display_failed u"}},
        Scenario{"DisplayFailureUsesTheAdUp", AdFormat::Interstitial, kShowFails.c_str(),
                 "load wait 0.3 show wait 0.1 show wait 0.1 load wait 0.3 show wait 3",
                 {"loaded u", "display_failed u", "display_failed u", "loaded u", "displayed u", "revenue u", "hidden u"}},
        Scenario{"AShowNeverAnswered", AdFormat::Interstitial, kShowNeverAnswers.c_str(), "load wait 0.3 show wait 5",
                 {"loaded u"}},
        Scenario{"SilencedCallbacksNeverArrive", AdFormat::Interstitial, kSilent.c_str(), "load wait 0.3 show wait 3",
                 {"loaded u", "revenue u"}},
        Scenario{"RewardBeforeHidden", AdFormat::Rewarded, kFill.c_str(), "load wait 0.3 show wait 3",
                 {"loaded u", "displayed u", "revenue u", "reward u", "hidden u"}},
        Scenario{"RewardAfterHidden", AdFormat::Rewarded, kRewardAfter.c_str(), "load wait 0.3 show wait 3",
                 {"loaded u", "displayed u", "revenue u", "hidden u", "reward u"}},
        Scenario{"RewardNever", AdFormat::Rewarded, kRewardNever.c_str(), "load wait 0.3 show wait 3",
                 {"loaded u", "displayed u", "revenue u", "hidden u"}},
        Scenario{"ClosedBeforeTheCountdownEarnsNothing", AdFormat::Rewarded, kClosedEarly.c_str(),
                 "load wait 0.3 show wait 4", {"loaded u", "displayed u", "revenue u", "hidden u"}},
        Scenario{"BlockerLoadsAndShowsAsUsual", AdFormat::Rewarded, kBlocker.c_str(), "load wait 0.3 show wait 3",
                 {"loaded u", "displayed u", "revenue u", "reward u", "hidden u"}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

TEST_F(AdMediation, TheErrorsAndTheAdInformationSayWhatHappened) {
  // With a fill rate of 0, the fills come from the script. The first load and the one after the
  // failed show fill, the load of a loaded unit is refused, and the last load fails with the
  // "failure" error set here.
  Install(Quick(R"({"fillRate": 0, "loads": ["fill", "fill", "fail"], "blocker": true,
                    "failure": {"codeName": "NETWORK_ERROR", "message": "offline"},
                    "displayFailureError": {"codeName": "AD_DISPLAY_FAILED", "message": "broken"}, "shows": ["fail"]})"));
  Initialize();
  Load(AdFormat::Rewarded, "u");
  Seconds(0.3);
  ASSERT_EQ(listener.Lines(), Strings{"loaded u"});
  EXPECT_EQ(listener.events[0].info.networkName, "ZUBCustomAds");
  EXPECT_NE(listener.events[0].info.networkPlacement.find("blocker"), std::string::npos);
  // The comma after the number is part of the search, so a longer form such as 0.012300 would not
  // match. This test sets no revenue itself; the amount is the service's default.
  EXPECT_NE(listener.events[0].info.ToString().find(", revenue: 0.0123,"), std::string::npos)
      << "the shortest text that reads back as the amount: " << listener.events[0].info.ToString();
  Show(AdFormat::Rewarded, "u", "continue");
  Frame();
  EXPECT_EQ(listener.Last("display_failed u")->error, (Services::AdError{"AD_DISPLAY_FAILED", "broken"}));
  EXPECT_EQ(listener.Last("display_failed u")->info.placement, "continue");
  // The failed display has used the ad up, so this show is refused for want of an ad and carries
  // the service's own error, not the scripted AD_DISPLAY_FAILED.
  Show(AdFormat::Rewarded, "u", "continue");
  Frame();
  EXPECT_EQ(listener.Last("display_failed u")->error.codeName, "FULLSCREEN_AD_NOT_READY");
  Load(AdFormat::Rewarded, "u");
  Seconds(0.3);
  Load(AdFormat::Rewarded, "u");  // refused: the unit is loaded
  Seconds(0.3);
  // Frees the unit: a loaded unit refuses further loads, so its ad has to be used before the last
  // load can run into the scripted failure. The 3 s outlast the automatic close at 2 s.
  Show(AdFormat::Rewarded, "u", "");
  Seconds(3);
  Load(AdFormat::Rewarded, "u");
  Seconds(0.3);
  EXPECT_EQ(listener.Last("load_failed u")->error, (Services::AdError{"NETWORK_ERROR", "offline"}));
}

TEST_F(AdMediation, AShowWhileAnAdIsUpFailsAsAlreadyShowingAndLeavesTheOtherUnitReady) {
  Install(Quick("{}"));
  Initialize();
  Load(AdFormat::Interstitial, "i");
  Load(AdFormat::Rewarded, "r");
  Seconds(0.3);
  Show(AdFormat::Interstitial, "i");
  Show(AdFormat::Rewarded, "r");  // in the same frame: the first is not on screen yet
  Frame();
  // Unit "i" has no ad left by now, yet the error expected below is "already showing": a show that
  // is running is reported ahead of a missing ad.
  Show(AdFormat::Interstitial, "i");
  Frame();
  EXPECT_EQ(listener.Lines(), (Strings{"loaded i", "loaded r", "displayed i", "revenue i", "display_failed r",
                                       "display_failed i"}));
  EXPECT_EQ(listener.Last("display_failed r")->error.codeName, "FULLSCREEN_AD_ALREADY_SHOWING");
  EXPECT_EQ(listener.Last("display_failed i")->error.codeName, "FULLSCREEN_AD_ALREADY_SHOWING");
  // A show refused because another ad is up must not use up its own ad, otherwise "r" could not be
  // shown further down without a new load.
  EXPECT_TRUE(ads->IsAdReady(AdFormat::Rewarded, "r"));
  // The first ad closes itself after 2 s; 2.5 s leaves time for that and for its hidden event.
  Seconds(2.5);
  Show(AdFormat::Rewarded, "r");
  Frame();
  // Displayed and revenue arrive in the same frame, in that order, so revenue is the last line
  // after a single frame.
  EXPECT_EQ(listener.events.back().line, "revenue r") << "once the first closed, the second shows";
}

TEST_F(AdMediation, LoadsBeforeInitialisationOrOfALoadingOrLoadedUnitAreRecordedAndIgnored) {
  Install(Quick("{}"));
  Load(AdFormat::Interstitial, "u");
  Seconds(1);
  EXPECT_TRUE(listener.events.empty());
  Initialize();
  Call([&] { ads->SetLocalExtraParameter(AdFormat::Interstitial, "u", "amazon_ad_response", "bid-1"); });
  // The same key set twice keeps the later value: the load records below carry bid-2 and not
  // bid-1.
  Call([&] { ads->SetLocalExtraParameter(AdFormat::Interstitial, "u", "amazon_ad_response", "bid-2"); });
  Load(AdFormat::Interstitial, "u");
  Load(AdFormat::Interstitial, "u");
  Seconds(0.3);
  // The unit is loaded by now, which gives the third kind of refusal. The first load came before
  // initialisation and the third while the second was still out.
  Load(AdFormat::Interstitial, "u");
  Seconds(0.3);
  EXPECT_EQ(listener.Lines(), Strings{"loaded u"});

  std::vector<std::string> loads;
  for (const auto& r : Services::ServiceJournal::Read(Services::ServiceJournal::FolderIn(dir.path())).records) {
    if (r.kind != "load") continue;
    std::string line;
    // Joins the parameters in the order they were recorded, leaving out the format. std::get
    // throws if a load record ever holds a value that is not a string.
    for (const auto& p : r.parameters)
      if (p.name != "format") line += p.name + "=" + std::get<std::string>(p.value) + " ";
    loads.push_back(line);
  }
  // Four calls give four records, though only the second leads to an event. The first has no extra
  // because the parameter was set after it, and the refused loads still note the extra they would
  // have sent.
  EXPECT_EQ(loads, (Strings{"result=ignored: not initialized ", "extra.amazon_ad_response=bid-2 ",
                            "extra.amazon_ad_response=bid-2 result=ignored: already loading ",
                            "extra.amazon_ad_response=bid-2 result=ignored: already loaded "}));
}

TEST_F(AdMediation, UninstallingDropsPendingEventsAndRemovesTheScreen) {
  Install(Quick("{}"));
  Initialize();
  Load(AdFormat::Interstitial, "u");
  Load(AdFormat::Rewarded, "r");
  Seconds(0.3);
  Load(AdFormat::Interstitial, "later");
  Show(AdFormat::Rewarded, "r");
  Frame();
  ASSERT_NE(Services::AdScreen::Visible(), nullptr);
  // The countdown is 1 s and the automatic close comes at 2 s, so the service is removed while the
  // screen is still up.
  Seconds(1.1);  // the reward is earned and its event is on its way
  Services::InstallAdMediation(nullptr);
  EXPECT_EQ(Services::AdScreen::Visible(), nullptr);
  // Counted after the removal, so what arrived earlier does not matter. The 3 s that follow would
  // reach the automatic close, whose hidden event must not come.
  const size_t before = listener.events.size();
  Seconds(3);
  EXPECT_EQ(listener.events.size(), before) << "nothing of the removed service arrives";
  EXPECT_EQ(scene.FindAnywhere("Ad Screen r"), nullptr);
}

TEST_F(AdMediation, AScreenGoneWithItsSceneEndsTheShowWithHiddenOnTheNextPump) {
  Install(Quick("{}"));
  Initialize();
  Load(AdFormat::Rewarded, "u");
  Seconds(0.3);
  // A new scene becomes the current one, and the ad screen opens in the current scene. Resetting
  // the pointer later destroys the screen's objects from outside the service, without a close.
  auto level = std::make_unique<Engine::Scene>();  // the scene the ad shows in, closed under it
  Show(AdFormat::Rewarded, "u");
  Frame();
  ASSERT_NE(ads->screen(), nullptr);
  ASSERT_NE(level->FindAnywhere("Ad Screen u"), nullptr) << "the ad shows in the current scene";
  level.reset();
  EXPECT_EQ(ads->screen(), nullptr);
  EXPECT_EQ(Services::AdScreen::Visible(), nullptr);
  EXPECT_EQ(listener.Last("hidden u"), nullptr) << "not inside the scene's teardown";
  Frame();
  // The scene went away about a frame after the display, well before the 1 s countdown, so the
  // list has hidden but no reward.
  EXPECT_EQ(listener.Lines(), (Strings{"loaded u", "displayed u", "revenue u", "hidden u"})) << "no reward: not earned";

  // Nothing of the gone screen is held: the next show opens its own and ends as usual.
  Load(AdFormat::Rewarded, "u");
  Seconds(0.3);
  Show(AdFormat::Rewarded, "u");
  Frame();
  ASSERT_NE(ads->screen(), nullptr);
  // Past the automatic close at 2 s, with enough frames left for the hidden event to arrive.
  Seconds(2.1);  // the viewer's close
  EXPECT_EQ(ads->screen(), nullptr);
  const Strings lines = listener.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "hidden u"), 2);
  EXPECT_EQ(scene.FindAnywhere("Ad Screen u"), nullptr);
}

TEST_F(AdMediation, ASecondInitialisationIsIgnoredAndAServiceSetToNeverStaysUninitialised) {
  Install(R"({"initDelaySeconds": "never"})");
  int answers = 0;
  Call([&] { ads->InitializeSdk({"a"}, [&] { ++answers; }); });
  // Asked while the first call is still unanswered. With a delay of "never" neither callback may
  // run, however long the wait.
  Call([&] { ads->InitializeSdk({"a"}, [&] { ++answers; }); });
  Seconds(10);
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(ads->IsInitialized());
  // Puts a fresh service with default settings in place, so initialisation can be asked for again.
  // Of the next two calls only the first is answered, hence a count of 1.
  Install();
  Call([&] { ads->InitializeSdk({"a"}, [&] { ++answers; }); });
  Call([&] { ads->InitializeSdk({"a"}, [&] { ++answers; }); });
  Seconds(1);
  EXPECT_EQ(answers, 1);
}

TEST_F(AdMediation, TheSameSeedDrawsTheSameFillsAndLatencies) {
  auto run = [&](int seed) {
    // Each run installs a new service, so its draws start again from the seed. Latencies are drawn
    // from 0.1 s to 0.5 s, and the 0.6 s wait below outlasts the slowest load.
    Install("{\"seed\": " + std::to_string(seed) + R"(, "defaults": {"fillRate": 0.5, "loadLatencySeconds": [0.1, 0.5]}})");
    Initialize();
    // The listener outlives the service of a run, so lines of the run before have to go first.
    listener.events.clear();
    for (int i = 0; i < 16; ++i) Load(AdFormat::Interstitial, "u" + std::to_string(i));
    Seconds(0.6);
    std::vector<std::pair<std::string, long long>> out;
    // Frames are taken relative to the run's first event. The runs start at different absolute
    // frames, so raw counts would differ even with equal draws.
    for (const auto& e : listener.events) out.emplace_back(e.line, e.frame - listener.events.front().frame);
    return out;
  };
  const auto first = run(3);
  EXPECT_EQ(run(3), first);
  EXPECT_NE(run(4), first);
  int fills = 0;
  // rfind with position 0 tests for a prefix. "load_failed" does not begin with "loaded", so only
  // fills are counted.
  for (const auto& [line, frame] : first) fills += line.rfind("loaded", 0) == 0;
  EXPECT_GT(fills, 0);
  // Both outcomes must occur among the 16 loads; if one alone did, equal runs would say little
  // about the fill draws.
  EXPECT_LT(fills, 16);
}

TEST_F(AdMediation, TheSilentServiceNeverLoadsAndTheSilentBidderFailsInALaterFrame) {
  // Nothing is installed in this test, so both accessors hand out the silent services. Callers can
  // use them without asking first whether a service is there.
  Services::AdMediation().LoadAd(AdFormat::Interstitial, "u");
  EXPECT_FALSE(Services::AdMediation().IsInitialized());
  EXPECT_FALSE(Services::AdMediation().IsAdReady(AdFormat::Interstitial, "u"));
  std::vector<std::string> answers;
  Services::HeaderBidding().RequestVideoBid(
      "slot", 320, 480, [&](const Services::BidResponse&) { answers.push_back("response"); },
      [&](const Services::BidError& e) { answers.push_back(e.code); });
  EXPECT_TRUE(answers.empty());
  Frame();
  EXPECT_EQ(answers, Strings{"NOT_INITIALIZED"});
}

class HeaderBidding : public AdTests::AdServiceTest {
 protected:
  // Both callbacks add a line to `answers` stamped with the frame they run in, so a test can check
  // that a request is answered once and when.
  void Request() {
    Call([&] {
      Services::HeaderBidding().RequestVideoBid(
          "slot", 320, 480,
          [&](const Services::BidResponse& r) { answers.push_back(r.slotId + " " + r.text + " @" + Frame60()); },
          [&](const Services::BidError& e) { answers.push_back(e.code + " " + e.message + " @" + Frame60()); });
    });
  }
  static std::string Frame60() { return std::to_string(Engine::Time::frameCount()); }
  // Filled through callbacks that capture the fixture by reference; the tests clear it between the
  // behaviours they install.
  Strings answers;
};

TEST_F(HeaderBidding, AnswersEachRequestOnceAfterItsLatencyAsTheBehaviourSays) {
  Install(R"({"headerBidding": {"latencySeconds": 0.3}})");
  // Refused, but not inside the call: the error is expected in frame 1.
  Request();  // before Initialize
  Frame();
  Call([&] { Services::HeaderBidding().Initialize("app"); });
  // This and the next request get bids numbered 2 and 3: the refused first request took number 1,
  // and each request is answered on its own even when two are out together.
  Request();
  Request();
  Seconds(1);
  // Asked in frame 1, answered 0.3 s (18 frames) later.
  EXPECT_EQ(answers, (Strings{"NOT_INITIALIZED Initialize was not called @1", "slot aps-bid:slot:2 @19",
                              "slot aps-bid:slot:3 @19"}));

  answers.clear();
  Install(R"({"headerBidding": {"answer": "error", "errorCode": "NO_BID", "errorMessage": "none", "latencySeconds": 0}})");
  Services::HeaderBidding().Initialize("app");
  Request();
  Seconds(1);
  EXPECT_EQ(answers.size(), 1u);
  // Compares the code and message only. "NO_BID none " is 12 characters long, and the frame stamp
  // after it is left out.
  EXPECT_EQ(answers[0].substr(0, 12), "NO_BID none ");

  answers.clear();
  Install(R"({"headerBidding": {"answer": "never"}})");
  Services::HeaderBidding().Initialize("app");
  Request();
  Seconds(10);
  EXPECT_TRUE(answers.empty());
  // The journal runs on across the three installed behaviours, so the list covers the whole test.
  // The last request has no answer after it because its behaviour says "never".
  EXPECT_EQ(Journal("bid"), (Strings{"bid_request slot", "bid_error slot", "bid_init app", "bid_request slot", "bid_request slot",
                                     "bid slot", "bid slot", "bid_init app", "bid_request slot", "bid_error slot",
                                     "bid_init app", "bid_request slot"}));
}

TEST_F(AdMediation, ATimedPostRunsOnceRealTimeReachesItWhateverTheTimeScaleAndNeverInItsOwnFrame) {
  namespace Queue = Services::MainThreadQueue;
  Strings ran;
  // Only its address is used, to name the owner of the posts.
  const int owner = 0;
  // Game time stands still from here on, so the half-second post can come due only by real time.
  Engine::Time::SetTimeScale(0);
  Queue::PostAfterSeconds(&owner, 0, [&] { ran.push_back("now"); });
  Queue::PostAfterSeconds(&owner, 0.5, [&] { ran.push_back("half a second"); });
  Queue::Post(&owner, 1, [&] { ran.push_back("next frame"); });
  // Pumps the queue by hand in the frame of the posts. Even a delay of 0 s must wait for the next
  // frame, which keeps a callback from running inside the call that asked for it.
  Queue::RunDue();
  EXPECT_TRUE(ran.empty());
  Frame();
  EXPECT_EQ(ran, (Strings{"now", "next frame"})) << "in posting order";
  // Together with the frame above this stays below 0.5 s; the 0.2 s after it go past.
  Seconds(0.4);
  EXPECT_EQ(ran.size(), 2u);
  Seconds(0.2);
  EXPECT_EQ(ran.back(), "half a second");
  // The scale is global engine state. The checks above are EXPECTs, which do not leave the test,
  // so this line is reached after a failed one too.
  Engine::Time::SetTimeScale(1);
}

TEST_F(AdMediation, ManyShowsLeaveNoSceneObjectsBehind) {
  // The unit's own values replace the quick defaults: with no latency the ad is ready after one
  // frame, and the screen closes after 0.1 s. Each round of the loop thus ends within its 0.2 s.
  Install(Quick(R"({"autoCloseSeconds": 0.1, "loadLatencySeconds": 0})"));
  Initialize();
  auto objects = [&] {
    int n = 0;
    scene.ForEachObject([&](Engine::GameObject&) { ++n; });
    return n;
  };
  const int before = objects();
  for (int i = 0; i < 50; ++i) {
    Load(AdFormat::Rewarded, "u");
    Frame();
    Show(AdFormat::Rewarded, "u");
    Seconds(0.2);
  }
  EXPECT_EQ(objects(), before);
  const Strings lines = listener.Lines();
  // Shows that 50 ads really opened and ended; the object count would also be unchanged if no
  // screen had ever been made.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "hidden u"), 50);
}

}  // namespace
