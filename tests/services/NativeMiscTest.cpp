// The desktop ZUBNativeMiscAndroid answers as the SDK expects of the native class.
#include <gtest/gtest.h>

#include "JournalTestKit.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Screen.h"
#include "services/Local/LocalServices.h"
#include "services/Local/ZUBNativeMiscAndroid.h"
#include "support/TempDir.h"

namespace {

using Engine::AndroidArgs;
using Engine::AndroidValue;
using Engine::Preferences;

// One row of the table: under this locale, calling this method with these arguments must give this
// value. Rows that do not depend on the locale use "C".
struct Answer {
  const char* name;
  const char* locale;  // POSIX locale of the environment
  const char* method;
  AndroidArgs args;
  AndroidValue expected;
};
void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

// Serves the table through TEST_P and the single tests below through TEST_F. The latter have no
// parameter, so they must not call GetParam.
class NativeMisc : public ::testing::TestWithParam<Answer> {
 protected:
  void SetUp() override {
    Services::ZUBNativeMiscAndroid::Register();
    Preferences::OpenInMemory();
    // One key for each stored type, because the getters are tested on keys of the wrong type as
    // well as on the right one.
    Preferences::SetString("IABTCF_PurposeConsents", "1101");
    Preferences::SetInt("IABTCF_gdprApplies", 1);
    Preferences::SetInt("FlagOn", 1);
    // A boolean is stored as the integer 0 or 1. FlagOn reads as true, while 7 is neither and
    // gives the caller's default.
    Preferences::SetInt("NotABool", 7);
    Preferences::SetFloat("AFloat", 0.5f);
    // Android counts density from 160 dpi, so 480 / 160 gives the 3.0 the Density row expects.
    Engine::Screen::SetDpi(480);
  }
  // All of this is state shared by the whole process, so it is undone for the tests that follow.
  // The store may already be closed here, since one test closes it itself.
  void TearDown() override {
    Preferences::Close();
    Engine::AppInfo::SetLocaleOverride(std::nullopt);
    Engine::Screen::Reset();
    Engine::AndroidClass::Unregister(Services::ZUBNativeMiscAndroid::kClassName);
  }
  static Engine::AndroidObjectRef Make() { return Engine::AndroidClass::Create("com.zub.helpers.ZUBNativeMiscAndroid"); }
};

TEST_P(NativeMisc, Answers) {
  const Answer& a = GetParam();
  Engine::AppInfo::SetLocaleOverride(a.locale);
  const AndroidValue got = Make()->Invoke(a.method, a.args);
  EXPECT_EQ(got, a.expected) << "got a " << Engine::AndroidTypeName(got);
}

// Makes a std::string, so that the rows hold text values and not character pointers.
const std::string S(const char* s) { return s; }

// A locale is cut at "_", "." and "@": "de_AT@euro" gives the country AT. The country is put in
// upper case and must be two letters, so "fr_ca" gives CA and "es_419" nothing. A stored value of
// the wrong type is not converted but answered with the default; SharedBoolWrongType passes true
// so that this differs from a plain false.
INSTANTIATE_TEST_SUITE_P(
    Methods, NativeMisc,
    ::testing::Values(
        Answer{"LocaleString", "pt_BR.UTF-8", "nativeGetLocaleString", {}, S("pt_BR")},
        Answer{"LocaleStringWithoutCountry", "de", "nativeGetLocaleString", {}, S("de")},
        Answer{"LanguageCode", "pt_BR.UTF-8", "nativeGetLocaleLanguageCode", {}, S("pt")},
        Answer{"LanguageCodeOfC", "C", "nativeGetLocaleLanguageCode", {}, S("en")},
        Answer{"LocaleGeo", "de_AT@euro", "nativeGetLocaleGeo", {}, S("AT")},
        Answer{"LocaleGeoLowerCase", "fr_ca", "nativeGetLocaleGeo", {}, S("CA")},
        Answer{"LocaleGeoNone", "en", "nativeGetLocaleGeo", {}, S("")},
        Answer{"LocaleGeoNotTwoLetters", "es_419", "nativeGetLocaleGeo", {}, S("")},
        Answer{"CarrierGeo", "de_DE", "nativeGetCarrierGeo", {}, S("")},
        Answer{"Density", "C", "nativeScreenDensityScale", {}, 3.0f},
        Answer{"SharedString", "C", "nativeGetDefSharedPrefString", {S("IABTCF_PurposeConsents"), S("0")}, S("1101")},
        Answer{"SharedStringMissing", "C", "nativeGetDefSharedPrefString", {S("nothing"), S("zub_null")}, S("zub_null")},
        Answer{"SharedStringWrongType", "C", "nativeGetDefSharedPrefString", {S("IABTCF_gdprApplies"), S("d")}, S("d")},
        Answer{"SharedInt", "C", "nativeGetDefSharedPrefInt", {S("IABTCF_gdprApplies"), int32_t{-1}}, int32_t{1}},
        Answer{"SharedIntMissing", "C", "nativeGetDefSharedPrefInt", {S("nothing"), int32_t{-1}}, int32_t{-1}},
        Answer{"SharedIntWrongType", "C", "nativeGetDefSharedPrefInt", {S("AFloat"), int32_t{-1}}, int32_t{-1}},
        Answer{"SharedBool", "C", "nativeGetDefSharedPrefBoolean", {S("FlagOn"), false}, true},
        Answer{"SharedBoolNotZeroOrOne", "C", "nativeGetDefSharedPrefBoolean", {S("NotABool"), false}, false},
        Answer{"SharedBoolWrongType", "C", "nativeGetDefSharedPrefBoolean", {S("IABTCF_PurposeConsents"), true}, true},
        Answer{"LogLine", "C", "nativeLogAndroid", {S("[ZUBLegal] - Init")}, AndroidValue()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NativeMisc, LogsTheLineAndKeepsCtx) {
  ServiceTests::LogLines log;
  const auto object = Make();
  object->Call("nativeLogAndroid", {S("[ZUBDebug] - hello")});
  EXPECT_EQ(log.Count("I [ZUBDebug] - hello"), 1) << log.All();
  const auto activity = Make();  // any object stands for the activity
  // The object hands back the same reference it was given, which is what the comparison checks.
  object->SetField("ctx", activity);
  EXPECT_EQ(object->GetField("ctx"), AndroidValue(activity));
}

TEST_F(NativeMisc, RefusesWhatJavaWouldRefuse) {
  const auto object = Make();
  EXPECT_THROW(object->Invoke("nativeNoSuchThing", {}), Engine::AndroidException);
  // It is the argument's type that is refused here. A stored value of the wrong type does not
  // throw, as the table shows, but gives the default.
  EXPECT_THROW(object->Invoke("nativeGetDefSharedPrefInt", {S("k"), S("not an int")}), Engine::AndroidException);
  EXPECT_THROW(object->Invoke("nativeLogAndroid", {}), Engine::AndroidException);
  // "ctx" is a field of this class and "context" is not: an unknown field throws instead of
  // reading as empty.
  EXPECT_THROW(object->GetField("context"), Engine::AndroidException);
  // The constructor takes no arguments, so passing one is refused already at creation.
  EXPECT_THROW(Engine::AndroidClass::Create(Services::ZUBNativeMiscAndroid::kClassName, {int32_t{1}}),
               Engine::AndroidException);
}

TEST_F(NativeMisc, AClosedStoreAnswersTheDefault) {
  Preferences::Close();
  ServiceTests::LogLines log;
  // SetUp stored 1 under this key, so -1 can only be the default. The closed store leaves one log
  // line and does not throw.
  EXPECT_EQ(Make()->CallInt("nativeGetDefSharedPrefInt", {S("IABTCF_gdprApplies"), int32_t{-1}}), -1);
  EXPECT_EQ(log.Count("not open"), 1) << log.All();
}

TEST_F(NativeMisc, TheKeywordReplyIsRecorded) {
  TestSupport::TempDir dir;
  // The reply is recorded through the local services, so they must be installed before the call.
  Services::InstallLocalServices(dir.path());
  Make()->Call("nativeZUBALCustAdSendKWCheckNotifForALAdId", {S("ad-unit-1"), true});
  Services::ShutdownLocalServices();
  const auto records = Services::ServiceJournal::Read(Services::ServiceJournal::FolderIn(dir.path())).records;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].service, "native");
  EXPECT_EQ(records[0].kind, "keyword_check");
  // The first argument becomes the record's name and the boolean its value, written as the text
  // "true".
  EXPECT_EQ(records[0].name, "ad-unit-1");
  EXPECT_EQ(records[0].value, "true");
}

}  // namespace
