/*
 * Drives the rate-and-review service from request to system dialog against a review platform
 * played by the test. The doubles put every completion callback into one shared ReviewCalls
 * record; a test calls those by hand, steps the scene so the service can move on, then checks the
 * analytics events, the saved JSON record and the launches. The service under test is one shared
 * object for the whole process, so the fixture resets it before Init and again at the end. The
 * locale decides the path: the English cases pass through the pre-prompt, the French one goes
 * straight to the dialog.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AppInfo.h"
#include "services/Review/InAppReview.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBFunctionCaller.h"
#include "zub-sdk/Helpers/ZUBRateAndReview.h"
#include "zub-sdk/Popups/PopupManager.h"
#include "zub-sdk/SdkStoreFixture.h"

namespace {

using ZUB::Helpers::ZUBFunctionEnums;
using ZUB::Helpers::ZUBRateAndReview;
using ZUB::Helpers::ZUBRateAndReviewZUBFunctions;
using ZUB::Saving::ZUBSave;

// A review service whose answers the test gives by hand, recording what was asked of it.
struct ReviewCalls {
  int managersMade = 0;
  // Callbacks stay here in the order of asking, index 0 the oldest, and remain after they are
  // called.
  std::vector<std::function<void(std::shared_ptr<const Services::ReviewInfo>, std::optional<std::string>)>> requests;
  std::vector<std::shared_ptr<const Services::ReviewInfo>> launchedWith;
  std::vector<std::function<void(std::optional<std::string>)>> launches;
};

// The harshest a platform may be: a manager that is gone answers nothing more.
class RecordingReviewManager final : public Services::ReviewManager {
 public:
  explicit RecordingReviewManager(std::shared_ptr<ReviewCalls> calls) : _calls(std::move(calls)) {}
  // The stored callbacks live in ReviewCalls and outlast the manager, so the destructor only
  // lowers the shared flag and they turn silent by themselves.
  ~RecordingReviewManager() override { *_alive = false; }
  void RequestReviewFlow(std::function<void(std::shared_ptr<const Services::ReviewInfo>, std::optional<std::string>)>
                             done) override {
    // The lambda holds its own reference to the flag and not `this`, so it can still be called
    // once the manager is destroyed; the answer is then dropped without a sign.
    _calls->requests.push_back([alive = _alive, done = std::move(done)](auto info, auto error) {
      if (*alive) done(std::move(info), std::move(error));
    });
  }
  void LaunchReviewFlow(std::shared_ptr<const Services::ReviewInfo> info,
                        std::function<void(std::optional<std::string>)> done) override {
    // The information and its callback are pushed in the same call, so launchedWith[i] belongs to
    // launches[i].
    _calls->launchedWith.push_back(std::move(info));
    _calls->launches.push_back([alive = _alive, done = std::move(done)](auto error) {
      if (*alive) done(std::move(error));
    });
  }

 private:
  std::shared_ptr<ReviewCalls> _calls;
  // One flag per manager: destroying the first manager leaves the second one's callbacks working.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class RecordingReview final : public Services::InAppReview {
 public:
  explicit RecordingReview(std::shared_ptr<ReviewCalls> calls) : _calls(std::move(calls)) {}
  std::unique_ptr<Services::ReviewManager> CreateManager() override {
    ++_calls->managersMade;
    // All managers write to the same record, so requests from two managers land in one list in
    // call order.
    return std::make_unique<RecordingReviewManager>(_calls);
  }

 private:
  std::shared_ptr<ReviewCalls> _calls;
};

class RateAndReviewTest : public SdkTests::SdkStoreFixture {
 protected:
  void SetUp() override {
    SdkStoreFixture::SetUp();
    UseStartUpGround();  // version "1.0.0", code 10
    Specials::InitializeSpecials(R"({"APP_DISP_NAME_SHORT": "Blocks"})");
    Services::InstallInAppReview(std::make_unique<RecordingReview>(calls));
    // The reset comes before Init because the shared service would otherwise carry the state of an
    // earlier test into this one.
    ZUBRateAndReview::ResetProcessState();
    Service().Init();
  }
  void TearDown() override {
    // The installed double, the locale override and the shared service all outlive the fixture
    // object, so each is undone here to keep it out of the next test.
    Services::InstallInAppReview(nullptr);
    Engine::AppInfo::SetLocaleOverride(std::nullopt);
    ZUBRateAndReview::ResetProcessState();
    SdkStoreFixture::TearDown();
  }

  static ZUBRateAndReview& Service() { return ZUBRateAndReview::Shared(); }
  void Device(const char* locale) { Engine::AppInfo::SetLocaleOverride(std::string(locale)); }
  void Frames(int n) {
    // Steps of 1/60 s, so 60 frames make about one second; the tests below count their waiting
    // time this way.
    for (int i = 0; i < n; ++i) scene->Step(1.0f / 60);
  }
  // The popup's buttons go through the function caller, as a press would.
  static void Press(ZUBRateAndReviewZUBFunctions button) {
    ZUB::Helpers::ZUBFunctionCaller::CallMethod(ZUBFunctionEnums::ZUBRateAndReview, static_cast<int>(button), 0);
  }
  static void PressYes() { Press(ZUBRateAndReviewZUBFunctions::RequestAppRateFromPersonYesClicked); }
  static void PressNo() { Press(ZUBRateAndReviewZUBFunctions::RequestAppRateFromPersonNoClicked); }
  void AnswerRequest(std::optional<std::string> error = std::nullopt) {
    ASSERT_FALSE(calls->requests.empty()) << "no review flow was requested";
    // Answers the newest request. The callback is copied out first, so it stays valid even if
    // running it adds a request and the vector reallocates.
    auto done = calls->requests.back();
    // An error goes with null information and success with the shared `info`, never both.
    done(error ? nullptr : info, error);
  }
  // An English player's request, its information loaded and a Yes: the dialog is up.
  void LaunchTheDialog() {
    Device("en_US.UTF-8");
    Service().RequestAppRateFromPerson();
    AnswerRequest();
    PressYes();
    Frames(2);
    // A failed ASSERT only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_EQ(calls->launches.size(), 1u);
  }
  std::vector<std::string> Events() const { return TestDoubles::NamesOf(services.log->AnalyticsEvents()); }
  nlohmann::ordered_json Stored() const {
    // Parses the save anew at each call. With nothing saved it gives an empty object, where
    // operator[] yields null for a missing key, so a comparison fails instead of throwing.
    return nlohmann::ordered_json::parse(ZUBSave::LoadString(ZUBRateAndReview::SAVE_KEY, "{}"));
  }

  std::shared_ptr<ReviewCalls> calls = std::make_shared<ReviewCalls>();
  // Tests compare this pointer with the launched one, which shows that the very object given in
  // the answer is passed on.
  std::shared_ptr<const Services::ReviewInfo> info = std::make_shared<Services::ReviewInfo>();
};

// Checks the popup as data, without a scene. The order of the buttons matters: the popup manager
// test below clicks Yes by its index 1.
TEST_F(RateAndReviewTest, ThePrePromptAsksAboutTheAppWithNoThenYes) {
  const auto popup = ZUBRateAndReview::RatePrepPopup();
  EXPECT_EQ(popup->Title, "Enjoying Blocks?");
  EXPECT_EQ(popup->Description, "Please help support us by rating it 5 stars.");
  EXPECT_TRUE(popup->Include2ButtonsPerRow);
  ASSERT_EQ(popup->Buttons.size(), 2u);
  const std::pair<const char*, ZUBRateAndReviewZUBFunctions> expected[] = {
      {"No", ZUBRateAndReviewZUBFunctions::RequestAppRateFromPersonNoClicked},
      {"Yes", ZUBRateAndReviewZUBFunctions::RequestAppRateFromPersonYesClicked}};
  for (size_t i = 0; i < 2; ++i) {
    const auto& button = popup->Buttons[i];
    EXPECT_EQ(button.ButtonText, expected[i].first);
    EXPECT_FALSE(button.PersistsPopup) << button.ButtonText << " closes the popup";
    // Stops the test here if the list is empty, as the lines below index Events[0].
    ASSERT_EQ(button.Events.size(), 1u);
    EXPECT_TRUE(button.Events[0].isEnabled);
    EXPECT_EQ(button.Events[0].scriptType, ZUBFunctionEnums::ZUBRateAndReview);
    EXPECT_EQ(button.Events[0].ZUBRateAndReview, expected[i].second);
  }
}

TEST_F(RateAndReviewTest, AnEnglishPlayerSeesThePrePromptAndANoEndsTheFlow) {
  Device("en_US.UTF-8");
  Service().RequestAppRateFromPerson();
  EXPECT_EQ(Events(), std::vector<std::string>{"cRatePrepShouldShow"});
  EXPECT_EQ(Stored()["RatePrepLastShownInVersionCode"], "10") << "the version code is saved as text";
  EXPECT_EQ(Stored()["RatePrepLastShownInVersion"], "1.0.0");
  EXPECT_EQ(Stored()["RatePrepShownInAnyVersion"], true);
  EXPECT_EQ(calls->requests.size(), 1u) << "the review information loads while the pre-prompt shows";

  PressNo();
  // The answer arrives only after the No, and 90 frames (1.5 s) pass, so a launch that merely
  // waited for the information would show up.
  AnswerRequest();
  Frames(90);
  EXPECT_EQ(Events(), (std::vector<std::string>{"cRatePrepShouldShow", "cRateDoYouLikeNoTapped"}));
  EXPECT_EQ(Stored()["RatePrepLastClickedNoVersionCode"], "10");
  EXPECT_EQ(Stored()["RatePrepNoClickedInAnyVersion"], true);
  EXPECT_EQ(Stored()["SystemRateRequestedInAnyVersion"], false);
  EXPECT_TRUE(calls->launches.empty());
}

TEST_F(RateAndReviewTest, YesLaunchesTheReviewOnceAndASecondYesFindsNothingToLaunch) {
  Device("en_GB.UTF-8");
  Service().RequestAppRateFromPerson();
  AnswerRequest();
  Frames(1);
  // The answer and one frame are enough for the service to hold the information; from here a Yes
  // has something to launch.
  ASSERT_TRUE(Service().HasReviewInfo());

  PressYes();
  Frames(2);
  ASSERT_EQ(calls->launchedWith.size(), 1u);
  EXPECT_EQ(calls->launchedWith[0], info) << "the loaded review information is the one launched";
  // No error text means the dialog ended well, so no further event is expected after
  // cRateDialogShouldShow.
  calls->launches[0](std::nullopt);
  Frames(2);
  EXPECT_FALSE(Service().HasReviewInfo()) << "the information is used once";
  EXPECT_EQ(Events(), (std::vector<std::string>{"cRatePrepShouldShow", "cRateDoYouLikeYesTapped",
                                                "cRateDialogShouldShow"}));
  EXPECT_EQ(Stored()["RatePrepLastClickedYesVersionCode"], "10");
  EXPECT_EQ(Stored()["SystemRateLastRequestedInVersionCode"], "10");

  PressYes();
  // Two seconds, longer than the one second a Yes waits for information, so a delayed second
  // launch would be counted.
  Frames(120);
  EXPECT_EQ(calls->launchedWith.size(), 1u) << "no information is kept for a second dialog";
}

TEST_F(RateAndReviewTest, AFrenchPlayerSkipsThePrePromptAndGoesStraightToTheSystemDialog) {
  Device("fr_FR.UTF-8");
  Service().RequestAppRateFromPerson();
  // The dialog event and the saved flag are there at once, before the review information is
  // answered; the launch itself follows the answer without any Yes.
  EXPECT_EQ(Events(), std::vector<std::string>{"cRateDialogShouldShow"});
  EXPECT_EQ(Stored()["RatePrepShownInAnyVersion"], false);
  EXPECT_EQ(Stored()["SystemRateRequestedInAnyVersion"], true);
  AnswerRequest();
  Frames(3);
  EXPECT_EQ(calls->launchedWith.size(), 1u) << "the system dialog is attempted";
}

// What becomes of a Yes when the review information fails or comes late.
struct LateCase {
  const char* name;
  // When set, the request fails with this text before the Yes; when empty, good information
  // arrives framesBeforeAnswer frames after the Yes.
  std::optional<std::string> requestError;
  int framesBeforeAnswer;  // after the Yes
  const char* errorEvent;  // nullptr: none
};

class RateAndReviewLateTest : public RateAndReviewTest, public testing::WithParamInterface<LateCase> {};

TEST_P(RateAndReviewLateTest, TheYesGivesUpAfterOneSecondWithoutADialog) {
  const LateCase& c = GetParam();
  Device("en_US.UTF-8");
  Service().RequestAppRateFromPerson();
  if (c.requestError) {
    AnswerRequest(c.requestError);
    Frames(1);
  }
  PressYes();
  Frames(c.framesBeforeAnswer);
  // In the late case, 65 frames are about 1.08 s, just past the one-second limit, so even good
  // information must no longer open a dialog.
  if (!c.requestError) AnswerRequest();
  Frames(120);
  EXPECT_TRUE(calls->launches.empty());
  std::vector<std::string> expected{"cRatePrepShouldShow"};
  if (c.errorEvent) expected.emplace_back(c.errorEvent);
  // cRateDialogShouldShow is expected although nothing launches: it marks the attempt, not a
  // dialog on screen. The failed case reads prompt, request error, Yes, dialog; the late case is
  // the same without the error.
  expected.insert(expected.end(), {"cRateDoYouLikeYesTapped", "cRateDialogShouldShow"});
  EXPECT_EQ(Events(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RateAndReviewLateTest,
    testing::Values(LateCase{"RequestFailed", std::string("no store"), 0, "cRateDialogReqError"},
                    LateCase{"InformationAfterOneSecond", std::nullopt, 65, nullptr}),
    [](const testing::TestParamInfo<LateCase>& info) { return std::string(info.param.name); });

TEST_F(RateAndReviewTest, AFailedLaunchIsReported) {
  ASSERT_NO_FATAL_FAILURE(LaunchTheDialog());
  // An error text here reports a failed launch, unlike the request error, which comes before any
  // dialog is tried.
  calls->launches[0](std::string("launch refused"));
  Frames(2);
  EXPECT_EQ(Events().back(), "cRateDialogShowError");
}

// A new request makes a new manager; the routines of the earlier one still get their answers.
TEST_F(RateAndReviewTest, ASecondRequestWhileTheFirstLoadsLosesNeitherAnswer) {
  Device("en_US.UTF-8");
  Service().RequestAppRateFromPerson();
  Service().RequestAppRateFromPerson();
  ASSERT_EQ(calls->requests.size(), 2u);
  EXPECT_EQ(calls->managersMade, 2);
  // Had the second request destroyed the first manager, its flag would be down and this answer
  // lost. The failure that follows must not wipe the information already received.
  calls->requests[0](info, std::nullopt);
  calls->requests[1](nullptr, std::string("no store"));
  Frames(2);
  EXPECT_TRUE(Service().HasReviewInfo()) << "the first manager's information arrived";
  EXPECT_EQ(Events(), (std::vector<std::string>{"cRatePrepShouldShow", "cRatePrepShouldShow", "cRateDialogReqError"}));
  PressYes();
  Frames(2);
  ASSERT_EQ(calls->launchedWith.size(), 1u);
  EXPECT_EQ(calls->launchedWith[0], info);
}

TEST_F(RateAndReviewTest, ASecondRequestWhileTheDialogIsUpStillHearsHowTheDialogEnded) {
  ASSERT_NO_FATAL_FAILURE(LaunchTheDialog());
  // This makes a second manager while the first one's launch callback is still open. The first has
  // to stay alive, or the double would swallow the refusal below and no event would be logged.
  Service().RequestAppRateFromPerson();
  ASSERT_EQ(calls->managersMade, 2);
  calls->launches[0](std::string("launch refused"));
  Frames(2);
  EXPECT_EQ(Events().back(), "cRateDialogShowError");

  // AnswerRequest takes the last entry of the list, which is the second manager's request.
  AnswerRequest();  // the second manager's flow runs on
  PressYes();
  Frames(2);
  EXPECT_EQ(calls->launches.size(), 2u);
}

TEST_F(RateAndReviewTest, TheRecordMergesByFieldNameAndIsSavedOnFocusLoss) {
  // Four kinds of member in one record: two good ones, a number where text is expected, an unknown
  // name, and the fields left out altogether.
  ZUBSave::SaveString(ZUBRateAndReview::SAVE_KEY,
                      R"({"RatePrepLastShownInVersionCode": "7", "RatePrepShownInAnyVersion": true,
                          "RatePrepLastClickedNoVersion": 3, "retired": "x"})");
  // SetUp has already run Init on an empty save, so the service is reset to make it read this
  // record.
  ZUBRateAndReview::ResetProcessState();
  Service().Init();
  EXPECT_EQ(Service().Data.RatePrepLastShownInVersionCode, "7");
  EXPECT_TRUE(Service().Data.RatePrepShownInAnyVersion);
  EXPECT_EQ(Service().Data.RatePrepLastClickedNoVersion, "0") << "a member of the wrong type keeps the default";
  EXPECT_EQ(Service().Data.SystemRateLastRequestedInVersion, "0");

  Service().Data.SystemRateLastRequestedInVersion = "2.0";
  Service().HandleOnApplicationFocusFalse();
  EXPECT_EQ(Stored()["SystemRateLastRequestedInVersion"], "2.0");
  // Saving writes the fields the service knows, so an unknown member does not survive the next
  // save.
  EXPECT_FALSE(Stored().contains("retired"));
}

TEST_F(RateAndReviewTest, ThePrePromptShowsOnThePopupManagerAndItsYesClosesIt) {
  auto& manager = scene->CreateGameObject("PopupManager").AddComponent<ZUB::Popups::PopupManager>();
  ZUB::Popups::PopupManager::InitializeSingleton();
  Device("en_US.UTF-8");
  Service().RequestAppRateFromPerson();
  ASSERT_NE(manager.Showing(), nullptr);
  EXPECT_EQ(manager.Showing()->Title, "Enjoying Blocks?");
  AnswerRequest();
  Frames(1);
  // Index 1 is Yes. No frame is stepped after the click, so with the information loaded the launch
  // has to happen within the click itself.
  manager.ClickPopupButton(1);
  EXPECT_EQ(manager.Showing(), nullptr) << "Yes closes the pre-prompt";
  EXPECT_EQ(Events().at(1), "cRateDoYouLikeYesTapped");
  EXPECT_EQ(calls->launchedWith.size(), 1u);
}

}  // namespace
