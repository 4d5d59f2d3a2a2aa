/*
 * Checks the static helpers for dates, strings, screen, device and locale, and the debug log that
 * sits beside them. Pure functions are driven by tables of named cases, while helpers that read
 * settings, logs or the screen run on the SDK store fixture. Several of them depend on
 * process-wide state: the clock, the time zone, the locale, the screen and the native class. A
 * test therefore sets that state first, calls the helper, and clears the clock and locale
 * overrides again before it ends.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Screen.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/NativeMiscStandIn.h"
#include "support/TimeZone.h"
#include "zub-sdk/SdkStoreFixture.h"

namespace {

using ZUB::Helpers::AdUnitDictionary;
using ZUB::Helpers::ZUBDebug;
using ZUB::Helpers::ZUBUtilities;

// 2024-01-31 00:00:00 UTC.
constexpr int64_t kJan31 = 1706659200000;
constexpr int64_t kHour = 3'600'000;
constexpr int64_t kMinute = 60'000;

// Two instants in milliseconds since the Unix epoch and the expected number of days between them.
// The name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
struct DayCase {
  const char* name;
  int64_t first;
  int64_t second;
  int expected;
};

// GoogleTest finds this by argument lookup and prints the case name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class CalendarDayDifferenceTest : public ::testing::TestWithParam<DayCase> {};

// The result counts date changes, not elapsed time: from 23:00 to 01:00 the next day is two hours
// but gives 1, while 00:01 to 23:59 on one day gives 0. Swapping the arguments leaves the result
// unchanged.
TEST_P(CalendarDayDifferenceTest, CountsUtcMidnightsNeverNegative) {
  const DayCase& c = GetParam();
  EXPECT_EQ(ZUBUtilities::CalendarDayDifference(c.first, c.second), c.expected);
}

// AlmostTwoDays runs from 00:01 to 23:59 on the following day, nearly 48 hours, yet crosses one
// midnight and gives 1. BeforeTheEpoch needs days rounded down: one hour before the epoch is day
// -1 and one hour after is day 0. Division that truncates towards zero would put both in day 0 and
// give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarDayDifferenceTest,
    ::testing::Values(DayCase{"SameInstant", kJan31, kJan31, 0},
                      DayCase{"SameDayMorningToNight", kJan31 + kMinute, kJan31 + 23 * kHour + 59 * kMinute, 0},
                      DayCase{"AcrossMidnight", kJan31 - kHour, kJan31 + kHour, 1},
                      DayCase{"MonthEnd31stTo1st", kJan31 + 23 * kHour, kJan31 + 25 * kHour, 1},
                      DayCase{"ExactlyOneDay", kJan31, kJan31 + 24 * kHour, 1},
                      DayCase{"AlmostTwoDays", kJan31 + kMinute, kJan31 + 48 * kHour - kMinute, 1},
                      DayCase{"ThirtyDays", kJan31, kJan31 + 30 * 24 * kHour + kHour, 30},
                      DayCase{"ReversedAcrossMidnight", kJan31 + kHour, kJan31 - kHour, 1},
                      DayCase{"ReversedSameDay", kJan31 + 2 * kHour, kJan31 + kHour, 0},
                      DayCase{"BeforeTheEpoch", -kHour, kHour, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZUBUtilitiesClock, OverrideReplacesTheClockUntilCleared) {
  ZUBUtilities::SetClockOverride([] { return int64_t{1234}; });
  EXPECT_EQ(ZUBUtilities::NOW_MILLI(), 1234);
  // An empty function removes the override. Left in place, it would hold the clock at 1234 for
  // whatever runs later in the process.
  ZUBUtilities::SetClockOverride({});
  EXPECT_GT(ZUBUtilities::NOW_MILLI(), kJan31) << "the device clock again";
}

TEST(ZUBUtilitiesClock, DateStringsFollowTheLocalZoneOrUtc) {
  const int64_t lateOn30th = kJan31 - kHour;  // 2024-01-30 23:00 UTC
  {
    // 23:00 UTC on the 30th is 01:00 on the 31st here, so the local date is one ahead of the UTC
    // date. The braces limit how long the zone object lives.
    TestSupport::TimeZone zone("UTC-2");  // two hours east of UTC in POSIX notation
    EXPECT_EQ(ZUBUtilities::LocalDateString(lateOn30th), "2024-01-31");
  }
  {
    // POSIX signs run the other way round from the usual ones, so this is five hours west: 01:00
    // UTC on the 31st is still 20:00 on the 30th.
    TestSupport::TimeZone zone("UTC+5");
    EXPECT_EQ(ZUBUtilities::LocalDateString(kJan31 + kHour), "2024-01-30");
  }
  EXPECT_EQ(ZUBUtilities::UtcDateString(lateOn30th), "2024-01-30");
  // One millisecond before the epoch belongs to the previous day, so negative times have to round
  // down and not towards zero.
  EXPECT_EQ(ZUBUtilities::UtcDateString(-1), "1969-12-31");
}

// US Eastern time with its daylight-saving rules spelled out (no zone database needed): in 2027
// the 14th of March has 23 hours and the 7th of November 25.
constexpr const char* kEastern = "EST5EDT,M3.2.0,M11.1.0";
// Each name gives the local wall time and whether standard time (UTC-5) or daylight time (UTC-4)
// applies. From 23:30 on the 13th to 00:15 on the 15th of March is only 23 hours 45 minutes,
// though two dates apart. From 23:30 on the 6th to 23:30 on the 7th of November is 25 hours,
// though one date apart.
constexpr int64_t kMar13At2330Est = 1804998600000;
constexpr int64_t kMar14At0030Est = 1805002200000;
constexpr int64_t kMar15At0015Edt = 1805084100000;
constexpr int64_t kNov6At2330Edt = 1825558200000;
constexpr int64_t kNov7At2330Est = 1825648200000;

// With local true the dates are taken in the zone in force, otherwise in UTC. The answer is true
// only if earlier falls on the date directly before that of later.
struct DayBeforeCase {
  const char* name;
  int64_t earlier, later;
  bool local, expected;
};
void PrintTo(const DayBeforeCase& c, std::ostream* os) { *os << c.name; }

class IsDayBeforeTest : public ::testing::TestWithParam<DayBeforeCase> {};

TEST_P(IsDayBeforeTest, ComparesCalendarDatesNotTwentyFourHours) {
  // The zone is set for the UTC cases as well, so they also show that a local zone does not affect
  // them.
  const TestSupport::TimeZone zone(kEastern);
  const DayBeforeCase& c = GetParam();
  EXPECT_EQ(ZUBUtilities::IsDayBefore(c.earlier, c.later, c.local), c.expected);
}

// A rule based on 24 hours would fail here: the first case spans less than a day and must be
// false, the long day spans 25 hours and must be true. In SameLocalDate, 20 hours before 23:30 is
// 03:30 on the same date. Read in UTC, the two November instants fall on the 7th and the 8th, so
// they are still neighbours.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsDayBeforeTest,
    ::testing::Values(
        DayBeforeCase{"TwoDatesApartUnder24HoursOverTheShortDay", kMar13At2330Est, kMar15At0015Edt, true, false},
        DayBeforeCase{"YesterdayAcrossTheShortDay", kMar14At0030Est, kMar15At0015Edt, true, true},
        DayBeforeCase{"YesterdayAcrossTheLongDay", kNov6At2330Edt, kNov7At2330Est, true, true},
        DayBeforeCase{"SameLocalDate", kNov7At2330Est - 20 * kHour, kNov7At2330Est, true, false},
        DayBeforeCase{"Reversed", kNov7At2330Est, kNov6At2330Edt, true, false},
        DayBeforeCase{"UtcDatesOfTheSameInstants", kNov6At2330Edt, kNov7At2330Est, false, true},
        DayBeforeCase{"UtcSameDate", kMar14At0030Est, kMar14At0030Est + kHour, false, false},
        DayBeforeCase{"UtcAcrossTheYearEnd", 1735689600000 - kHour, 1735689600000 + kHour, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZUBUtilitiesStrings, RandomStringsHaveTheLengthAndUseTheWholeAlphabet) {
  const std::string alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(ZUBUtilities::RandomStringWithLength(0), "");
  // A negative length is treated like zero and gives an empty string.
  EXPECT_EQ(ZUBUtilities::RandomStringWithLength(-3), "");
  EXPECT_EQ(ZUBUtilities::RandomStringWithLength(8).size(), 8u);
  // 20000 draws miss one of 62 characters with a chance far below 1e-100.
  const std::string many = ZUBUtilities::RandomStringWithLength(20000);
  // Stops here if the length is wrong, since the alphabet checks below only mean something for a
  // long sample.
  ASSERT_EQ(many.size(), 20000u);
  EXPECT_EQ(many.find_first_not_of(alphabet), std::string::npos);
  // The set keeps one of each character, so 62 entries mean that all 10 digits and 2 x 26 letters
  // turned up. Together with the line above, this rules out both foreign and missing characters.
  EXPECT_EQ(std::set<char>(many.begin(), many.end()).size(), 62u);
  EXPECT_NE(ZUBUtilities::RandomStringWithLength(16), ZUBUtilities::RandomStringWithLength(16))
      << "two calls in one clock tick differ";
}

TEST(ZUBUtilitiesStrings, GuidsAreGroupedLowerCaseHexAndNeverRepeat) {
  // The fixed 4 that opens the third group and the 8, 9, a or b that opens the fourth are the
  // version and variant marks of a random (version 4) UUID. Capital letters do not match.
  const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string guid = ZUBUtilities::NewGuid();
    ASSERT_TRUE(std::regex_match(guid, shape)) << guid;
    seen.insert(guid);
  }
  // The set drops repeats, so a full 2000 means no two of the GUIDs were equal.
  EXPECT_EQ(seen.size(), 2000u);
}

// The text is UTF-8 bytes, but n counts UTF-16 units, so a character outside the basic plane costs
// two.
struct CutCase {
  const char* name;
  std::string text;
  int n;
  std::string expected;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class LimitToNCharsTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(LimitToNCharsTest, CutsWholeCharactersCountedInUtf16Units) {
  const CutCase& c = GetParam();
  EXPECT_EQ(ZUBUtilities::LimitToNChars(c.text, c.n), c.expected);
}

const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
const std::string kEAcute = "\xC3\xA9";        // U+00E9, one unit

// In FourByteCharWouldSplit, a and b use two of three units and the emoji needs two more, so it is
// dropped whole and one unit stays unused. With a limit of 4 it fits and the c after it is cut.
// Bytes that form no valid sequence count one unit each. The literal "a\xFF" "bc" is written in
// two parts because b and c are hex digits and would otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimitToNCharsTest,
    ::testing::Values(CutCase{"ThreeOfThree", "abc", 3, "abc"}, CutCase{"FourToThree", "abcd", 3, "abc"},
                      CutCase{"Shorter", "ab", 3, "ab"}, CutCase{"Empty", "", 5, ""},
                      CutCase{"ZeroLength", "abc", 0, ""}, CutCase{"NegativeLength", "abc", -1, ""},
                      CutCase{"TwoByteCharIsOneUnit", "a" + kEAcute + "b", 2, "a" + kEAcute},
                      CutCase{"FourByteCharWouldSplit", "ab" + kGrin, 3, "ab"},
                      CutCase{"FourByteCharFitsWhole", "ab" + kGrin + "c", 4, "ab" + kGrin},
                      CutCase{"StrayByteCountsOne", std::string("a\xFF" "bc"), 2, std::string("a\xFF")},
                      CutCase{"TruncatedSequenceCountsOne", std::string("ab\xE2\x82"), 3, std::string("ab\xE2")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZUBUtilitiesStrings, ExactlyAHundredCharactersAreKept) {
  const std::string hundred(100, 'x');
  EXPECT_EQ(ZUBUtilities::LimitTo100Chars(hundred), hundred);
  // The 101st character is the first to be cut, and nothing such as an ellipsis is added.
  EXPECT_EQ(ZUBUtilities::LimitTo100Chars(hundred + "y"), hundred);
}

// A separator at the end leaves an empty last piece, and two in a row leave an empty one between
// them. Empty text gives one empty piece and not an empty list, so a caller can rely on a first
// element in these cases. An empty separator returns the text whole.
TEST(ZUBUtilitiesStrings, SplittingKeepsEmptyPiecesAndNeverLoopsOnAnEmptySeparator) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(ZUBUtilities::Split("a<||>b<||>", "<||>"), (Pieces{"a", "b", ""}));
  EXPECT_EQ(ZUBUtilities::Split("x AND  AND y", " AND "), (Pieces{"x", "", "y"}));
  EXPECT_EQ(ZUBUtilities::Split("", " OR "), (Pieces{""}));
  EXPECT_EQ(ZUBUtilities::Split("abc", ""), (Pieces{"abc"}));
}

class ZUBUtilitiesTest : public SdkTests::SdkStoreFixture {};

// Values become keys, so slot-b can point back to only one name: banner keeps it and cycle is
// dropped with a log line. An entry without a value, like newgame, has nothing to become a key and
// is logged as well.
TEST_F(ZUBUtilitiesTest, InvertingSkipsAbsentValuesAndKeepsTheFirstOfDuplicates) {
  const AdUnitDictionary slots{{"banner", "slot-b"}, {"newgame", std::nullopt}, {"gamewon", "slot-g"},
                               {"cycle", "slot-b"}};
  const AdUnitDictionary inverted = ZUBUtilities::InvertStringDictionary(slots);
  EXPECT_EQ(inverted, (AdUnitDictionary{{"slot-b", "banner"}, {"slot-g", "gamewon"}}));
  EXPECT_EQ(LogsMentioning("[newgame]"), 1);
  EXPECT_EQ(LogsMentioning("[cycle]"), 1);
}

struct ScreenCase {
  const char* name;
  int width;
  int height;
  float dpi;
  bool tablet;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a GoogleTest test class, so only the parameter interface is added.
// TestWithParam would bring in a second test base.
class TabletRuleTest : public SdkTests::SdkStoreFixture, public ::testing::WithParamInterface<ScreenCase> {};

// Both conditions must hold: a width above 727 pixels and a diagonal, the root of the squared
// width and height in inches, of at least 6.5. Width727Large is over 40 inches tall and still
// fails on width. LandscapeWide passes at a height of one pixel, so the width is taken as it
// stands and not as the shorter side.
TEST_P(TabletRuleTest, WiderThan727AndAtLeast6Point5Inches) {
  const ScreenCase& c = GetParam();
  Engine::Screen::SetSize(c.width, c.height);
  Engine::Screen::SetDpi(c.dpi);
  SetDevMode(true);  // the size block is logged too, and must not divide by zero
  EXPECT_EQ(ZUBUtilities::IS_TABLET(), c.tablet);
}

// 800 x 1920 at 320 dpi is 2.5 x 6 inches: a diagonal of exactly 6.5.
INSTANTIATE_TEST_SUITE_P(Cases, TabletRuleTest,
                         ::testing::Values(ScreenCase{"Width728Large", 728, 2000, 160, true},
                                           ScreenCase{"Width727Large", 727, 4000, 100, false},
                                           ScreenCase{"DiagonalExactly6Point5", 800, 1920, 320, true},
                                           ScreenCase{"DiagonalJustUnder", 800, 1919, 320, false},
                                           ScreenCase{"Phone", 720, 1280, 320, false},
                                           ScreenCase{"LandscapeWide", 2000, 1, 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZUBUtilitiesTest, ScreenFactsFollowTheEngine) {
  Engine::Screen::SetSize(1080, 720);
  EXPECT_EQ(ZUBUtilities::SCREEN_WIDTH(), 1080);
  EXPECT_EQ(ZUBUtilities::SCREEN_HEIGHT(), 720);
  EXPECT_FALSE(ZUBUtilities::IS_PORTRAIT());
  // Turning the screen within one test shows that the orientation is worked out on each call and
  // not remembered from the first.
  Engine::Screen::SetSize(720, 1080);
  EXPECT_TRUE(ZUBUtilities::IS_PORTRAIT());
}

TEST_F(ZUBUtilitiesTest, DeviceFactsAreHonestOnTheDesktop) {
  Engine::AppInfo::SetIdentity("2.4.1", 241, "org.example.blocks");
  EXPECT_EQ(ZUBUtilities::GetAppVersion(), "2.4.1");
  EXPECT_EQ(ZUBUtilities::GetAppBuildOrVC(), 241);
  // Off Android there is no API level and the number is 0, whereas the release text below must
  // still hold something.
  EXPECT_EQ(ZUBUtilities::GetAndroidSDKInt(), 0);
  EXPECT_FALSE(ZUBUtilities::GetAndroidSDKRelease().empty());
  // Without iOS this gives a word and not a number, so callers cannot count on parsing it as a
  // version.
  EXPECT_EQ(ZUBUtilities::GetIosVersionNumberString(), "Android");
}

TEST_F(ZUBUtilitiesTest, LinksAndTheStoreListingGoThroughTheEnginesOpener) {
  std::vector<std::string> opened;
  Engine::AppInfo::SetOpenURLHook([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Engine::AppInfo::SetIdentity("1.0", 1, "org.example.blocks");
  ZUBUtilities::GoToUrl("https://example.org/terms");
  // This link is missing from the expected list: GoToUrl drops it before the opener is reached.
  ZUBUtilities::GoToUrl("file:///etc/passwd");
  // The store link is built from the application id set by SetIdentity above.
  ZUBUtilities::GoToAppStoreListing();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/terms", "market://details?id=org.example.blocks"}));
}

TEST_F(ZUBUtilitiesTest, LocaleAndDensityComeFromTheNativeClassWithEngineFallbacks) {
  Engine::AppInfo::SetLocaleOverride("de_AT.UTF-8");
  // Android's baseline is 160 dpi, so the fallback scale expected below is 480 / 160 = 3.
  Engine::Screen::SetDpi(480);
  EXPECT_EQ(ZUBUtilities::GetLocaleString(), Engine::AppInfo::cultureName()) << "no native class registered";
  EXPECT_EQ(ZUBUtilities::GetLocaleLanguageCode(), "de");
  EXPECT_FLOAT_EQ(ZUBUtilities::GetNativeDisplayDensityScale(), 3.0f);
  {
    // While this object lives, the native class answers in place of the engine, so the locale and
    // the scale both change.
    TestDoubles::NativeMiscStandIn native;
    EXPECT_EQ(ZUBUtilities::GetLocaleString(), "pt-BR");
    EXPECT_EQ(ZUBUtilities::GetLocaleLanguageCode(), "pt");
    EXPECT_FLOAT_EQ(ZUBUtilities::GetNativeDisplayDensityScale(), 2.0f);
    // A scale of zero would be useless as a factor, so the helper returns to the engine's 480 /
    // 160.
    native.state().densityScale = 0.0f;
    EXPECT_FLOAT_EQ(ZUBUtilities::GetNativeDisplayDensityScale(), 3.0f) << "a zero scale is not believed";
    // Two locale calls and two density calls make four. The last density call counts too, even
    // though its answer was rejected.
    EXPECT_EQ(native.state().objectsMade, 4) << "a new native object per call";
  }
  // The override is static, so it has to be cleared here or later tests would see the Austrian
  // locale.
  Engine::AppInfo::SetLocaleOverride(std::nullopt);
}

// --- ZUBDebug

TEST_F(ZUBUtilitiesTest, DebugLinesGoToTheNativeLogOnlyInDeveloperMode) {
  TestDoubles::NativeMiscStandIn native;
  // Developer mode is still off, so this line must not reach the native log. The object count at
  // the end shows that no native object was made for it either.
  ZUBDebug::LogC("hidden", "Member", "/src/zub-sdk/Helpers/ZUBAdHelper.cpp");
  EXPECT_TRUE(native.CallsOf("nativeLogAndroid").empty());

  SetDevMode(true);
  ZUBDebug::LogC("shown", "Member", "/src/zub-sdk/Helpers/ZUBAdHelper.cpp");
  // The file name is what follows the last separator, and a backslash counts as one as well as a
  // slash. A path without a separator, as in the next call, is used whole.
  ZUBDebug::LogC("windows", "Member", "C:\\src\\ZUBLegal.cs");
  ZUBDebug::LogC("bare", "", "Plain.cpp");
  const auto lines = native.CallsOf("nativeLogAndroid");
  ASSERT_EQ(lines.size(), 3u);
  // The member name passed to LogC does not appear in the native line, only the file name and the
  // message.
  EXPECT_EQ(std::get<std::string>(lines[0].args.at(0)), "[ZUBAdHelper.cpp] - shown");
  EXPECT_EQ(std::get<std::string>(lines[1].args.at(0)), "[ZUBLegal.cs] - windows");
  EXPECT_EQ(std::get<std::string>(lines[2].args.at(0)), "[Plain.cpp] - bare");
  EXPECT_EQ(native.state().objectsMade, 3);
}

TEST_F(ZUBUtilitiesTest, DebugLinesFallBackToTheEngineLogWithoutTheNativeClass) {
  SetDevMode(true);
  ZUBDebug::LogC("no native", "", "a/b/File.cpp");
  EXPECT_EQ(LogsMentioning("[File.cpp] - no native"), 1);

  SetDevMode(false);
  // Outside developer mode a message with Init() in it is still logged, while the ordinary one
  // after it is dropped.
  ZUBDebug::LogC("Init() of something", "", "a/b/File.cpp");
  ZUBDebug::LogC("something else", "", "a/b/File.cpp");
  EXPECT_EQ(LogsMentioning("[File.cpp] - Init() of something"), 1) << "start-up lines go to the verbose log";
  EXPECT_EQ(LogsMentioning("something else"), 0);
}

TEST_F(ZUBUtilitiesTest, AdsModeReadsTheSavedSwitchAndDistrustsOddValues) {
  using Mode = ZUBDebug::AdsMode;
  // Nothing has been saved yet, so a missing switch also means the app's default.
  EXPECT_EQ(ZUBDebug::ADS_MODE(), Mode::AppDefault);
  // Only 1 and 2 force a mode. Zero, 3 and -1 all fall back to the default, so a damaged or
  // outdated save cannot force ads on or off.
  const std::pair<int, Mode> cases[] = {{1, Mode::ForceOff}, {2, Mode::ForceOn}, {0, Mode::AppDefault},
                                        {3, Mode::AppDefault}, {-1, Mode::AppDefault}};
  for (const auto& [saved, mode] : cases) {
    ZUB::Saving::ZUBSave::SaveInt("zubAdsMode", saved);
    EXPECT_EQ(ZUBDebug::ADS_MODE(), mode) << saved;
  }
  EXPECT_FALSE(ZUBDebug::SHOW_DEBUG_LOGS());
  SetDevMode(true);
  EXPECT_TRUE(ZUBDebug::SHOW_DEBUG_LOGS());
}

}  // namespace
