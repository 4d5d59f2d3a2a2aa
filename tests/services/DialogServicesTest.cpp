// The other services behind the SDK's dialogs: the in-app review dialog pressed through real
// input and its injected errors, the advertising id kept per data folder, a crash recorded
// before the reporter returns, the mediation debugger's list of units, and the stack of
// service dialogs.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "DialogTestKit.h"
#include "services/Ads/AdMediationService.h"
#include "services/Ads/LocalAdMediation.h"
#include "services/Ads/LocalAdMediationDebugger.h"
#include "services/Crashes/CrashReporter.h"
#include "services/Crashes/LocalCrashReporter.h"
#include "services/Device/AdvertisingId.h"
#include "services/Device/LocalAdvertisingId.h"
#include "services/Review/InAppReview.h"
#include "services/Review/ReviewDialog.h"

namespace {

using Strings = std::vector<std::string>;

// Drives the review flow the way a game would: InstallReview puts the service in place and makes
// the manager, Request obtains the information, and Launch spends it. Answers come in later
// frames, so each helper steps the scene itself, and launch outcomes gather in `launches` for the
// tests to compare. InstallReview has to come first, since `manager` is null until then.
class ReviewTest : public ServiceTests::DialogTest {
 protected:
  void InstallReview(Services::LocalReviewSettings review = {}) {
    Services::LocalServicesSettings settings;
    settings.review = std::move(review);
    Install(std::move(settings));
    manager = Services::Review().CreateManager();
  }
  // Returns null when the request fails; `error` is written only in that case, so on success the
  // caller's string keeps its old text. The callback writes to this call's locals, so the answer
  // has to arrive within the two frames stepped here.
  std::shared_ptr<const Services::ReviewInfo> Request(std::string* error = nullptr) {
    std::shared_ptr<const Services::ReviewInfo> info;
    bool answered = false;
    manager->RequestReviewFlow([&](auto i, auto e) {
      answered = true;
      info = i;
      if (error && e) *error = *e;
    });
    EXPECT_FALSE(answered) << "the answer came inside the call";
    Frames(2);
    EXPECT_TRUE(answered);
    return info;
  }
  // Steps a single frame, enough for the dialog to come up but leaving the flow open, so a test
  // can inspect or press the dialog before the outcome lands in `launches`.
  void Launch(std::shared_ptr<const Services::ReviewInfo> info) {
    manager->LaunchReviewFlow(std::move(info), [this](std::optional<std::string> error) {
      launches.push_back(error ? "error: " + *error : "done");
    });
    Frame();
  }
  std::unique_ptr<Services::ReviewManager> manager;
  Strings launches;
};

TEST_F(ReviewTest, TheDialogTakesStarsAndSubmitThenTheFlowCompletes) {
  InstallReview();
  auto info = Request();
  ASSERT_TRUE(info);
  Launch(info);
  // Top() gives the base type, and stars() needs the review dialog; the cast yields null if
  // nothing is up or another kind of dialog is on top.
  auto* dialog = dynamic_cast<Services::ReviewDialog*>(Services::ServiceDialog::Top());
  ASSERT_NE(dialog, nullptr);
  // Press goes by these positions: 0 to 4 are the stars, 5 is Submit and 6 is Not now, so Press(3)
  // gives four stars. A change of layout order breaks the presses below.
  ASSERT_EQ(dialog->ButtonScreenRects().size(), 7u) << "five stars, Submit, Not now";
  Settle();
  Press(5);  // Submit before a star does nothing
  EXPECT_TRUE(Services::ServiceDialog::Showing());
  Press(3);  // the fourth star
  EXPECT_EQ(dialog->stars(), 4);
  EXPECT_TRUE(launches.empty()) << "the flow runs until the dialog closes";
  Press(5);
  Frames(2);
  EXPECT_EQ(launches, Strings{"done"});
  EXPECT_FALSE(Services::ServiceDialog::Showing());
  // Records adds a space only when a record has a value, so "dialog_shown " stands for a value
  // that is present but empty. The exact list also shows that the Submit without a star left no
  // record.
  EXPECT_EQ(Records("review"), (Strings{"flow_requested ok", "dialog_shown ", "dialog_closed 4"}));

  Launch(info);  // the information is used once
  Frames(2);
  EXPECT_EQ(launches.back(), "error: the review information was used already");
  EXPECT_FALSE(Services::ServiceDialog::Showing());
}

TEST_F(ReviewTest, NotNowCompletesTheFlowAsWell) {
  InstallReview();
  Launch(Request());
  Settle();
  Press(6);
  Frames(2);
  // The caller gets the same "done" as after a rating; only the journal tells a dismissal from a
  // submitted score.
  EXPECT_EQ(launches, Strings{"done"});
  EXPECT_EQ(Records("review").back(), "dialog_closed dismissed");
}

TEST_F(ReviewTest, InjectedErrorsAnswerAsTheRealServiceDoesAndShowNothing) {
  Services::LocalReviewSettings failingRequest;
  failingRequest.requestError = "Review service unavailable";
  InstallReview(failingRequest);
  std::string error;
  EXPECT_FALSE(Request(&error));
  EXPECT_EQ(error, "Review service unavailable");
  // Passes on what a failed request returned. The launch must answer with an error through its
  // callback instead of using the null pointer.
  Launch(nullptr);
  Frames(2);
  EXPECT_EQ(launches, Strings{"error: no review information from this service"});

  Services::LocalReviewSettings failingLaunch;
  failingLaunch.launchError = "Play Store not found";
  InstallReview(failingLaunch);
  // The comparison below covers the whole list, so the error from the first half has to go.
  launches.clear();
  Launch(Request());
  EXPECT_FALSE(Services::ServiceDialog::Showing());
  Frames(2);
  EXPECT_EQ(launches, Strings{"error: Play Store not found"});
}

TEST_F(ReviewTest, AManagerDroppedOrReplacedWhileItsTasksRunStillHearsTheirEnd) {
  Services::LocalReviewSettings review;
  // The dialog answers itself with this score, so the test presses nothing and only lets 0.7 s
  // pass, which is 42 frames.
  review.autoStars = 5;
  InstallReview(review);
  Launch(Request());
  // The assignment destroys the first manager while its launch is still open, so the pending
  // callback must not depend on that object.
  manager = Services::Review().CreateManager();  // the caller's next request makes a new one
  Seconds(0.7);
  EXPECT_FALSE(Services::ServiceDialog::Showing()) << "it answered itself and went";
  EXPECT_EQ(launches, Strings{"done"}) << "the launch completes without the manager that started it";
  EXPECT_EQ(Records("review").back(), "dialog_closed 5");

  // A request answered after its manager went, and a launch that failed at once.
  std::string requested = "unanswered";
  manager->RequestReviewFlow([&](auto info, auto) { requested = info ? "info" : "no info"; });
  manager->LaunchReviewFlow(nullptr, [this](std::optional<std::string> error) {
    launches.push_back(error ? "error: " + *error : "done");
  });
  // No frame has run since the two calls above, so both answers are still due when their manager
  // goes.
  manager.reset();
  Frames(2);
  EXPECT_EQ(requested, "info");
  EXPECT_EQ(launches.back(), "error: no review information from this service");

  // The service going takes what is still pending with it.
  manager = Services::Review().CreateManager();
  manager->RequestReviewFlow([&](auto, auto) { requested = "answered after the service went"; });
  // A late callback would overwrite `requested`, so finding "info" still there shows it was
  // dropped. The manager outlives its service here, and the fixture's destructor shuts down once
  // more, so a repeated shutdown must be harmless.
  Services::ShutdownLocalServices();
  Frames(2);
  EXPECT_EQ(requested, "info");
}

class AdvertisingIdTest : public ServiceTests::DialogTest {
 protected:
  // Steps exactly one frame and returns "unanswered" if no id came by then; `limited` is set only
  // by an answer.
  std::string RequestId(bool* limited = nullptr) {
    std::string id = "unanswered";
    Services::AdvertisingId().RequestAdvertisingId([&](std::string i, bool l, std::optional<std::string> error) {
      EXPECT_FALSE(error);
      id = i;
      if (limited) *limited = l;
    });
    EXPECT_EQ(id, "unanswered") << "the id arrives a frame later";
    Frames(1);
    return id;
  }
};

TEST_F(AdvertisingIdTest, TheIdIsAUuidMadeOncePerDataFolder) {
  // Replaces the in-memory store opened by the fixture with one kept in the folder, so the id can
  // outlast Close and a new Install.
  Engine::Preferences::Open(dir.path().string());
  Install();
  const std::string id = RequestId();
  // The fixed 4 is the UUID version digit and [89ab] the variant, as in a random UUID; upper-case
  // hex would fail.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
  Services::ShutdownLocalServices();
  Engine::Preferences::Close();

  Engine::Preferences::Open(dir.path().string());
  Install();
  EXPECT_EQ(RequestId(), id) << "the same folder keeps its id";

  TestSupport::TempDir other;
  Engine::Preferences::Open(other.path().string());
  // There is no new Install after the store changed, so the same service has to look in the store
  // open now and not hold on to the earlier id.
  EXPECT_NE(RequestId(), id) << "another folder is another device";
  Engine::Preferences::Close();  // before `other` goes with its folder
}

TEST_F(AdvertisingIdTest, TheTrackingFlagComesFromTheSettingsAndItsReadCanFail) {
  Services::LocalServicesSettings settings;
  settings.advertisingId.limitAdTracking = true;
  Install(settings);
  bool limited = false;
  RequestId(&limited);
  EXPECT_TRUE(limited);
  // Starts with text so that the check below proves a successful read clears it.
  std::string error = "stale";
  EXPECT_TRUE(Services::AdvertisingId().IsLimitAdTrackingEnabled(error));
  EXPECT_EQ(error, "");

  // limitAdTracking stays true, so the false returned below comes from the failed read and not
  // from the setting.
  settings.advertisingId.flagReadFails = true;
  Install(settings);
  EXPECT_FALSE(Services::AdvertisingId().IsLimitAdTrackingEnabled(error));
  EXPECT_EQ(error, Services::LocalAdvertisingId::kFlagError);

  Services::ShutdownLocalServices();
  EXPECT_FALSE(Services::AdvertisingId().IsLimitAdTrackingEnabled(error));
  EXPECT_EQ(error, "no advertising-id client") << "the silent client's failure";
}

class CrashTest : public ServiceTests::DialogTest {};

TEST_F(CrashTest, ACrashIsOnDiskWithItsLatestBreadcrumbsWhenRecordCrashReturns) {
  Install();
  // Logs more than the reporter keeps: with 20 kept out of 25, entries 1 to 5 fall away and 6 is
  // the oldest left. The literal 6 below must change if kCrashBreadcrumbs does.
  for (int i = 1; i <= 25; ++i) Services::Crashes().Log("ZUBLifecycle " + std::to_string(i));
  Services::Crashes().RecordCrash("Forced crash from the developer menu");
  // Read while the reporter is still open, as after a process dying right here.
  const auto reading = Services::ServiceJournal::Read(Services::LocalCrashReporter::FolderIn(dir.path()));
  // Points into `reading`, which must stay alive while it is used; the loop leaves it at the last
  // crash found.
  const Services::ServiceRecord* crash = nullptr;
  for (const auto& r : reading.records)
    if (r.kind == "crash") crash = &r;
  ASSERT_NE(crash, nullptr);
  EXPECT_EQ(crash->name, "Forced crash from the developer menu");
  ASSERT_EQ(crash->parameters.size(), Services::LocalCrashReporter::kCrashBreadcrumbs);
  EXPECT_EQ(ServiceTests::Param(*crash, "breadcrumb"), "ZUBLifecycle 6") << "the oldest kept comes first";
  EXPECT_EQ(std::get<std::string>(crash->parameters.back().value), "ZUBLifecycle 25");
}

class DebuggerTest : public ServiceTests::DialogTest {
 protected:
  // A reference cast throws std::bad_cast when another implementation is in place, so call this
  // only while the local services are installed.
  Services::LocalAdMediation& Ads() { return dynamic_cast<Services::LocalAdMediation&>(Services::AdMediation()); }
};

TEST_F(DebuggerTest, ListsTheKeyAndEveryUnitWithItsStateAndCloses) {
  Services::LocalServicesSettings settings;
  std::string error;
  auto behaviour = Services::AdBehaviour::FromText(
      R"({"defaults": {"loadLatencySeconds": 0.1}, "units": {"bad": {"fillRate": 0}, "slow": {"loads": ["never"]}}})", error);
  ASSERT_TRUE(behaviour) << error;
  settings.ads = *behaviour;
  Install(settings);
  auto& ads = Services::AdMediation();
  ads.SetSdkKey("key");
  // Each unit ends in a different state: "good" loads, "bad" has a fill rate of 0, "slow" never
  // gets its answer, and "banner" is never asked to load.
  ads.InitializeSdk({"good", "bad", "slow", "banner"}, [] {});
  Seconds(1);
  ads.LoadAd(Services::AdFormat::Interstitial, "good");
  ads.LoadAd(Services::AdFormat::Interstitial, "bad");
  ads.LoadAd(Services::AdFormat::Rewarded, "slow");
  // 30 frames, well past the 0.1 s load latency, so only "slow" is still loading.
  Seconds(0.5);

  ads.ShowMediationDebugger();
  Frame();
  auto* debugger = Ads().debugger();
  ASSERT_NE(debugger, nullptr);
  EXPECT_EQ(Services::ServiceDialog::Top(), debugger);
  // Rows do not follow the order of the loads: "bad" precedes "good" though it was loaded after
  // it, and the unit without a load comes last with "-" for its format.
  EXPECT_EQ(debugger->Lines(), (Strings{"SDK key: set", "Service: initialized", "bad  INTER  failed", "good  INTER  ready",
                                        "slow  REWARDED  loading", "banner  -  not loaded"}));
  ads.ShowAd(Services::AdFormat::Interstitial, "good", "p", "p");
  Frames(2);
  // Row 3 is "good": two heading rows, then "bad" at 2.
  EXPECT_EQ(debugger->Lines()[3], "good  INTER  showing") << "the list follows the units while it is up";

  ads.ShowMediationDebugger();  // one at a time
  Frame();
  EXPECT_EQ(Services::ServiceDialog::Stack().size(), 1u);
  Settle();
  Press(0);  // Close
  Frames(2);
  // Asks the service again because the pointer taken earlier may no longer be valid once the
  // dialog has closed.
  EXPECT_EQ(Ads().debugger(), nullptr);
  EXPECT_FALSE(Services::ServiceDialog::Showing());
  EXPECT_EQ(Records("ads").back(), "debugger_closed");
}

TEST_F(DebuggerTest, DialogsStackNewestFirstAndShutdownTakesThemAllDown) {
  Services::LocalServicesSettings settings;
  Install(settings);
  Services::AdMediation().ShowMediationDebugger();
  auto manager = Services::Review().CreateManager();
  std::shared_ptr<const Services::ReviewInfo> info;
  manager->RequestReviewFlow([&](auto i, auto) { info = i; });
  // Both the debugger and the review answer need these frames; `info` is null until the answer
  // comes, and launching with it then would only give an error.
  Frames(2);
  manager->LaunchReviewFlow(info, [](auto) {});
  Frame();
  const auto stack = Services::ServiceDialog::Stack();
  ASSERT_EQ(stack.size(), 2u);
  // Index 0 is the dialog opened last, the one on top that Press would reach.
  EXPECT_EQ(stack[0]->Kind(), "review dialog");
  EXPECT_EQ(stack[1]->Kind(), "mediation debugger");
  Services::ShutdownLocalServices();
  Frame();
  EXPECT_FALSE(Services::ServiceDialog::Showing());
}

}  // namespace
