// The local consent platform as the SDK meets it: the status by the device's country, the
// injected failures, the form in the window answered by presses through real input or by
// itself, and the IAB TCF keys it leaves in the default shared preferences, the TC string
// read back by a decoder written from the standard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogTestKit.h"
#include "TcStringDecoder.h"
#include "services/Consent/ConsentFormDialog.h"
#include "services/Consent/ConsentPlatform.h"
#include "services/Consent/LocalConsentPlatform.h"
#include "services/Consent/TcfKeys.h"
#include "support/FailingDisk.h"

namespace {

using Engine::Preferences;
using Services::ConsentAnswer;
using Services::ConsentStatus;
using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

// A whole number of tenths of a second, the unit a TC string keeps its times in, so kNowMs / 100 =
// 17,672,256,000 loses nothing and the decoded times can be compared exactly.
constexpr int64_t kNowMs = 1'767'225'600'000;  // 2026-01-01 00:00 UTC

// Walks the platform through the SDK's order of calls: InstallIn, Update, Load, Show, then reads
// the outcome from `dismissals`, the journal and the preferences. Load yields a form after a
// successful Update in a regulated country.
class ConsentPlatformTest : public ServiceTests::DialogTest {
 protected:
  // The locale is set before the install, and the clock replaces whatever the caller put in
  // `consent`, so time stamps don't depend on the day the tests run. A test may call this again to
  // go on with a fresh platform and other settings.
  void InstallIn(const std::string& locale, Services::LocalConsentSettings consent = {}) {
    SetLocale(locale);
    consent.clock = [] { return kNowMs; };
    Services::LocalServicesSettings settings;
    settings.consent = std::move(consent);
    Install(std::move(settings));
  }
  // "success" or "failed <code>", or "" while unanswered. The answer may come after this
  // returns, so the callbacks hold the result themselves.
  std::string Update(int frames = 3) {
    auto result = std::make_shared<std::string>();
    Services::Consent().RequestConsentInfoUpdate(
        {}, [result] { *result = "success"; },
        [result](Services::ConsentFormError e) { *result = "failed " + std::to_string(e.code); });
    EXPECT_EQ(*result, "") << "the answer came inside the call";
    Frames(frames);
    // A copy of the state after `frames` frames. An answer that comes later changes the callbacks'
    // string but not this one, so a caller that stepped too few frames has to look at
    // GetConsentStatus instead.
    return *result;
  }
  // Null when the load failed or gave no answer in time; `failure`, if passed, gets the message.
  // Unlike Update, the callbacks write to locals of this call, so the answer has to come within
  // the two frames stepped here.
  std::shared_ptr<Services::ConsentForm> Load(std::string* failure = nullptr) {
    std::shared_ptr<Services::ConsentForm> form;
    Services::Consent().LoadConsentForm([&](std::shared_ptr<Services::ConsentForm> f) { form = f; },
                                        [&](Services::ConsentFormError e) {
                                          if (failure) *failure = e.message;
                                        });
    Frames(2);
    return form;
  }
  // Shows `form`; `dismissals` counts the dismissals without an error.
  void Show(Services::ConsentForm& form) {
    // Both outcomes are appended in order, "dismissed" without an error and "error " plus the
    // message with one, so comparing the list checks the number of callbacks as well as their
    // result.
    form.Show([this](std::optional<Services::ConsentFormError> error) {
      dismissals.push_back(error ? "error " + error->message : "dismissed");
    });
    Frame();
  }
  // Null when no dialog is up or when the top one is of another type. The pointer isn't owned and
  // the dialog goes away once answered, so ask again after each step rather than keep it.
  Services::ConsentFormDialog* FormUp() const { return dynamic_cast<Services::ConsentFormDialog*>(Services::ServiceDialog::Top()); }
  Strings dismissals;
};

TEST_F(ConsentPlatformTest, ParsesTheAnswerOptionAndNamesWhatIsWrong) {
  struct Case {
    std::string text;
    std::optional<ConsentAnswer> answer;
    std::string errorPart;
  };
  // Purposes run from 1 to 11, so 0 and 12 mark both edges. "11,2" equals the choices {2, 11}:
  // order doesn't matter. "1;3" is quoted whole because a semicolon doesn't split, and "All" fails
  // because the words are case sensitive.
  const std::vector<Case> cases = {
      {"all", ConsentAnswer::All(), ""},
      {"none", ConsentAnswer::None(), ""},
      {"1,3,4", ConsentAnswer::Choices({1, 3, 4}), ""},
      {"11,2", ConsentAnswer::Choices({2, 11}), ""},
      {"", std::nullopt, "empty"},
      {"0", std::nullopt, "\"0\""},
      {"12", std::nullopt, "\"12\""},
      {"1,,3", std::nullopt, "\"\""},
      {"1,3,", std::nullopt, "comma"},
      {"1,3,1", std::nullopt, "twice"},
      {"All", std::nullopt, "\"All\""},
      {"1;3", std::nullopt, "\"1;3\""},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto answer = Services::ParseConsentAnswer(c.text, error);
    EXPECT_EQ(answer, c.answer) << "\"" << c.text << "\"";
    // Accepted answers have an empty errorPart, which any text would contain, so the message is
    // looked at for the rejected ones alone.
    if (!c.answer) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << "\"" << c.text << "\": " << error;
    }
  }
}

TEST_F(ConsentPlatformTest, StatusFollowsTheCountryAndTheStoredAnswer) {
  Services::LocalConsentSettings consent;
  consent.answer = ConsentAnswer::All();
  InstallIn("de_DE.UTF-8", consent);
  EXPECT_EQ(Services::Consent().GetConsentStatus(), ConsentStatus::Unknown) << "nothing known before an update";
  // One frame is too short for the answer. The two frames below bring the total to three, the
  // number Update steps by default, and the status is known from then on.
  EXPECT_EQ(Update(1), "") << "the update takes a short latency";
  Frames(2);
  EXPECT_EQ(Services::Consent().GetConsentStatus(), ConsentStatus::Required);
  EXPECT_TRUE(Services::Consent().IsConsentFormAvailable());

  auto form = Load();
  ASSERT_TRUE(form);
  Show(*form);
  ASSERT_NE(FormUp(), nullptr);
  EXPECT_TRUE(dismissals.empty());
  Seconds(0.6);  // the automatic answer, half a second after it showed
  Frames(2);
  EXPECT_EQ(dismissals, Strings{"dismissed"});
  EXPECT_FALSE(Services::ServiceDialog::Showing()) << "the form goes once answered";
  EXPECT_EQ(Services::Consent().GetConsentStatus(), ConsentStatus::Obtained);
  // The whole list is compared, so a missing, repeated or reordered journal entry fails as well.
  // The refused second Show comes after this check.
  EXPECT_EQ(Records("consent"), (Strings{"info_update", "form_load", "form_shown", "answer"}));
  EXPECT_EQ(ServiceTests::Param(*Last("consent", "answer"), "purposes"), "all");

  // The second Show goes through the same callback but ends in an error, and no dialog comes up. A
  // caller that wants to ask again has to load a new form.
  Show(*form);  // a form shows once
  Frames(2);
  EXPECT_EQ(dismissals.back(), "error this form was shown already");
  EXPECT_FALSE(Services::ServiceDialog::Showing());
}

TEST_F(ConsentPlatformTest, OutsideTheRegulatedCountriesNoConsentIsRequiredAndNoFormLoads) {
  // The C locale names no country at all and is treated like an unregulated one, not as unknown.
  for (const char* locale : {"en_US.UTF-8", "C.UTF-8", "pt_BR.UTF-8"}) {
    InstallIn(locale);
    EXPECT_EQ(Update(), "success") << locale;
    EXPECT_EQ(Services::Consent().GetConsentStatus(), ConsentStatus::NotRequired) << locale;
    EXPECT_FALSE(Services::Consent().IsConsentFormAvailable()) << locale;
    std::string failure;
    EXPECT_FALSE(Load(&failure)) << locale;
    EXPECT_EQ(failure, "no form is available") << locale;
  }
  for (const char* country : {"DE", "FR", "GB", "CH", "NO", "IS"}) EXPECT_TRUE(Services::ConsentRegulatedCountry(country));
  // The lookup takes upper case ISO codes as they are: "de" isn't folded to "DE", and "UK" isn't
  // accepted for the United Kingdom, whose code is "GB". An empty country isn't regulated.
  for (const char* country : {"US", "BR", "", "de", "UK"}) EXPECT_FALSE(Services::ConsentRegulatedCountry(country));
}

TEST_F(ConsentPlatformTest, InjectedFailuresFailAsOftenAsAskedThenTheCallsSucceed) {
  Services::LocalConsentSettings failing;
  // Each counter is used up by its own kind of call: updates one and two fail and the third
  // succeeds, then the first load fails and the second gives a form. A failed update leaves the
  // status Unknown.
  failing.updateFailures = 2;
  failing.loadFailures = 1;
  InstallIn("fr_FR.UTF-8", failing);
  EXPECT_EQ(Update(), "failed 2");
  EXPECT_EQ(Services::Consent().GetConsentStatus(), ConsentStatus::Unknown);
  EXPECT_EQ(Update(), "failed 2");
  EXPECT_EQ(Update(), "success");
  std::string failure;
  EXPECT_FALSE(Load(&failure));
  EXPECT_EQ(failure, "the form could not be loaded");
  EXPECT_TRUE(Load());

  Services::LocalConsentSettings stuck;
  stuck.updateNeverCompletes = true;
  InstallIn("fr_FR.UTF-8", stuck);
  // Forty times the frames an ordinary update needs here, so an empty result means silence rather
  // than latency.
  EXPECT_EQ(Update(120), "") << "an update that never completes calls neither callback";
  EXPECT_FALSE(Services::Consent().IsConsentFormAvailable());
}

// The form answered by presses: what the switches and buttons leave in the keys.
struct PressCase {
  std::string name;
  std::vector<size_t> presses;  // pressables: switches 0-10, then Accept all, Reject all, Save choices
  // In the first two the leftmost digit is purpose 1 and the eleventh is purpose 11. The vendor
  // fields hold a single digit, the one for our own vendor.
  std::string consents, legitimateInterests, vendorConsent, vendorLI;
};

// The fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ConsentFormPresses : public ConsentPlatformTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ConsentFormPresses, LeaveTheKeysOfTheAnswer) {
  const PressCase& c = GetParam();
  // No automatic answer is set, so the presses below are what closes the form.
  InstallIn("de_DE.UTF-8");
  ASSERT_EQ(Update(), "success");
  auto form = Load();
  ASSERT_TRUE(form);
  Show(*form);
  ASSERT_NE(FormUp(), nullptr);
  // Guards the indices in the table: 0 to 10 are the switches for purposes 1 to 11, and 11, 12 and
  // 13 are the buttons. Another switch or button would shift them and the presses would hit the
  // wrong control.
  ASSERT_EQ(FormUp()->ButtonScreenRects().size(), 14u) << "eleven switches and three buttons";
  Settle();
  for (size_t index : c.presses) Press(index);
  Frames(2);
  ASSERT_EQ(dismissals, Strings{"dismissed"});
  EXPECT_EQ(Preferences::GetString("IABTCF_PurposeConsents"), c.consents);
  EXPECT_EQ(Preferences::GetString("IABTCF_PurposeLegitimateInterests"), c.legitimateInterests);
  EXPECT_EQ(Preferences::GetString("IABTCF_PublisherConsent"), c.consents);
  const std::string vendors = Preferences::GetString("IABTCF_VendorConsents");
  // One digit per vendor id starting at 1, and the string ends at our vendor's id. Our digit is
  // therefore the last one, and every digit before it must be 0.
  ASSERT_EQ(vendors.size(), size_t(Services::TcfFacts::kVendorId));
  EXPECT_EQ(vendors.substr(0, vendors.size() - 1), std::string(vendors.size() - 1, '0'));
  EXPECT_EQ(vendors.substr(vendors.size() - 1), c.vendorConsent);
  EXPECT_EQ(Preferences::GetString("IABTCF_VendorLegitimateInterests").back(), c.vendorLI[0]);
  const auto tc = ServiceTests::DecodeTc(Preferences::GetString("IABTCF_TCString"));
  ASSERT_TRUE(tc);
  // Turns the decoded ids back into digits to compare them with the key: {1, 3, 4} sets flags 0, 2
  // and 3, which gives "10110000000".
  EXPECT_EQ(Services::FlagString([&] {
              std::vector<bool> flags(11);
              for (int p : tc->purposesConsent) flags[size_t(p - 1)] = true;
              return flags;
            }()),
            c.consents)
      << "the TC string says what the keys say";
}

// Save choices keeps the legitimate interests (purposes 2 and 7 to 10) even with every switch off,
// so the vendor digits become 0 for consent and 1 for legitimate interest. Reject all clears both
// and ignores switches pressed before it.
INSTANTIATE_TEST_SUITE_P(
    Presses, ConsentFormPresses,
    ::testing::Values(PressCase{"AcceptAll", {11}, "11111111111", "01000011110", "1", "1"},
                      PressCase{"RejectAll", {12}, "00000000000", "00000000000", "0", "0"},
                      PressCase{"SwitchesOneThreeFourThenSave", {0, 2, 3, 13}, "10110000000", "01000011110", "1", "1"},
                      PressCase{"ASwitchPressedTwiceIsOff", {0, 0, 13}, "00000000000", "01000011110", "0", "1"},
                      PressCase{"SwitchesThenRejectAll", {0, 2, 12}, "00000000000", "00000000000", "0", "0"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConsentPlatformTest, WritesEveryKeyInItsStandardFormat) {
  SetLocale("de_DE.UTF-8");
  // Written directly, with no platform or form involved, so a failure here points at the key
  // writer.
  ASSERT_TRUE(Services::WriteTcfKeys(ConsentAnswer::Choices({1, 3, 4}), "DE", "de", kNowMs));
  using Type = Preferences::Type;
  const std::vector<std::pair<std::string, int>> ints = {
      {"IABTCF_CmpSdkID", 300}, {"IABTCF_CmpSdkVersion", 2}, {"IABTCF_PolicyVersion", 4},
      {"IABTCF_gdprApplies", 1}, {"IABTCF_PurposeOneTreatment", 0}, {"IABTCF_UseNonStandardTexts", 0}};
  for (const auto& [key, value] : ints) {
    EXPECT_EQ(Preferences::TypeOf(key), Type::Int) << key;
    // The default of -1 keeps a missing key from passing as one of the expected zeros.
    EXPECT_EQ(Preferences::GetInt(key, -1), value) << key;
  }
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"IABTCF_PublisherCC", "DE"},
      {"IABTCF_PurposeConsents", "10110000000"},
      {"IABTCF_PurposeLegitimateInterests", "01000011110"},
      {"IABTCF_SpecialFeaturesOptIns", "00"},
      {"IABTCF_PublisherConsent", "10110000000"},
      {"IABTCF_PublisherLegitimateInterests", "01000011110"},
      {"IABTCF_PublisherCustomPurposesConsents", ""},
      {"IABTCF_PublisherCustomPurposesLegitimateInterests", ""}};
  for (const auto& [key, value] : strings) {
    EXPECT_EQ(Preferences::TypeOf(key), Type::String) << key;
    // Two keys are expected to exist with an empty value. The default "absent" tells that apart
    // from a key that was never written.
    EXPECT_EQ(Preferences::GetString(key, "absent"), value) << key;
  }
  const std::string tc = Preferences::GetString("IABTCF_TCString");
  // The set leaves out '=' and also '.', which separates the segments of a TC string, so the text
  // has to be a single core segment.
  EXPECT_EQ(tc.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos)
      << "base64url without padding: " << tc;
}

// The TC string read back by the decoder, for a table of answers.
struct TcCase {
  std::string answer;
  Ints consents, legitimateInterests;
  Ints vendorConsents, vendorLI;
};

// Encoding and decoding work on values alone, so no scene, preferences or installed service is
// needed.
class TcStringRoundTrip : public ::testing::TestWithParam<TcCase> {};

TEST_P(TcStringRoundTrip, TheDecoderReadsBackTheSamePurposes) {
  std::string error;
  const auto answer = Services::ParseConsentAnswer(GetParam().answer, error);
  ASSERT_TRUE(answer) << error;
  const std::string text = Services::EncodeTcString(Services::TcCoreFor(*answer, "DE", "de", kNowMs));
  const auto tc = ServiceTests::DecodeTc(text);
  ASSERT_TRUE(tc) << text;
  EXPECT_EQ(tc->version, 2);
  EXPECT_EQ(tc->created, kNowMs / 100);
  EXPECT_EQ(tc->lastUpdated, kNowMs / 100);
  EXPECT_EQ(tc->cmpId, 300);
  EXPECT_EQ(tc->cmpVersion, 2);
  EXPECT_EQ(tc->consentScreen, 1);
  // The language goes in as "de" and comes back in capitals, since the format stores each letter
  // as an offset from A.
  EXPECT_EQ(tc->consentLanguage, "DE");
  EXPECT_EQ(tc->vendorListVersion, 1);
  EXPECT_EQ(tc->tcfPolicyVersion, 4);
  EXPECT_TRUE(tc->isServiceSpecific);
  EXPECT_FALSE(tc->useNonStandardTexts);
  EXPECT_TRUE(tc->specialFeatures.empty());
  EXPECT_EQ(tc->purposesConsent, GetParam().consents);
  EXPECT_EQ(tc->purposesLI, GetParam().legitimateInterests);
  EXPECT_FALSE(tc->purposeOneTreatment);
  EXPECT_EQ(tc->publisherCC, "DE");
  // The highest vendor id is the same for each answer, "none" included: there the range still
  // reaches 755 while the vendor lists are empty.
  EXPECT_EQ(tc->maxVendorConsent, 755);
  EXPECT_EQ(tc->maxVendorLI, 755);
  EXPECT_EQ(tc->vendorConsents, GetParam().vendorConsents);
  EXPECT_EQ(tc->vendorLI, GetParam().vendorLI);
  EXPECT_EQ(tc->numPubRestrictions, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, TcStringRoundTrip,
                         ::testing::Values(TcCase{"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {2, 7, 8, 9, 10}, {755}, {755}},
                                           TcCase{"none", {}, {}, {}, {}},
                                           TcCase{"1,3,4", {1, 3, 4}, {2, 7, 8, 9, 10}, {755}, {755}},
                                           TcCase{"11", {11}, {2, 7, 8, 9, 10}, {755}, {755}}),
                         [](const auto& info) {
                           std::string name = info.param.answer;
                           for (char& c : name)
                             if (c == ',') c = '_';
                           // gtest names may not contain commas, and a bare number says little:
                           // "1,3,4" becomes "1_3_4" and then "Purposes_1_3_4", "11" becomes
                           // "Purpose_11", and "all" and "none" stay as they are.
                           return name == "1_3_4" ? std::string("Purposes_1_3_4") : name == "11" ? std::string("Purpose_11") : name;
                         });

TEST_F(ConsentPlatformTest, AnAnswerThatDoesNotReachTheDiskIsNotReportedStored) {
  Preferences::Close();
  TestSupport::FailingDisk disk;  // before the store opens, so that it writes through it
  for (const int code : {SQLITE_FULL, SQLITE_READONLY, SQLITE_IOERR_WRITE}) {
    // Opening the store needs a working disk, so the failure left by the previous round is lifted
    // first. Removing the file then keeps keys from one round out of the next.
    disk.Heal();
    std::filesystem::remove(dir.file("prefs.db"));
    ASSERT_TRUE(Preferences::Open(dir.path().string())) << code;
    Services::LocalConsentSettings consent;
    consent.answer = ConsentAnswer::All();
    InstallIn("de_DE.UTF-8", consent);
    ASSERT_EQ(Update(), "success") << code;
    auto form = Load();
    ASSERT_TRUE(form) << code;
    // Set after the update and the load have succeeded, so that the write of the answer is what
    // fails.
    disk.FailWrites(code);
    dismissals.clear();
    Show(*form);
    Seconds(0.6);
    Frames(2);
    // The SDK hears of no error: the form closes as usual, and the failed write shows in the
    // journal's "stored" parameter.
    EXPECT_EQ(dismissals, Strings{"dismissed"}) << code;
    const auto answer = Last("consent", "answer");
    ASSERT_TRUE(answer) << code;
    EXPECT_EQ(ServiceTests::Param(*answer, "stored"), "false") << code;
    EXPECT_FALSE(Services::WriteTcfKeys(ConsentAnswer::None(), "DE", "de", kNowMs)) << code;
    // The platform goes before the store it writes its answers to.
    Services::ShutdownLocalServices();
    Preferences::Close();  // before the disk goes
  }
}

TEST_F(ConsentPlatformTest, ShutdownTakesDownAFormStillUp) {
  InstallIn("de_DE.UTF-8");
  ASSERT_EQ(Update(), "success");
  auto form = Load();
  ASSERT_TRUE(form);
  Show(*form);
  ASSERT_TRUE(Services::ServiceDialog::Showing());
  Services::ShutdownLocalServices();
  // Gives a late callback or a removal put off to the next frame time to happen before the checks.
  Frames(2);
  EXPECT_FALSE(Services::ServiceDialog::Showing());
  EXPECT_TRUE(dismissals.empty()) << "nobody is told by a service that is gone";
  // Taking the form down doesn't count as an answer, so no consent is written on the user's
  // behalf.
  EXPECT_FALSE(Preferences::HasKey("IABTCF_TCString"));
}

}  // namespace

// How the form reads on a small and a large phone. BLOCKPUZZLE_DIALOG_SCREENSHOTS=folder keeps
// the pictures.
#include <cstdlib>
#include <filesystem>

#include "engine/art/GeneratedAssets.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace {

class ConsentFormPicture : public ConsentPlatformTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ConsentFormPicture, EveryTextFitsItsBoxAtAReadableSizeAndThePanelFitsTheScreen) {
  const auto [w, h] = GetParam();
  // The size is set before the form is built, and the backend gets the same one, so the layout,
  // the panel check and the picture agree.
  Engine::Screen::SetSize(w, h);
  Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  Engine::HeadlessBackend backend(w, h);
  scene.CreateGameObject("Main Camera").AddComponent<Engine::Camera>();
  InstallIn("de_DE.UTF-8");
  ASSERT_EQ(Update(), "success");
  auto form = Load();
  ASSERT_TRUE(form);
  Show(*form);
  Press(2);  // one switch on, to see both looks
  Settle();
  backend.Present(scene);
  // The screen's width counts as 800 units: 0.675 pixels per unit at 540 and 1.35 at 1080. At
  // scale 1 the 12 pixel minimum below therefore asks for about 17.8 units on the small phone and
  // 8.9 on the large one.
  const float pixelsPerUnit = float(w) / 800;
  std::vector<Engine::UI::Text*> texts = FormUp()->gameObject().GetComponentsInChildren<Engine::UI::Text>();
  // Keeps the loop from passing on an empty or half built form.
  ASSERT_GT(texts.size(), 15u);
  for (const Engine::UI::Text* text : texts) {
    const auto* rect = text->gameObject().GetComponent<Engine::UI::UIRect>();
    EXPECT_GE(text->renderedFontSize() * pixelsPerUnit * rect->lossyScale().y, 12.0f) << text->text << " at " << w << "x" << h;
    // Both heights are in the rect's own units, so no pixel factor is needed; half a unit is
    // allowed for rounding.
    EXPECT_LE(text->preferredHeight(), rect->size().y + 0.5f) << text->text << " overflows its box";
  }
  // The panel is found by its object's name, so renaming it in the form breaks this line.
  // ScreenRect is compared with the screen's size in pixels.
  const Engine::Rect panel = FormUp()->gameObject().transform().Find("Panel")->gameObject().GetComponent<Engine::UI::UIRect>()->ScreenRect();
  EXPECT_GE(panel.xMin(), 0);
  EXPECT_GE(panel.yMin(), 0);
  EXPECT_LE(panel.xMax(), float(w));
  EXPECT_LE(panel.yMax(), float(h));
  if (const char* folder = std::getenv("BLOCKPUZZLE_DIALOG_SCREENSHOTS")) {
    EXPECT_TRUE(backend.SaveScreenshot(
        (std::filesystem::path(folder) / ("consent-form-" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string()));
  }
}

// Both are 9:16, so the two runs differ in pixel density and not in the shape of the screen.
INSTANTIATE_TEST_SUITE_P(Phones, ConsentFormPicture, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
