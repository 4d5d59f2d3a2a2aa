/*
 * Pins down the form in which ZUBSave stores each kind of value and what a load returns when it
 * cannot read one. Saves pass through the installed bridge into Preferences; loads return the
 * parsed value or the caller's default. Two tables drive the largest tests, one of encodings and
 * one of unreadable entries, each row holding lambdas that act on a fixed key. Reports of
 * unreadable keys are remembered between loads, so order matters: installing a bridge or saving
 * the key again clears them. The number parsers and a bridge whose loads throw are tested without
 * the fixture.
 */
#include "zub-helpers/Saving/ZUBSave.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <map>

#include "SaveStoreFixture.h"
#include "zub-helpers/Saving/IOSSaveBridge.h"
#include "zub-helpers/Saving/JsonRecord.h"
#include "zub-helpers/Saving/NumberText.h"

namespace SaveTests {
namespace {

using Engine::Preferences;
using ZUB::Decimal;
using ZUB::Saving::ZUBSave;

// Members deliberately out of alphabetical order: the stored order must be the declared one.
struct Sample {
  int zeta = 0;
  std::string alpha;
  bool middle = false;
  std::vector<int> list;
};
ZUB_JSON_RECORD(Sample, zeta, alpha, middle, list)

Sample WithZeta(int zeta) {
  // Makes a default that differs from Sample{} in zeta, so getting 9 back proves the caller's
  // default was returned and not an empty record.
  Sample s;
  s.zeta = zeta;
  return s;
}

// What one save puts in the desktop preferences, and what loading it gives back.
struct EncodingCase {
  const char* name;
  std::function<void()> save;
  // Compared along with the text, because an Int entry 1 and a String entry "1" would print alike.
  Preferences::Type storedType;
  std::string storedText;
  // Loads with a default unlike the saved value, so a silent fallback cannot pass.
  std::function<void()> checkLoad;
};

class ZUBSaveTest : public SaveStoreFixture {};

// Doubles are rounded to ten fraction digits and lose trailing zeros: -2.123456789987 becomes
// -2.1234567900 and is stored as -2.12345679, 0.1 + 0.2 is stored as 0.3, and 0.00000000001 as 0.
// A tiny negative also gives a plain 0 without a sign. Large values are written out in full rather
// than with an exponent, and infinity is stored as a word.
TEST_F(ZUBSaveTest, EncodingsOnTheDesktopBridge) {
  // All rows use key "k" and run in order, so each save replaces the entry of the row before,
  // often with another type. Longs are kept as text, while bools share the Int type with ints.
  const EncodingCase cases[] = {
      {"string", [] { ZUBSave::SaveString("k", "héllo"); }, Preferences::Type::String, "héllo",
       [] { EXPECT_EQ(ZUBSave::LoadString("k", "d"), "héllo"); }},
      {"true", [] { ZUBSave::SaveBool("k", true); }, Preferences::Type::Int, "1",
       [] { EXPECT_TRUE(ZUBSave::LoadBool("k", false)); }},
      {"false", [] { ZUBSave::SaveBool("k", false); }, Preferences::Type::Int, "0",
       [] { EXPECT_FALSE(ZUBSave::LoadBool("k", true)); }},
      {"int", [] { ZUBSave::SaveInt("k", INT_MIN); }, Preferences::Type::Int, "-2147483648",
       [] { EXPECT_EQ(ZUBSave::LoadInt("k", 1), INT_MIN); }},
      {"long", [] { ZUBSave::SaveLong("k", INT64_MIN); }, Preferences::Type::String, "-9223372036854775808",
       [] { EXPECT_EQ(ZUBSave::LoadLong("k", 1), INT64_MIN); }},
      {"long max", [] { ZUBSave::SaveLong("k", INT64_MAX); }, Preferences::Type::String, "9223372036854775807",
       [] { EXPECT_EQ(ZUBSave::LoadLong("k", 1), INT64_MAX); }},
      {"float", [] { ZUBSave::SaveFloat("k", 0.1f); }, Preferences::Type::Float, "0.100000001",
       [] { EXPECT_EQ(ZUBSave::LoadFloat("k", 1), 0.1f); }},
      {"double 1.5", [] { ZUBSave::SaveDouble("k", 1.5); }, Preferences::Type::String, "1.5",
       [] { EXPECT_EQ(ZUBSave::LoadDouble("k", 9), 1.5); }},
      {"double 2.0", [] { ZUBSave::SaveDouble("k", 2.0); }, Preferences::Type::String, "2",
       [] { EXPECT_EQ(ZUBSave::LoadDouble("k", 9), 2.0); }},
      {"double below ten digits", [] { ZUBSave::SaveDouble("k", 0.00000000001); }, Preferences::Type::String, "0",
       [] { EXPECT_EQ(ZUBSave::LoadDouble("k", 9), 0.0); }},
      {"double rounded", [] { ZUBSave::SaveDouble("k", -2.123456789987); }, Preferences::Type::String, "-2.12345679",
       [] { EXPECT_EQ(ZUBSave::LoadDouble("k", 9), -2.12345679); }},
      {"double sum", [] { ZUBSave::SaveDouble("k", 0.1 + 0.2); }, Preferences::Type::String, "0.3",
       [] { EXPECT_EQ(ZUBSave::LoadDouble("k", 9), 0.3); }},
      {"double large", [] { ZUBSave::SaveDouble("k", 1e20); }, Preferences::Type::String, "100000000000000000000",
       [] { EXPECT_EQ(ZUBSave::LoadDouble("k", 9), 1e20); }},
      {"double tiny negative", [] { ZUBSave::SaveDouble("k", -1e-12); }, Preferences::Type::String, "0",
       [] { EXPECT_EQ(ZUBSave::LoadDouble("k", 9), 0.0); }},
      {"double infinity", [] { ZUBSave::SaveDouble("k", -INFINITY); }, Preferences::Type::String, "-Infinity",
       [] { EXPECT_EQ(ZUBSave::LoadDouble("k", 9), -INFINITY); }},
      {"decimal 0.1", [] { ZUBSave::SaveDecimal("k", Decimal("0.1")); }, Preferences::Type::String, "0.1",
       [] { EXPECT_EQ(ZUBSave::LoadDecimal("k", 9), Decimal("0.1")); }},
      {"decimal 2.50", [] { ZUBSave::SaveDecimal("k", Decimal("2.50")); }, Preferences::Type::String, "2.5",
       [] { EXPECT_EQ(ZUBSave::LoadDecimal("k", 9), Decimal("2.5")); }},
      {"decimal zero", [] { ZUBSave::SaveDecimal("k", Decimal("-0.000")); }, Preferences::Type::String, "0",
       [] { EXPECT_EQ(ZUBSave::LoadDecimal("k", 9), Decimal(0)); }},
      {"decimal third", [] { ZUBSave::SaveDecimal("k", Decimal(1) / 3); }, Preferences::Type::String,
       "0.33333333333333333333333333333", [] {
         // A third has no finite decimal form, so the printed digits are compared instead of a
         // fresh quotient, which could carry more of them.
         EXPECT_EQ(ZUB::DecimalToText(ZUBSave::LoadDecimal("k", 9)), "0.33333333333333333333333333333");
       }},
      {"decimal 29 digits", [] { ZUBSave::SaveDecimal("k", Decimal("-79228162514264337593543950335")); },
       Preferences::Type::String, "-79228162514264337593543950335",
       [] { EXPECT_EQ(ZUBSave::LoadDecimal("k", 9), Decimal("-79228162514264337593543950335")); }},
      {"decimal sums exactly", [] { ZUBSave::SaveDecimal("k", Decimal("0.1") + Decimal("0.2")); },
       Preferences::Type::String, "0.3", [] { EXPECT_EQ(ZUBSave::LoadDecimal("k", 9), Decimal("0.3")); }},
      {"record", [] { ZUBSave::SaveJsonObject("k", Sample{3, "a\"b", true, {1, 2}}); }, Preferences::Type::String,
       R"({"zeta":3,"alpha":"a\"b","middle":true,"list":[1,2]})", [] {
         const Sample s = ZUBSave::LoadJsonObject("k", Sample{});
         EXPECT_EQ(s.zeta, 3);
         // The quote is escaped in the stored JSON and has to come back as a single character.
         EXPECT_EQ(s.alpha, "a\"b");
         EXPECT_TRUE(s.middle);
         EXPECT_EQ(s.list, (std::vector<int>{1, 2}));
       }},
      {"empty list", [] { ZUBSave::SaveList("k", std::vector<std::string>{}); }, Preferences::Type::String, "[]",
       [] { EXPECT_TRUE(ZUBSave::LoadList("k", std::vector<std::string>{"default"}).empty()); }},
      {"dictionary", [] { ZUBSave::SaveDictionary("k", std::map<std::string, double>{{"b", 1.5}, {"a", 2}}); },
       Preferences::Type::String, R"({"a":2.0,"b":1.5})", [] {
         // The map sorts its keys, so "a" is written first although "b" was listed first. Inside
         // JSON the double 2 is written as 2.0, unlike SaveDouble, which stores 2.
         EXPECT_EQ(ZUBSave::LoadDictionary("k", std::map<std::string, double>{}),
                   (std::map<std::string, double>{{"a", 2}, {"b", 1.5}}));
       }},
      {"dictionary with number keys",
       [] { ZUBSave::SaveDictionary("k", std::map<int, std::string>{{10, "x"}, {-2, "y"}}); },
       Preferences::Type::String, R"({"-2":"y","10":"x"})", [] {
         // JSON member names are text, so the int keys are written as "-2" and "10" and must be
         // parsed back to numbers.
         EXPECT_EQ(ZUBSave::LoadDictionary("k", std::map<int, std::string>{}),
                   (std::map<int, std::string>{{10, "x"}, {-2, "y"}}));
       }},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.save();
    // Stops the test on a wrong type, since the text and load checks below would then only repeat
    // the failure.
    ASSERT_EQ(Preferences::TypeOf("k"), c.storedType);
    // Nothing but "k" is saved in this store, so the first entry is the one just written.
    const Preferences::Entry entry = Preferences::All().front();
    EXPECT_EQ(entry.ValueText(), c.storedText);
    c.checkLoad();
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(ZUBSaveTest, BooleanIsTrueOnlyForExactlyOne) {
  const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& [stored, expected] : cases) {
    Preferences::SetInt("flag", stored);
    // The default is the opposite of the expected answer. For a stored 2 it is true, and the load
    // must still say false: an int other than 1 is a readable false, not an unreadable value.
    EXPECT_EQ(ZUBSave::LoadBool("flag", !expected), expected) << stored;
  }
}

TEST_F(ZUBSaveTest, MissingKeyGivesTheDefaultAndIsNotWritten) {
  EXPECT_EQ(ZUBSave::LoadInt("absent", 7), 7);
  EXPECT_EQ(ZUBSave::LoadString("absent", "d"), "d");
  EXPECT_EQ(ZUBSave::LoadDecimal("absent", Decimal("1.25")), Decimal("1.25"));
  EXPECT_EQ(ZUBSave::LoadList("absent", std::vector<int>{4}), std::vector<int>{4});
  EXPECT_EQ(ZUBSave::LoadNativeDataAsJSONString("absent", "{}"), "{}");
  EXPECT_FALSE(ZUBSave::KeyExists("absent"));
  // Checked after all the loads, so a default written by one of them would show here.
  EXPECT_TRUE(Preferences::All().empty());
}

// A stored value that cannot be read: the load gives the default, the text stays, one log line.
struct GarbageCase {
  const char* name;
  std::function<void()> store;
  std::function<void()> loadGivesDefault;
};

TEST_F(ZUBSaveTest, UnreadableStoredValuesGiveTheDefaultAndStayStored) {
  // Three kinds of rows: an entry of another type, text that is not a number, and JSON that is
  // broken or does not fit the requested type. Entry types are not converted: the text "12" is no
  // int, and an Int entry 3 is no long, because longs are stored as text. The value
  // 9223372036854775808 is one above INT64_MAX and must be refused, not clamped.
  const GarbageCase cases[] = {
      {"int entry holding text", [] { Preferences::SetString("g", "12"); },
       [] { EXPECT_EQ(ZUBSave::LoadInt("g", 5), 5); }},
      {"bool entry holding a float", [] { Preferences::SetFloat("g", 1.0f); },
       [] { EXPECT_TRUE(ZUBSave::LoadBool("g", true)); }},
      {"float entry holding an int", [] { Preferences::SetInt("g", 3); },
       [] { EXPECT_EQ(ZUBSave::LoadFloat("g", 0.5f), 0.5f); }},
      {"double text", [] { Preferences::SetString("g", "1,5"); },
       [] { EXPECT_EQ(ZUBSave::LoadDouble("g", 2.5), 2.5); }},
      {"double text with words", [] { Preferences::SetString("g", "12 apples"); },
       [] { EXPECT_EQ(ZUBSave::LoadDouble("g", 2.5), 2.5); }},
      {"long text", [] { Preferences::SetString("g", "12x"); },
       [] { EXPECT_EQ(ZUBSave::LoadLong("g", 42), 42); }},
      {"long out of range", [] { Preferences::SetString("g", "9223372036854775808"); },
       [] { EXPECT_EQ(ZUBSave::LoadLong("g", 42), 42); }},
      {"long stored as int", [] { Preferences::SetInt("g", 3); },
       [] { EXPECT_EQ(ZUBSave::LoadLong("g", 42), 42); }},
      {"decimal text", [] { Preferences::SetString("g", "0.1.2"); },
       [] { EXPECT_EQ(ZUBSave::LoadDecimal("g", Decimal("7.5")), Decimal("7.5")); }},
      {"empty decimal text", [] { Preferences::SetString("g", ""); },
       [] { EXPECT_EQ(ZUBSave::LoadDecimal("g", Decimal("7.5")), Decimal("7.5")); }},
      {"JSON that does not parse", [] { Preferences::SetString("g", "{\"zeta\":"); }, [] {
         EXPECT_EQ(ZUBSave::LoadJsonObject("g", WithZeta(9)).zeta, 9);
       }},
      {"JSON of the wrong shape", [] { Preferences::SetString("g", "[1,2]"); }, [] {
         EXPECT_EQ(ZUBSave::LoadJsonObject("g", WithZeta(9)).zeta, 9);
       }},
      {"JSON member of the wrong type", [] { Preferences::SetString("g", R"({"zeta":"three"})"); }, [] {
         EXPECT_EQ(ZUBSave::LoadJsonObject("g", WithZeta(9)).zeta, 9);
       }},
      {"list of the wrong type", [] { Preferences::SetString("g", R"(["a"])"); }, [] {
         EXPECT_EQ(ZUBSave::LoadList("g", std::vector<int>{1}), std::vector<int>{1});
       }},
      {"dictionary with a bad key", [] { Preferences::SetString("g", R"({"x":"y"})"); }, [] {
         // One key that is not a number rejects the whole dictionary, so the default comes back
         // complete.
         EXPECT_EQ(ZUBSave::LoadDictionary("g", std::map<int, std::string>{{1, "d"}}),
                   (std::map<int, std::string>{{1, "d"}}));
       }},
  };
  for (const GarbageCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.store();
    // Taken before the loads, to show afterwards that they changed nothing.
    const std::vector<Preferences::Entry> before = Preferences::All();
    logs.clear();
    // All rows share key "g" and a key is reported once, so without this step the second row would
    // find no line to count.
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());  // forget reports
    c.loadGivesDefault();
    // The second load must give the default again but add no line, which tells one report per key
    // from one per load.
    c.loadGivesDefault();
    // Has to stop here on failure, because logs[0] is read next.
    ASSERT_EQ(logs.size(), 1u) << "one report per key";
    EXPECT_NE(logs[0].find("\"g\""), std::string::npos) << logs[0];
    const std::vector<Preferences::Entry> after = Preferences::All();
    ASSERT_EQ(after.size(), 1u);
    // Text alone would not reveal an entry rewritten with another type, such as Int 3 turned into
    // the string "3".
    EXPECT_EQ(after[0].type, before[0].type);
    EXPECT_EQ(after[0].ValueText(), before[0].ValueText()) << "the stored value must be left alone";
  }
}

TEST_F(ZUBSaveTest, AKeyReportedUnreadableIsReportedAgainAfterANewSave) {
  Preferences::SetString("g", "nope");
  EXPECT_EQ(ZUBSave::LoadDouble("g", 1), 1);
  // Saving through ZUBSave makes the key readable and also clears its mark as reported.
  ZUBSave::SaveDouble("g", 3);
  EXPECT_EQ(ZUBSave::LoadDouble("g", 1), 3);
  // Written directly to the preferences, past ZUBSave. The load below must log a second line,
  // which makes 2 in all with the one for "nope".
  Preferences::SetString("g", "again nope");
  EXPECT_EQ(ZUBSave::LoadDouble("g", 1), 1);
  EXPECT_EQ(LogsMentioning("\"g\""), 2);
}

TEST(NumberTextTest, ParsingAcceptsNumbersOnly) {
  using ZUB::Saving::DoubleFromText;
  using ZUB::Saving::LongFromText;
  // The whole text has to be a number, so a space on either side fails, as do a decimal comma and
  // hexadecimal. "NaN" is accepted in exactly that spelling, while "nan" and "inf" are not.
  // "1e999" is beyond the range of a double and is refused instead of becoming infinity.
  const std::pair<const char*, bool> doubles[] = {
      {"1.5", true},  {"-2", true},    {"+3", true},   {".5", true},  {"1e-5", true}, {"NaN", true},
      {"", false},    {"1,5", false},  {" 1", false},  {"1 ", false}, {"inf", false}, {"nan", false},
      {"0x1p3", false}, {"1e999", false}, {"abc", false}, {"-", false},
  };
  for (const auto& [text, good] : doubles) EXPECT_EQ(DoubleFromText(text).has_value(), good) << text;
  // Only plain digits with an optional sign count. "1.0" and "1e3" are refused although their
  // values are whole, and the lowest long is accepted while one above the highest is not.
  const std::pair<const char*, bool> longs[] = {
      {"0", true}, {"-9223372036854775808", true}, {"+5", true}, {"1.0", false}, {"", false}, {"--1", false},
      {"9223372036854775808", false}, {"1e3", false},
  };
  for (const auto& [text, good] : longs) EXPECT_EQ(LongFromText(text).has_value(), good) << text;
  // Exponents are allowed here, unlike for longs, but "1e99999" is too large to accept. A lone "."
  // has no digit and fails, while ".5" passes.
  const std::pair<const char*, bool> decimals[] = {
      {"0.1", true}, {"-12", true}, {"1e3", true}, {".5", true}, {"", false}, {".", false}, {"1,5", false},
      {"1.2.3", false}, {"0x10", false}, {"nan", false}, {"1e99999", false},
  };
  for (const auto& [text, good] : decimals) EXPECT_EQ(ZUB::DecimalFromText(text).has_value(), good) << text;
  EXPECT_EQ(ZUB::DecimalToText(*ZUB::DecimalFromText("1e3")), "1000");
  // With 28 whole digits and 2 fraction digits this number has 30 significant digits. The text
  // keeps 29, so .91 is shortened to .9.
  EXPECT_EQ(ZUB::DecimalToText(Decimal("1234567890123456789012345678.91")), "1234567890123456789012345678.9");
  EXPECT_EQ(ZUB::DecimalToText(Decimal("0.0000000000000000000000000000004")), "0") << "beyond 30 fraction digits";
}

TEST(IOSSaveBridgeTest, LoadsFailWithTheirMessageAndZUBSaveGivesDefaults) {
  ZUB::Saving::IOSSaveBridge bridge;
  // Saving must not throw off iOS; only the reading calls below do.
  bridge.SaveInt("k", 3);
  // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
  try {
    bridge.LoadInt("k");
    ADD_FAILURE() << "LoadInt must fail off iOS";
  } catch (const ZUB::Saving::SaveBridgeError& error) {
    EXPECT_STREQ(error.what(), "Cannot load with NSUserDefaults if platform is not iOS!");
  }
  EXPECT_THROW(bridge.KeyExists("k"), ZUB::Saving::SaveBridgeError);
  EXPECT_THROW(bridge.LoadNativeDataAsJSONString("k"), ZUB::Saving::SaveBridgeError);

  std::vector<std::string> logs;
  // The lambda refers to the local logs, so the sink has to be removed before this function
  // returns.
  Engine::Log::SetSink([&](Engine::Log::Level, const std::string& line) { logs.push_back(line); });
  // Stays installed after this test. Tests on SaveStoreFixture are unaffected, since SetUp
  // installs a bridge of its own.
  ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::IOSSaveBridge>());
  ZUBSave::SaveString("k", "v");
  // The bridge throws here; ZUBSave turns that into the default, and into false for KeyExists
  // below.
  EXPECT_EQ(ZUBSave::LoadString("k", "d"), "d");
  EXPECT_FALSE(ZUBSave::KeyExists("other"));
  Engine::Log::SetSink({});
  ASSERT_FALSE(logs.empty());
  // The bridge's own message must reach the log, so the reason for the default is not lost.
  EXPECT_NE(logs[0].find("Cannot load with NSUserDefaults if platform is not iOS!"), std::string::npos);
}

}  // namespace
}  // namespace SaveTests
