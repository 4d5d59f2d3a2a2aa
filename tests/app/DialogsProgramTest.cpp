// The dialogs through the real program: the terms notice of a new player whose country is not
// known or who lives in the Pacific zone, the consent form of a consent country answered by
// --consent-answer, the developer menu opened by its swipe code, the legal dialog's data
// options, do-not-sell, the rating prompt and the review dialog, and the script's `button`
// errors. Every press goes through `button N`, `type` and `swipe` on the real input path; the
// button numbers come from the designer's popup assets and the menus' fixed orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../services/TcStringDecoder.h"
#include "PopupAssetsForTests.h"
#include "ProgramRun.h"
#include "support/TempDir.h"

namespace {

using AppTest::ProgramRun;
using nlohmann::json;

constexpr const char* kTags = ",pd50,gs01,gm01,sv01,gf01,tu02,hs02,lc00,";
// Ads ready within a second of their start.
constexpr const char* kQuickAds = R"({"initDelaySeconds": 0.2, "defaults": {"loadLatencySeconds": 0.3}})";
// Devices: no known country; California by its zone; a consent country.
const std::vector<std::string> kNoCountry = {"LC_ALL=C.UTF-8", "TZ=UTC"};
const std::vector<std::string> kPacific = {"LC_ALL=en_US.UTF-8", "TZ=America/Los_Angeles"};
const std::vector<std::string> kGermany = {"LC_ALL=de_DE.UTF-8", "TZ=Europe/Berlin"};

class Dialogs : public ::testing::Test {
 protected:
  // One launch running `script` (with --dump-state); the run.
  ProgramRun Launch(const std::string& script, const std::vector<std::string>& env = {},
                    const std::vector<std::string>& extra = {}) {
    std::ofstream(dir.file("ads.json")) << kQuickAds;
    std::ofstream(dir.file("script.txt")) << script << "\n";
    std::vector<std::string> args = {"--data-dir", Data(), "--seed", "3", "--ads", dir.file("ads.json"),
                                     "--script", dir.file("script.txt"), "--dump-state"};
    if (withTags) args.insert(args.end(), {"--tags", kTags});
    args.insert(args.end(), extra.begin(), extra.end());
    return AppTest::Run(dir.path().string(), args, env);
  }
  json State(const ProgramRun& run) {
    EXPECT_EQ(run.status, 0) << run.err;
    return AppTest::DumpedState(run);
  }
  // The `dump` lines a script printed, in order (the final --dump-state last).
  static std::vector<json> Dumps(const ProgramRun& run) {
    std::vector<json> dumps;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("{\"board\"", 0) == 0) dumps.push_back(json::parse(line, nullptr, false));
    return dumps;
  }
  std::string Data() const { return dir.file("data"); }
  bool withTags = true;  // false: the tags the first launch assigned, which the menus may change
  std::vector<std::string> Names(const std::string& service = "analytics", const std::string& kind = "event") {
    std::vector<std::string> names;
    for (const json& r : AppTest::EventsAfter(dir.path().string(), Data(), 0, service, kind)) names.push_back(r["name"]);
    return names;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // The stored preferences as `prefs dump` prints them.
  json Prefs() {
    const ProgramRun run = AppTest::Run(dir.path().string(), {"--data-dir", Data(), "prefs", "dump"});
    EXPECT_EQ(run.status, 0) << run.err;
    return json::parse(run.out, nullptr, false);
  }
  // The text stored under `key`; "absent" when there is none.
  static std::string PrefText(const json& prefs, const std::string& key) {
    if (!prefs.is_object() || !prefs.contains(key) || !prefs[key]["value"].is_string()) return "absent";
    return prefs[key]["value"];
  }
  // The consented purposes of the stored TC string, as a standard decoder reads them.
  static std::optional<std::vector<int>> TcPurposes(const json& prefs) {
    const auto tc = ServiceTests::DecodeTc(PrefText(prefs, "IABTCF_TCString"));
    if (!tc) return std::nullopt;
    return tc->purposesConsent;
  }
  // The `button N` line that presses the button of `popup` whose events call `operation`.
  static std::string Press(const std::string& popup, const std::string& operation) {
    return "button " + std::to_string(PopupAssetsForTests::ButtonCalling(popup, operation)) + "\nframes 30\n";
  }

  TestSupport::TempDir dir;
};

// --- the terms notice

TEST_F(Dialogs, NoKnownCountryGetsTheNoticeFirstAndAdsOnlyOnceAccepted) {
  const ProgramRun first = Launch("frames 30\ndump\ndrag 0 4 4\nframes 30\n", kNoCountry);
  const json waiting = State(first);
  const std::vector<json> dumps = Dumps(first);
  ASSERT_GE(dumps.size(), 1u) << first.out;
  EXPECT_TRUE(dumps[0]["popup"]["inPopup"]) << "the notice shows at the first focus gain";
  EXPECT_EQ(dumps[0]["popup"]["showing"], "TermsAndPrivacy");
  EXPECT_TRUE(dumps[0]["legal"]["termsRequired"]);
  EXPECT_EQ(waiting["piecesPlaced"], 0) << "a drag under the notice does not reach the board";
  EXPECT_TRUE(Has(Names(), "cTermsAndPrivacyShown"));
  EXPECT_TRUE(Names("ads", "init").empty()) << "no ad service starts before the terms are accepted";

  const json accepted =
      State(Launch("frames 30\n" + Press("TermsAndPrivacy", "TermsAndPrivacyContinueTapped") + "frames 90\n", kNoCountry));
  EXPECT_TRUE(accepted["legal"]["termsAccepted"]);
  EXPECT_FALSE(accepted["popup"]["inPopup"]);
  EXPECT_TRUE(Has(Names(), "cTermsAndPrivacyAccepted"));
  EXPECT_FALSE(Names("ads", "init").empty()) << "the ads start once the terms are accepted";

  const json next = State(Launch("frames 30\ndrag 0 4 4\nframes 10\n", kNoCountry));
  EXPECT_TRUE(next["popup"]["showing"].is_null()) << "an accepted notice does not come back";
  EXPECT_EQ(next["piecesPlaced"], 1);
}

TEST_F(Dialogs, HeadlessSummaryNamesWhatWaitsForThePlayer) {
  const std::vector<std::string> headless = {"--data-dir", Data(), "--seed", "3", "--headless", "--frames", "60"};
  const ProgramRun notice = AppTest::Run(dir.path().string(), headless, kNoCountry);
  ASSERT_EQ(notice.status, 0) << notice.err;
  EXPECT_NE(notice.out.find("  waiting for the player: popup \"TermsAndPrivacy\" (its first button: \"Accept\")\n"),
            std::string::npos)
      << notice.out;
  std::filesystem::remove_all(Data());
  const ProgramRun plain = AppTest::Run(dir.path().string(), headless);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("headless run of 60 frames"), std::string::npos) << plain.out;
  EXPECT_EQ(plain.out.find("waiting for the player"), std::string::npos) << "nothing waits for a US player: " << plain.out;
}

TEST_F(Dialogs, PacificZoneUsDeviceGetsTheNoticeAndOtherUsDevicesDoNot) {
  const json pacific = State(Launch("frames 30\n", kPacific));
  EXPECT_EQ(pacific["legal"]["geo"], "US");
  EXPECT_EQ(pacific["popup"]["showing"], "TermsAndPrivacy");
  std::filesystem::remove_all(Data());
  const json elsewhere = State(Launch("frames 30\n"));
  EXPECT_TRUE(elsewhere["popup"]["showing"].is_null());
  EXPECT_FALSE(elsewhere["legal"]["termsRequired"]);
}

// --- the consent form of a consent country

struct ConsentCase {
  const char* name;
  const char* answer;
  const char* purposeConsents;  // IABTCF_PurposeConsents as written
  std::vector<int> tcPurposes;  // the consented purposes the TC string carries
  bool adsConsent;              // what the ad network was told
};

void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }

class ConsentForm : public Dialogs, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentForm, FollowsTheNoticeAndItsAnswerDecidesTheAds) {
  const ConsentCase& c = GetParam();
  // No frames between the press and the wait: the form may show and answer itself within them.
  const std::string script = "frames 30\nbutton " +
                             std::to_string(PopupAssetsForTests::ButtonCalling("TermsAndPrivacy", "TermsAndPrivacyContinueTapped")) +
                             "\nwait dialog 10\ndump\nwait no-dialog 10\nframes 90\n";
  const ProgramRun run = Launch(script, kGermany, {"--consent-answer", c.answer});
  const json state = State(run);
  const std::vector<json> dumps = Dumps(run);
  ASSERT_GE(dumps.size(), 2u) << run.out;
  EXPECT_EQ(dumps[0]["dialog"], "consent form") << "the form shows once the terms are accepted";
  EXPECT_TRUE(state["dialog"].is_null());
  EXPECT_EQ(state["legal"]["geo"], "DE");
  EXPECT_TRUE(state["legal"]["consentRecorded"]);

  const json prefs = Prefs();
  ASSERT_TRUE(prefs.is_object());
  EXPECT_EQ(PrefText(prefs, "IABTCF_PurposeConsents"), c.purposeConsents) << prefs.dump();
  EXPECT_EQ(TcPurposes(prefs), c.tcPurposes) << "the TC string: " << PrefText(prefs, "IABTCF_TCString");

  std::vector<json> told;
  for (const json& r : AppTest::EventsAfter(dir.path().string(), Data(), 0, "ads", "consent")) told.push_back(r["value"]);
  ASSERT_FALSE(told.empty()) << "the ad network is told the consent";
  EXPECT_EQ(told.back(), c.adsConsent ? "true" : "false");
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentForm,
                         ::testing::Values(ConsentCase{"StorageAndBasicAds", "1,3,4", "10110000000", {1, 3, 4}, true},
                                           ConsentCase{"RejectAll", "none", "00000000000", {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the developer menu

// A popup up, the internal code swiped, and the popup's closing button: the developer menu.
std::string OpenDevMenu() {
  std::string script = "show rate\nframes 30\n";
  for (const std::string& swipe : PopupAssetsForTests::InternalSwipes()) script += "swipe " + swipe + " internal\n";
  return script + "button 0\nframes 30\n";  // "No" closes the rating prompt
}

TEST_F(Dialogs, DeveloperMenuOpensByItsCodeAndItsButtonsWork) {
  // 0 Enable Dev Mode; 2 Change Group(s) -> 0 Change Group -> 6 "7"; 5 Change Ad Mode -> 2 ForceOff;
  // 9 Change Test Tag with the tag typed in.
  withTags = false;
  const std::string script = OpenDevMenu() + "dump\nbutton 0\nframes 30\n" + OpenDevMenu() +
                             "button 2\nframes 30\nbutton 0\nframes 30\nbutton 6\nframes 30\n" + OpenDevMenu() +
                             "button 5\nframes 30\nbutton 2\nframes 30\n" + OpenDevMenu() +
                             "button 9\nframes 30\ntype ,gs01,qa77,\nbutton 0\nframes 30\nfocus lost\nframes 2\n";
  const ProgramRun run = Launch(script);
  State(run);
  const std::vector<json> dumps = Dumps(run);
  ASSERT_GE(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["popup"]["title"], "Dev Mode");
  const std::vector<std::string> names = Names();
  EXPECT_TRUE(Has(names, "cDevModeDialogShown"));
  EXPECT_TRUE(Has(names, "cDevModeDialogShown_dev")) << "events after Enable Dev Mode have their _dev twins";
  const json prefs = Prefs();
  ASSERT_TRUE(prefs.contains("zubAdsMode")) << prefs.dump();
  EXPECT_EQ(prefs["zubAdsMode"]["value"], 1) << "ForceOff is stored as 1";
  const json record = json::parse(prefs["SavedAppData-ZUBAnalytics"]["value"].get<std::string>(), nullptr, false);
  EXPECT_EQ(record["zubGroup"], 7);
  EXPECT_EQ(record["zubTestTag"], ",gs01,qa77,") << "the typed test tag is saved";
}

TEST_F(Dialogs, DeveloperMenuCrashKillsTheAppAndTheCrashIsRecorded) {
  const ProgramRun run = Launch(OpenDevMenu() + "button 3\nframes 30\n");
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers catch the bad write, report it and exit instead.
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(run.err.find("AddressSanitizer") != std::string::npos || run.err.find("runtime error") != std::string::npos)
      << run.err;
#else
  EXPECT_EQ(run.status, 128 + SIGSEGV) << "the app dies by an access violation: " << run.err;
#endif
  EXPECT_FALSE(Names("crash", "crash").empty()) << "the next events run lists the crash";
}

// --- the legal dialog

TEST_F(Dialogs, DataRequestChallengeStaysOpenWhenWrongAndSendsWhenRight) {
  const std::string toRequest = "show legal\nframes 30\n" + Press("LegalPopupData", "LegalPopupDataTapped") +
                                "type 94105\n" + Press("LegalZipCodeCheck", "VerifyZipCode") +
                                Press("LegalDataOptions", "RequestMyDataTapped") +
                                Press("RequestMyDataWarning", "RequestMyDataWarningContinueTapped");
  const std::string verify = Press("RequestMyDataRequest", "RequestMyDataVerifyRequestChallenge");
  const ProgramRun run = Launch(toRequest + "type xrwcvfkb rlcl\n" + verify + "dump\ntype XRWCVFKB RLCL\n" + verify);
  State(run);
  const std::vector<json> dumps = Dumps(run);
  ASSERT_GE(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["popup"]["showing"], "RequestMyDataRequest") << "a wrong answer leaves the same popup open";
  EXPECT_TRUE(dumps[0]["popup"]["inPopup"]);
  const std::vector<std::string> names = Names();
  EXPECT_TRUE(Has(names, "cLegalDataValidZip"));
  EXPECT_EQ(std::count(names.begin(), names.end(), "cDataRequest"), 1);
  EXPECT_EQ(dumps[1]["popup"]["showing"], "RequestMyDataSending");
}

TEST_F(Dialogs, ZipCheckAndDoNotSellOnAndOff) {
  // Long and odd enough that no time, id or count of a run's output holds it by chance.
  const std::string zip = "86420975318";
  const std::string toOptions = "show legal\nframes 30\n" + Press("LegalPopupData", "LegalPopupDataTapped") +
                                "type " + zip + "\n" + Press("LegalZipCodeCheck", "VerifyZipCode") +
                                Press("LegalDataOptions", "DataOptionsTapped");
  // Developer mode on first and the info log printed: the SDK's log lines are written only then.
  const ProgramRun on = Launch(OpenDevMenu() + "button 0\nframes 30\n" + toOptions +
                                   Press("DataOptionsDoNotSellStatus", "EnableDoNotSell") + "frames 10\n",
                               {}, {"--verbose"});
  EXPECT_TRUE(State(on)["legal"]["doNotSell"]);
  EXPECT_TRUE(Has(Names(), "cLegalDataInvalidZip")) << "an invalid zip still opens the data options";
  EXPECT_NE((on.out + on.err).find("Invalid California zip code"), std::string::npos) << "the SDK logs, without the code";
  std::string logged = on.err;
  std::istringstream lines(on.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("{\"board\"", 0) != 0) logged += line + "\n";  // the state dumps show the field, as QA asked
  const ProgramRun events = AppTest::Run(dir.path().string(), {"--data-dir", Data(), "events", "--json"});
  ASSERT_EQ(events.status, 0) << events.err;
  EXPECT_EQ(logged.find(zip), std::string::npos) << "the typed zip code is never logged";
  EXPECT_EQ(events.out.find(zip), std::string::npos) << "nor sent";
  const ProgramRun off = Launch(toOptions + Press("DataOptionsDoNotSellStatus", "DisableDoNotSell") + "frames 10\n");
  EXPECT_FALSE(State(off)["legal"]["doNotSell"]);
  std::vector<std::string> told;
  for (const json& r : AppTest::EventsAfter(dir.path().string(), Data(), 0, "ads", "do_not_sell")) told.push_back(r["value"]);
  ASSERT_GE(told.size(), 2u);
  EXPECT_TRUE(std::find(told.begin(), told.end(), "true") != told.end()) << "the ad network follows do-not-sell";
  EXPECT_EQ(told.back(), "false");
}

// --- the rating prompt and the review dialog

TEST_F(Dialogs, RatingPromptNoClosesYesShowsTheReviewDialog) {
  const ProgramRun no = Launch("show rate\nframes 30\ndump\nbutton 0\nframes 60\n");
  const std::vector<json> asked = Dumps(no);
  ASSERT_GE(asked.size(), 1u);
  EXPECT_EQ(asked[0]["popup"]["buttons"], json::array({"No", "Yes"}));
  const json afterNo = State(no);
  EXPECT_FALSE(afterNo["popup"]["inPopup"]);
  EXPECT_TRUE(afterNo["dialog"].is_null()) << "No asks for no review";

  const ProgramRun yes = Launch("show rate\nframes 30\nbutton 1\nwait dialog 10\ndump\nbutton 6\nframes 30\n");
  const std::vector<json> dumps = Dumps(yes);
  ASSERT_GE(dumps.size(), 1u) << yes.err;
  EXPECT_EQ(dumps[0]["dialog"], "review dialog");
  EXPECT_TRUE(State(yes)["dialog"].is_null()) << "Not now closes it";
}

// --- the support popup, by its long press and from the settings

TEST_F(Dialogs, SupportPopupOpensByTheLongPressAndSendsTheTypedMessage) {
  const ProgramRun run = Launch("show rate\nframes 30\nhold long-press 3.5\nframes 30\ndump\n"
                                "type  the board  froze \n" + Press("Support", "SendSupportMessage") + "show support\nframes 30\n");
  const json state = State(run);
  const std::vector<json> dumps = Dumps(run);
  ASSERT_GE(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["popup"]["showing"], "Support") << "a long press on the title opens the support popup";
  EXPECT_EQ(state["popup"]["showing"], "Support") << "show support opens it too";
  EXPECT_EQ(state["popup"]["input"], "") << "a popup shown anew starts with an empty field";
  const std::vector<json> sent = AppTest::EventsAfter(dir.path().string(), Data(), 0);
  const auto message = std::find_if(sent.begin(), sent.end(), [](const json& r) { return r["name"] == "cSupportMessage"; });
  ASSERT_NE(message, sent.end());
  EXPECT_NE(message->dump().find(" the board  froze "), std::string::npos) << "typed as written, spaces kept: " << *message;
}

// --- the bot

TEST_F(Dialogs, BotAcceptsTheNoticeAndAnswersTheConsentFormAsAPlayer) {
  const ProgramRun run = AppTest::Run(dir.path().string(),
                                      {"--data-dir", Data(), "--tags", kTags, "--seed", "5", "--autoplay", "--dump-state"}, kGermany);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const json state = AppTest::DumpedState(run);
  EXPECT_TRUE(state["legal"]["termsAccepted"]);
  EXPECT_TRUE(state["legal"]["consentRecorded"]);
  EXPECT_NE(run.out.find("autoplay: 1 games"), std::string::npos) << run.out;
  const json prefs = Prefs();
  EXPECT_EQ(PrefText(prefs, "IABTCF_PurposeConsents"), "11111111111") << "Accept all consents to every purpose";
  EXPECT_EQ(TcPurposes(prefs), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// --- the script's button errors

TEST_F(Dialogs, ButtonWithNothingToPressStopsTheScriptNamingTheLine) {
  const ProgramRun none = Launch("frames 5\nbutton 3\n");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("line 2: no popup or dialog is showing"), std::string::npos) << none.err;
  const ProgramRun past = Launch("show rate\nframes 30\nbutton 40\n");
  EXPECT_EQ(past.status, 2);
  EXPECT_NE(past.err.find("line 3: the popup"), std::string::npos) << past.err;
  EXPECT_NE(past.err.find("has no button 40"), std::string::npos) << past.err;
  const ProgramRun typed = Launch("show rate\nframes 30\ntype hello\n");
  EXPECT_EQ(typed.status, 2);
  EXPECT_NE(typed.err.find("line 3: the popup has no input field"), std::string::npos) << typed.err;
  EXPECT_EQ(typed.err.find("hello"), std::string::npos) << "a text meant for a field is not echoed: " << typed.err;
}

}  // namespace
