// Command lines the program must refuse, through the real program: the status, the message, the
// usage for a malformed line, and no data folder touched, not even the default one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/backends/HeadlessBackend.h"
#include "ProgramRun.h"
#include "support/TempDir.h"

namespace {

// Runs the real program once per row of a table of bad command lines and checks how each is
// refused, then checks the option parser directly on values at and just past its limits. A row
// holds its arguments with placeholder words; the parameterized test swaps them for paths in its
// own temporary folder, starts the program and compares status, error text and folders left
// behind. The later tests call App::Parse in-process, where an empty error string means the line
// was accepted.
struct Refusal {
  const char* name;
  // "DATA" stands for the test's data folder, "SCRIPT" a script file, "FOLDER" another folder,
  // "MISSING" a file that does not exist.
  std::vector<std::string> args;
  // Compared for equality with the exit status; every row in the table expects 2.
  int status;
  // Looked up as a substring of the error output, so a row gives only the telling fragment, such
  // as "is too large", and the rest of the wording may change.
  const char* message;
  bool usage;  // a malformed command line also prints the usage
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Refusal. Without it a failing case would print the struct as raw bytes instead of its name.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class CommandLine : public ::testing::TestWithParam<Refusal> {
 protected:
  // GoogleTest builds a new fixture for each row, so the folder checks of one case can't see what
  // another left.
  TestSupport::TempDir dir;
};

TEST_P(CommandLine, IsRefusedWithAMessageAndTouchesNoData) {
  const Refusal& c = GetParam();
  // Both the script and the folder are made for every row, whether it names them or not. They lie
  // beside "data" and "xdg", never inside, so they can't upset the existence checks at the end.
  std::ofstream(dir.file("script.txt")) << "frames 1\n";
  std::filesystem::create_directory(dir.file("folder"));
  std::vector<std::string> args;
  // Only an argument that equals a placeholder as a whole is replaced; everything else goes
  // through as written, the empty string included. "MISSING" becomes a path that nothing here
  // creates.
  for (const std::string& a : c.args)
    args.push_back(a == "DATA" ? dir.file("data") : a == "SCRIPT" ? dir.file("script.txt") : a == "FOLDER" ? dir.file("folder")
                   : a == "MISSING" ? dir.file("missing.txt") : a);
  // The default data folder is redirected into the temporary folder, so a run that falls back to
  // it leaves a trace the test can find and stays away from the real user's data.
  const AppTest::ProgramRun r = AppTest::Run(dir.path().string(), args, {"XDG_DATA_HOME=" + dir.file("xdg")});
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  // Checked both ways: a malformed line must print the usage, and a well-formed line whose script
  // can't be used must not.
  EXPECT_EQ(r.err.find("usage:") != std::string::npos, c.usage) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("data"))) << "the data folder was created";
  // This matters most for rows such as EmptyDataDir, which never name "data": a program that took
  // the empty path for "not given" would show up here.
  EXPECT_FALSE(std::filesystem::exists(dir.file("xdg"))) << "the default data folder was used";
}

// The last two rows are well-formed lines that fail on the script file itself, hence no usage.
// 46340x46340 is 2,147,395,600 pixels, which still fits a signed 32-bit int, so its refusal has to
// come from a limit and not from overflow. 2027 is no leap year, which makes February 29 an
// invalid day. The lambda turns each row's name into the test's name, so names must be unique and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CommandLine,
    ::testing::Values(
        Refusal{"UnknownWord", {"--data-dir", "DATA", "frobnicate"}, 2, "unknown word 'frobnicate'", true},
        Refusal{"UnknownOption", {"--data-dir", "DATA", "--fly"}, 2, "unknown option '--fly'", true},
        Refusal{"OptionTwice", {"--data-dir", "DATA", "--seed", "1", "--seed", "2"}, 2, "--seed is given twice", true},
        Refusal{"DataDirTwice", {"--data-dir", "DATA", "--data-dir", "FOLDER"}, 2, "--data-dir is given twice", true},
        Refusal{"EmptyDataDir", {"--data-dir", "", "--headless", "--frames", "1"}, 2, "--data-dir needs a path", true},
        Refusal{"EmptyScript", {"--data-dir", "DATA", "--script", ""}, 2, "--script needs a path", true},
        Refusal{"MissingValue", {"--data-dir", "DATA", "--games"}, 2, "--games needs a value", true},
        Refusal{"GamesWithoutAutoplay", {"--data-dir", "DATA", "--games", "3"}, 2, "--games needs --autoplay", true},
        Refusal{"FramesWithScript", {"--data-dir", "DATA", "--frames", "5", "--script", "SCRIPT"}, 2, "--frames applies to play only", true},
        Refusal{"FramesWithAutoplay", {"--data-dir", "DATA", "--autoplay", "--frames", "5"}, 2, "--frames applies to play only", true},
        Refusal{"PrefsWithPlayOption", {"--data-dir", "DATA", "--headless", "prefs", "dump"}, 2, "takes no --headless", true},
        Refusal{"PrefsWithScript", {"--data-dir", "DATA", "prefs", "dump", "--script", "SCRIPT"}, 2, "takes no --script", true},
        Refusal{"PrefsWithoutCommand", {"--data-dir", "DATA", "prefs"}, 2, "'prefs' needs a command", true},
        Refusal{"PrefsUnknownCommand", {"--data-dir", "DATA", "prefs", "drop"}, 2, "'prefs drop' is not a command", true},
        Refusal{"PrefsSetMissingValue", {"--data-dir", "DATA", "prefs", "set", "K", "int"}, 2, "'prefs set' is not a command", true},
        Refusal{"PrefsDumpExtraWord", {"--data-dir", "DATA", "prefs", "dump", "all"}, 2, "'prefs dump' is not a command", true},
        Refusal{"WindowHuge", {"--data-dir", "DATA", "--headless", "--window", "46340x46340"}, 2, "is too large", true},
        Refusal{"WindowTall", {"--data-dir", "DATA", "--headless", "--window", "1x100000"}, 2, "is too large", true},
        Refusal{"WindowOverflow", {"--data-dir", "DATA", "--window", "99999999999x1"}, 2, "is too large", true},
        Refusal{"WindowZero", {"--data-dir", "DATA", "--window", "0x10"}, 2, "--window takes WIDTHxHEIGHT", true},
        Refusal{"WindowNoSize", {"--data-dir", "DATA", "--window", "big"}, 2, "--window takes WIDTHxHEIGHT", true},
        Refusal{"ClockNotAMoment", {"--data-dir", "DATA", "--clock", "tomorrow"}, 2, "--clock takes an ISO 8601 moment", true},
        Refusal{"ClockWithoutZone", {"--data-dir", "DATA", "--clock", "2027-01-05T10:00:00"}, 2, "--clock takes an ISO 8601 moment", true},
        Refusal{"ClockNoSuchDay", {"--data-dir", "DATA", "--clock", "2027-02-29T10:00Z"}, 2, "--clock takes an ISO 8601 moment", true},
        Refusal{"ClockTwice", {"--data-dir", "DATA", "--clock", "2027-01-05T10:00Z", "--clock", "2027-01-06T10:00Z"}, 2, "--clock is given twice", true},
        Refusal{"ClockWithPrefs", {"--data-dir", "DATA", "--clock", "2027-01-05T10:00Z", "prefs", "dump"}, 2, "takes no --clock", true},
        Refusal{"EmptyRemoteConfig", {"--data-dir", "DATA", "--remote-config", ""}, 2, "--remote-config needs a path", true},
        Refusal{"RemoteConfigTwice", {"--data-dir", "DATA", "--remote-config", "a.json", "--remote-config", "b.json"}, 2, "--remote-config is given twice", true},
        Refusal{"EmptyAttribution", {"--data-dir", "DATA", "--attribution", ""}, 2, "--attribution needs a path", true},
        Refusal{"AttributionTwice", {"--data-dir", "DATA", "--attribution", "a.json", "--attribution", "b.json"}, 2, "--attribution is given twice", true},
        Refusal{"AttributionWithEvents", {"--data-dir", "DATA", "--attribution", "a.json", "events"}, 2, "takes no --attribution", true},
        Refusal{"ConsentAnswerNoPurpose", {"--data-dir", "DATA", "--consent-answer", "1,12"}, 2, "--consent-answer: \"12\"", true},
        Refusal{"ConsentAnswerWord", {"--data-dir", "DATA", "--consent-answer", "some"}, 2, "--consent-answer: \"some\"", true},
        Refusal{"ConsentAnswerTwiceListed", {"--data-dir", "DATA", "--consent-answer", "3,3"}, 2, "purpose 3 is listed twice", true},
        Refusal{"ConsentAnswerEmpty", {"--data-dir", "DATA", "--consent-answer", ""}, 2, "an empty consent answer", true},
        Refusal{"ConsentAnswerWithPrefs", {"--data-dir", "DATA", "--consent-answer", "all", "prefs", "dump"}, 2, "takes no --consent-answer", true},
        Refusal{"ScriptIsAFolder", {"--data-dir", "DATA", "--script", "FOLDER"}, 2, "is a folder, not a file", false},
        Refusal{"ScriptMissing", {"--data-dir", "DATA", "--script", "MISSING"}, 2, "cannot read", false}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(WindowSize, BoundedEachSideAndInArea) {
  using Engine::HeadlessBackend;
  struct Case {
    std::string size;
    bool accepted;
  };
  const long long side = HeadlessBackend::kMaxSide, area = HeadlessBackend::kMaxPixels;
  // The division rounds down, so this is the tallest window at full width that stays within the
  // area; one more row of pixels exceeds it.
  const std::string widest = std::to_string(side) + "x" + std::to_string(area / side);
  // Sizes are built from the backend's constants, so the cases follow when a limit changes. Each
  // limit is tried at its last accepted value and one beyond.
  for (const Case& c : {Case{"1x1", true}, Case{std::to_string(side) + "x1", true}, Case{"1x" + std::to_string(side), true},
                        Case{widest, true}, Case{std::to_string(side + 1) + "x1", false},
                        Case{"1x" + std::to_string(side + 1), false},
                        Case{std::to_string(side) + "x" + std::to_string(area / side + 1), false}}) {
    const App::ParseResult r = App::Parse({"--window", c.size});
    EXPECT_EQ(r.error.empty(), c.accepted) << c.size << ": " << r.error;
    if (c.accepted) {
      // Putting the size back together from the parsed fields catches swapped or clamped sides,
      // which an empty error alone would not.
      EXPECT_EQ(std::to_string(r.options.windowWidth) + "x" + std::to_string(r.options.windowHeight), c.size);
    }
  }
}

TEST(NewOptions, ReadIntoTheirFields) {
  const App::ParseResult r = App::Parse({"--clock", "2027-01-05T11:00+01:00", "--remote-config", "https://example.test/rc",
                                         "--attribution", "conversion.json"});
  ASSERT_TRUE(r.error.empty()) << r.error;
  // 11:00 at one hour ahead of UTC is 10:00 UTC, and this is that moment in milliseconds since
  // 1970. Ignoring the offset would give a value 3,600,000 higher.
  EXPECT_EQ(r.options.clockStartMs, 1'799'143'200'000);
  EXPECT_EQ(r.options.remoteConfig, "https://example.test/rc");
  EXPECT_EQ(r.options.attributionFile, "conversion.json");
  // A second parse without these options shows that each field stays unset or empty by default.
  const App::ParseResult none = App::Parse({"--headless"});
  EXPECT_FALSE(none.options.clockStartMs);
  EXPECT_FALSE(none.options.consentAnswer) << "without the option the form waits for the player";
  EXPECT_TRUE(none.options.remoteConfig.empty() && none.options.attributionFile.empty());
}

TEST(NewOptions, ConsentAnswerReadsAllNoneOrThePurposes) {
  using Services::ConsentAnswer;
  struct Case {
    const char* text;
    ConsentAnswer expected;
  };
  // "11" must be read as one purpose, not as 1 twice. It is also the near side of a bound, since
  // the refusal table has 12 rejected.
  for (const Case& c : {Case{"all", ConsentAnswer::All()}, Case{"none", ConsentAnswer::None()},
                        Case{"1,3,4", ConsentAnswer::Choices({1, 3, 4})}, Case{"11", ConsentAnswer::Choices({11})}}) {
    const App::ParseResult r = App::Parse({"--headless", "--consent-answer", c.text});
    ASSERT_TRUE(r.error.empty()) << c.text << ": " << r.error;
    // Has to be an ASSERT: the next line dereferences the answer, which must not happen when it is
    // unset.
    ASSERT_TRUE(r.options.consentAnswer) << c.text;
    EXPECT_EQ(*r.options.consentAnswer, c.expected) << c.text;
  }
}

}  // namespace
