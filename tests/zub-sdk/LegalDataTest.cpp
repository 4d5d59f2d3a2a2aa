// The legal dialog: its data options by country, the California zip check, the typed request
// and deletion challenges, their follow-ups at focus gains, and do-not-sell.
#include <gtest/gtest.h>

#include <cctype>

#include "zub-sdk/LegalTestKit.h"

namespace LegalTests {
namespace {

using ZUB::Helpers::ZUBDataRequestStatus;
using Status = ZUBDataRequestStatus;
// The LL suffix makes the last product 64-bit: 86,400 seconds times 1000 is 86,400,000 ms, the
// unit in which the tests move the clock.
constexpr int64_t kDayMs = 24 * 3600 * 1000LL;

// The trailing underscore matters: a class named LegalData would hide the fixture's LegalData()
// method inside these tests.
class LegalData_ : public LegalFixture {
 protected:
  // A US device outside California: ads run, nothing interrupts.
  void SetUp() override {
    LegalFixture::SetUp();
    UseDevice("US", "EST");
  }
  // The popup an operation shows ("" when it shows none).
  std::string ShownBy(void (ZUBLegal::*operation)()) {
    // The old popup is cleared first, so an operation that shows nothing returns empty text and
    // one that shows the same screen again is still noticed. This needs a launch with a popup
    // manager, since Main is dereferenced unchecked.
    PopupManager::Main()->currentPopup = nullptr;
    (Legal().*operation)();
    return PopupShown();
  }
  // Index of the first recorded call of `service` sending `event`; -1 when none.
  int CallIndex(const std::string& service, const std::string& event) const {
    // The services write to one shared call list, so comparing two indices tells which send came
    // first. Only the first match counts, and the name of the call differs between analytics and
    // the others.
    const auto& calls = services.log->calls;
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].service == service && calls[i].call == (service == "analytics" ? "LogEvent" : "SendEvent") &&
          calls[i].name == event)
        return static_cast<int>(i);
    return -1;
  }
  // Sent does not include these sends, so an event that goes to both services has to be checked
  // with both counters.
  int AttributionSent(const std::string& event) const {
    return static_cast<int>(TestDoubles::Named(services.log->AttributionEvents(), event).size());
  }
  // The prefix is 17 characters long, and only lines that start with it are kept, without it. The
  // result is empty unless developer mode was on when the lines were written.
  std::vector<std::string> LegalLogLines() const {
    std::vector<std::string> found;
    for (const auto& line : SdkLog())
      if (line.rfind("[ZUBLegal.cpp] - ", 0) == 0) found.push_back(line.substr(17));
    return found;
  }
};

// Each row follows one path through three taps: the legal dialog, its data button and then the
// data options, with the popup expected at each step and the event for the last two.
struct RouteCase {
  const char* name;
  std::optional<std::string> geo;
  const char* rules;
  const char* dialog;
  const char* data;
  const char* dataEvent;
  const char* options;
  const char* optionsEvent;
};
void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.name; }

class LegalRouting : public LegalData_, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(LegalRouting, TheDataOptionsFollowTheDevicesCountryAskedAnewAndTheRules) {
  const RouteCase& c = GetParam();
  Launch();
  // The launch has already stored US, so changing only the locale now shows which of the two
  // countries the dialog follows.
  quietNative->state().localeGeo = c.geo;
  // The US launch gives NO, so the value is set by hand. That lets a row pair any country with
  // either rule, such as JP with YES.
  LegalData().cGDPRAppliesString = c.rules;

  EXPECT_EQ(ShownBy(&ZUBLegal::ShowLegalDialog), c.dialog);
  EXPECT_EQ(Sent("cLegalTapped"), 1);
  EXPECT_EQ(ShownBy(&ZUBLegal::LegalPopupDataTapped), c.data);
  // Rows that expect no event skip this check, and the loop at the end still proves that none of
  // the four was sent for them.
  if (*c.dataEvent) {
    EXPECT_EQ(Sent(c.dataEvent), 1);
  }
  EXPECT_EQ(ShownBy(&ZUBLegal::DataOptionsTapped), c.options);
  if (*c.optionsEvent) {
    EXPECT_EQ(Sent(c.optionsEvent), 1);
  }
  // Events the row does not name must be absent. The US row names the zip check and do-not-sell,
  // so the other two have to stay at 0.
  for (const char* event : {"cLegalDataShown", "cLegalZipCodeCheckShown", "cLegalGDPRConsentStatusShown",
                            "cLegalDoNotSellShown"}) {
    // Wrapping the event in std::string compares the text; two plain character pointers would
    // compare addresses.
    if (std::string(event) != c.dataEvent && std::string(event) != c.optionsEvent) {
      EXPECT_EQ(Sent(event), 0) << event;
    }
  }
}

// BR and JP both run with NO yet end differently, so the country counts by itself. The two JP rows
// differ only in the rules, so the rules count as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegalRouting,
    ::testing::Values(RouteCase{"US", "US", "NO", "LegalPopupData", "LegalZipCodeCheck", "cLegalZipCodeCheckShown",
                                "DataOptionsDoNotSellStatus", "cLegalDoNotSellShown"},
                      RouteCase{"BR", "BR", "NO", "LegalPopupData", "LegalDataOptions", "cLegalDataShown",
                                "DataOptionsConsentStatus", "cLegalGDPRConsentStatusShown"},
                      RouteCase{"rules apply, device now in JP", "JP", "YES", "LegalPopupData", "LegalDataOptions",
                                "cLegalDataShown", "DataOptionsConsentStatus", "cLegalGDPRConsentStatusShown"},
                      RouteCase{"JP without rules", "JP", "NO", "LegalPopupNoData", "", "", "", ""},
                      RouteCase{"no country", std::nullopt, "NO", "LegalPopupNoData", "", "", "", ""}));

struct ZipCase {
  const char* name;
  const char* text;
  bool valid;
};
void PrintTo(const ZipCase& c, std::ostream* out) { *out << c.name; }

class LegalZip : public LegalData_, public ::testing::WithParamInterface<ZipCase> {};

TEST_P(LegalZip, EveryCodeOpensTheDataOptionsAndOnlyItsValidityIsLogged) {
  const ZipCase& c = GetParam();
  Launch();
  SetDevMode(true);
  TypeIntoInputField(c.text);
  // The log is read from the recorded native calls. Dropping what the launch wrote lets the exact
  // comparison below allow a single legal line.
  quietNative->state().calls.clear();

  EXPECT_EQ(ShownBy(&ZUBLegal::VerifyZipCode), "LegalDataOptions");
  EXPECT_EQ(Sent("cLegalDataValidZip"), c.valid ? 1 : 0);
  EXPECT_EQ(Sent("cLegalDataInvalidZip"), c.valid ? 0 : 1);
  // Both outcomes open the same popup, but only a valid code is reported as data options shown, so
  // this event does not count how often the popup opened.
  EXPECT_EQ(Sent("cLegalDataShown"), c.valid ? 1 : 0);
  const std::vector<std::string> logged{c.valid ? "Valid California zip code" : "Invalid California zip code"};
  EXPECT_EQ(LegalLogLines(), logged) << "the typed code is never logged";
  EXPECT_EQ(SdkLogMentions("Text Entered"), 0);
}

// Accepted codes are five digits from 90000 to 96199 with both ends included, and 89999 and 96200
// lie one step outside. The letter, space and sign rows are five characters long, so a length
// check alone would not turn them away.
INSTANTIATE_TEST_SUITE_P(Cases, LegalZip,
                         ::testing::Values(ZipCase{"90000 the lowest", "90000", true},
                                           ZipCase{"96199 the highest", "96199", true},
                                           ZipCase{"four digits", "9021", false},
                                           ZipCase{"a letter among five", "902a0", false},
                                           ZipCase{"89999 below", "89999", false},
                                           ZipCase{"96200 above", "96200", false},
                                           ZipCase{"empty", "", false},
                                           ZipCase{"six digits", "902100", false},
                                           ZipCase{"a space", "9021 ", false},
                                           ZipCase{"a non-ASCII digit", "9021\u0663", false},
                                           ZipCase{"a sign", "+9021", false}));

TEST_F(LegalData_, TheRequestChallengeMustMatchExactly) {
  Launch();
  Legal().RequestMyDataTapped();
  EXPECT_EQ(PopupShown(), "RequestMyDataWarning");
  EXPECT_EQ(ShownBy(&ZUBLegal::RequestMyDataWarningContinueTapped), "RequestMyDataRequest");

  // The letters match but the case does not. A mismatch has to leave the status as it was and
  // reach no service.
  TypeIntoInputField("xrwcvfkb rlcl");
  EXPECT_EQ(ShownBy(&ZUBLegal::RequestMyDataVerifyRequestChallenge), "RequestMyDataRequest") << "the same screen again";
  // One showing comes from the continue button and one from the failed check.
  EXPECT_EQ(Sent("cLegalDataRequestShown"), 2);
  EXPECT_EQ(LegalData().dataRequestStatus, Status::ZUB_DATA_REQUEST_STATUS_NEVER_REQUESTED);
  EXPECT_EQ(AttributionSent("cDataRequest"), 0) << "nothing is sent";

  TypeIntoInputField("XRWCVFKB RLCL");
  EXPECT_EQ(ShownBy(&ZUBLegal::RequestMyDataVerifyRequestChallenge), "RequestMyDataSending");
  EXPECT_EQ(Sent("cLegalDataRequestingShown"), 1);
  EXPECT_EQ(LegalData().dataRequestStatus, Status::ZUB_DATA_REQUEST_STATUS_REQUESTED);
  // The save still says REQUESTING while memory has moved on to REQUESTED. If the process stops
  // before the next save, the request is sent again and not lost.
  EXPECT_EQ(Saved().dataRequestStatus, Status::ZUB_DATA_REQUEST_STATUS_REQUESTING) << "requested is saved later";
  EXPECT_EQ(LegalData().dataRequestedTimestamp, now);
  const std::string id = LegalData().cDataRequestId.value_or("");
  ASSERT_EQ(id.size(), 8u);
  // The lambda takes an unsigned char because isalnum is undefined for negative values, which a
  // plain char can hold.
  EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](unsigned char ch) { return std::isalnum(ch); })) << id;

  const int toAttribution = CallIndex("attribution", "cDataRequest");
  const int toAnalytics = CallIndex("analytics", "cDataRequest");
  // CallIndex gives -1 for a missing call, so without this check any analytics send would pass the
  // order test below even if attribution got nothing.
  ASSERT_GE(toAttribution, 0);
  EXPECT_GT(toAnalytics, toAttribution) << "attribution first, then analytics";
  // This refers into the call list, which can move its elements when another call is recorded, so
  // it is read only before the next operation.
  const auto& sent = services.log->calls[toAttribution];
  ASSERT_NE(sent.Text("cDataRequestId"), nullptr);
  EXPECT_EQ(*sent.Text("cDataRequestId"), id);
  ASSERT_NE(sent.Text("zubId"), nullptr);
  EXPECT_EQ(*sent.Text("zubId"), Record().zubId.value_or(""));
  EXPECT_EQ(AttributionSent("cDataRequest"), 1);
  ASSERT_NE(services.log->calls[toAnalytics].Param("cDataRequestId"), nullptr);

  // The same button led to the warning at the start of the test; the stored status now picks the
  // popup.
  EXPECT_EQ(ShownBy(&ZUBLegal::RequestMyDataTapped), "RequestMyDataRequested");
  EXPECT_EQ(Sent("cLegalDataRequestedShown"), 1);
}

TEST_F(LegalData_, TheDeleteChallengeMustMatchExactly) {
  Launch();
  EXPECT_EQ(ShownBy(&ZUBLegal::DeleteMyDataTapped), "DeleteMyDataWarning");
  EXPECT_EQ(ShownBy(&ZUBLegal::DeleteMyDataContinueTapped), "DeleteMyDataDelete");

  TypeIntoInputField("ftzn gsaa eb nbup");
  EXPECT_EQ(ShownBy(&ZUBLegal::DeleteMyDataVerifyDeleteChallenge), "DeleteMyDataDelete");
  EXPECT_EQ(Sent("cLegalDeleteShown"), 2);
  EXPECT_EQ(AttributionSent("cDeleteDataRequest"), 0);
  // A mismatch must not reach the profile either, since this call is how it learns of the
  // deletion.
  EXPECT_EQ(profile->Calls("HandleDeleteDataRequest"), 0);

  TypeIntoInputField("FTZN GSAA EB NBUP");
  EXPECT_EQ(ShownBy(&ZUBLegal::DeleteMyDataVerifyDeleteChallenge), "DeleteMyDataConfirm");
  EXPECT_EQ(Sent("cLegalDeleteConfirmShown"), 1);
  EXPECT_TRUE(Saved().retryDeleteDataRequest) << "saved before the send";
  // The flag is already cleared in memory but still set in the save. A stop before the next save
  // therefore repeats the deletion at a later focus gain, as the next test shows.
  EXPECT_FALSE(LegalData().retryDeleteDataRequest);
  EXPECT_EQ(profile->Calls("HandleDeleteDataRequest"), 1);
  const int toAttribution = CallIndex("attribution", "cDeleteDataRequest");
  const int toAnalytics = CallIndex("analytics", "cDeleteDataRequest");
  ASSERT_GE(toAttribution, 0);
  EXPECT_GT(toAnalytics, toAttribution);
  EXPECT_NE(services.log->calls[toAttribution].Text("zubId"), nullptr);
  EXPECT_TRUE(services.log->calls[toAnalytics].analyticsParameters.empty()) << "no parameters to analytics";
}

TEST_F(LegalData_, ARequestAndADeletionCutOffBeforeTheirSaveAreSentAgainAtTheNextFocusGain) {
  Launch();
  TypeIntoInputField("XRWCVFKB RLCL");
  Legal().RequestMyDataVerifyRequestChallenge();
  const std::string id = *LegalData().cDataRequestId;

  Launch();  // the process stopped before a focus loss saved the record
  EXPECT_EQ(LegalData().dataRequestStatus, Status::ZUB_DATA_REQUEST_STATUS_REQUESTING);
  Focus(true);
  // The count is one and not two because the relaunch begins with an empty call log, so this is
  // the second send alone.
  ASSERT_EQ(AttributionSent("cDataRequest"), 1);
  // The second send carries the saved id and not a new one, so both sends name the same request.
  EXPECT_EQ(*TestDoubles::Named(services.log->AttributionEvents(), "cDataRequest")[0].Text("cDataRequestId"), id);
  EXPECT_GT(CallIndex("analytics", "cDataRequest"), CallIndex("attribution", "cDataRequest"));
  EXPECT_EQ(LegalData().dataRequestStatus, Status::ZUB_DATA_REQUEST_STATUS_REQUESTED);
  Focus(false);
  Focus(true);
  EXPECT_EQ(AttributionSent("cDataRequest"), 1) << "the save recorded that it went out";

  TypeIntoInputField("FTZN GSAA EB NBUP");
  Legal().DeleteMyDataVerifyDeleteChallenge();
  Launch();
  EXPECT_TRUE(LegalData().retryDeleteDataRequest);
  Focus(true);
  EXPECT_EQ(AttributionSent("cDeleteDataRequest"), 1);
  EXPECT_GT(CallIndex("analytics", "cDeleteDataRequest"), CallIndex("attribution", "cDeleteDataRequest"));
  EXPECT_FALSE(LegalData().retryDeleteDataRequest);
  Focus(false);
  Focus(true);
  EXPECT_EQ(AttributionSent("cDeleteDataRequest"), 1);
  // The earlier focus loss saved the request as REQUESTED, so this launch has only the deletion
  // left to send.
  EXPECT_EQ(AttributionSent("cDataRequest"), 0) << "nothing else is pending";
}

TEST_F(LegalData_, ARequestIsReadyEightFullDaysAfterItWasMade) {
  Launch();
  TypeIntoInputField("XRWCVFKB RLCL");
  Legal().RequestMyDataVerifyRequestChallenge();
  const int64_t made = now;
  Focus(false);

  now = made + 7 * kDayMs;
  Focus(true);
  EXPECT_EQ(LegalData().dataRequestStatus, Status::ZUB_DATA_REQUEST_STATUS_REQUESTED) << "day 7";
  // Each step in time needs its own focus loss and gain, because readiness is worked out at the
  // gain and not when the clock passes the limit.
  Focus(false);
  // The limit itself counts as ready. Eight days are 8 times 86,400,000, or 691,200,000 ms, so at
  // 691,199,999 the request still waits and one millisecond later it is ready.
  now = made + ZUBLegal::DATA_REQUEST_READY_AFTER_MS - 1;
  Focus(true);
  EXPECT_EQ(LegalData().dataRequestStatus, Status::ZUB_DATA_REQUEST_STATUS_REQUESTED);
  Focus(false);
  now = made + ZUBLegal::DATA_REQUEST_READY_AFTER_MS;
  Focus(true);
  EXPECT_EQ(LegalData().dataRequestStatus, Status::ZUB_DATA_REQUEST_STATUS_READY) << "8 full days";

  // The count is taken before the tap, so the check at the end shows that the tap added nothing on
  // the analytics side.
  const int analyticsBefore = Sent("cLegalDataReadyShown");
  EXPECT_EQ(ShownBy(&ZUBLegal::RequestMyDataTapped), "RequestMyDataReady");
  ASSERT_EQ(AttributionSent("cLegalDataReadyShown"), 1);
  EXPECT_NE(TestDoubles::Named(services.log->AttributionEvents(), "cLegalDataReadyShown")[0].Text("cDataRequestId"),
            nullptr);
  EXPECT_EQ(Sent("cLegalDataReadyShown"), analyticsBefore) << "to the attribution service only";
}

TEST_F(LegalData_, AnUnknownStoredRequestStatusIsLoggedShowsNothingAndIsKept) {
  ZUBSave::SaveJsonObject(ZUBLegal::SAVE_KEY, nlohmann::ordered_json{{"dataRequestStatus", 7}});
  Launch();
  SetDevMode(true);
  quietNative->state().calls.clear();

  EXPECT_EQ(ShownBy(&ZUBLegal::RequestMyDataTapped), "");
  EXPECT_EQ(LegalLogLines(), std::vector<std::string>{"Problem determining data request status."});
  Focus(false);
  // The focus loss has just saved the record. Reading the raw JSON shows the number on disk
  // itself, so a 7 replaced by a known status would be noticed.
  EXPECT_EQ(nlohmann::ordered_json::parse(ZUBSave::LoadString(ZUBLegal::SAVE_KEY))["dataRequestStatus"], 7)
      << "no new request can be filed over it";
}

TEST_F(LegalData_, AStoredRequestStatusThatIsNoNumberKeepsTheDefault) {
  // Text in place of a number is skipped at loading, unlike the 7 in the test above, which is a
  // number and is kept.
  ZUBSave::SaveJsonObject(ZUBLegal::SAVE_KEY, nlohmann::ordered_json{{"dataRequestStatus", "REQUESTED"}});
  Launch();

  EXPECT_EQ(LegalData().dataRequestStatus, Status::ZUB_DATA_REQUEST_STATUS_NEVER_REQUESTED);
  EXPECT_EQ(ShownBy(&ZUBLegal::RequestMyDataTapped), "RequestMyDataWarning");
}

// Sees, when the SDK tells it, what the legal service holds and has saved.
class DoNotSellProfile : public TestDoubles::TestProfile {
 public:
  void EnableDoNotSell() override { Seen(true); }
  void DisableDoNotSell() override { Seen(false); }
  // One entry is taken at the moment of the call: what the SDK asked for, what the service holds
  // in memory, what is on disk, and how many do-not-sell events had gone out by then.
  struct Sight {
    bool asked, held, saved;
    int enabledEventsSent;
  };
  std::vector<Sight> sights;
  // The profile cannot reach the fixture's counters, so the test supplies this function. Until it
  // is set, the count is recorded as 0.
  std::function<int()> enabledEvents;

 private:
  void Seen(bool asked) {
    // A call that comes while there is no legal service is not recorded, as there would be no
    // state to compare it with.
    if (!ZUB::Helpers::ZUBLegal::HasShared()) return;
    // The saved record is merged into a fresh object, so a value that is only in memory cannot
    // pass for a saved one.
    ZUB::Helpers::ZUBLegal::PersistentData saved;
    ZUB::Saving::MergeSavedRecord(ZUB::Helpers::ZUBLegal::SAVE_KEY, saved);
    sights.push_back({asked, ZUB::Helpers::ZUBLegal::Shared().Data.doNotSell, saved.doNotSell,
                      enabledEvents ? enabledEvents() : 0});
  }
};

TEST_F(LegalData_, DoNotSellIsSetAndSavedBeforeTheProfileHearsOfItThenReported) {
  auto& dnsProfile = LaunchWith<DoNotSellProfile>();
  dnsProfile.enabledEvents = [this] { return Sent("cLegalDoNotSellEnabled") + Sent("cLegalDoNotSellDisabled"); };
  // Calls recorded before this point are dropped, so the first entry belongs to the
  // EnableDoNotSell call below.
  dnsProfile.sights.clear();

  Legal().EnableDoNotSell();
  ASSERT_EQ(dnsProfile.sights.size(), 1u);
  EXPECT_TRUE(dnsProfile.sights[0].asked);
  EXPECT_TRUE(dnsProfile.sights[0].held);
  EXPECT_TRUE(dnsProfile.sights[0].saved) << "saved before the profile is told";
  EXPECT_EQ(dnsProfile.sights[0].enabledEventsSent, 0) << "the event follows";
  EXPECT_EQ(Sent("cLegalDoNotSellEnabled"), 1);

  // This runs after the choice was saved as true, so a false on disk has to come from a new save
  // and cannot be a mere default.
  Legal().DisableDoNotSell();
  ASSERT_EQ(dnsProfile.sights.size(), 2u);
  EXPECT_FALSE(dnsProfile.sights[1].asked);
  EXPECT_FALSE(dnsProfile.sights[1].held);
  EXPECT_FALSE(dnsProfile.sights[1].saved);
  EXPECT_EQ(Sent("cLegalDoNotSellDisabled"), 1);

  Legal().EnableDoNotSell();
  // Turning the choice on may send signals too. Clearing the log leaves only the one from the
  // direct call below.
  services.log->calls.clear();
  Legal().SetFirebaseAllowAdsPersonalization();
  const auto signals = services.log->Of("analytics", "SetAllowAdPersonalizationSignals");
  ASSERT_EQ(signals.size(), 1u);
  EXPECT_EQ(signals[0].value, "false") << "no personalised ads once the player opted out";
}

}  // namespace
}  // namespace LegalTests
