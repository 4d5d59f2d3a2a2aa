// The prefs tool on hostile input and edge values: what it refuses (and how briefly it says so),
// and that its dump always imports back to the same dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PrefsTool.h"
#include "engine/platform/Preferences.h"
#include "game/SaveLog.h"
#include "ProgramRun.h"
#include "support/TempDir.h"

namespace {

using AppTest::ProgramRun;
using Engine::Preferences;
using nlohmann::json;

// Three bad bytes: 0xff and 0xfe occur nowhere in UTF-8, and 0xc3 opens a two-byte sequence that
// the string ends before completing. The letter after \xfe must not be a hex digit, or it would
// become part of the escape.
const std::string kInvalidUtf8 = "x\xff\xfey\xc3";

class PrefsTool : public ::testing::Test {
 protected:
  // The words are taken by value because the common prefix is put in front of them: {"dump"} runs
  // as "--data-dir <data> prefs dump".
  ProgramRun Prefs(const std::string& data, std::vector<std::string> words, const std::vector<std::string>& env = {}) {
    words.insert(words.begin(), {"--data-dir", data, "prefs"});
    return AppTest::Run(dir.path().string(), words, env);
  }
  // Fills a store through the store itself, for values no command line can carry.
  static void Fill(const std::string& data, void (*fill)()) {
    // The store is reached through static calls, so one folder is open at a time. It must be saved
    // and closed here before the program opens the same folder from another process. As fill is a
    // plain function pointer, the lambdas passed in can capture nothing.
    Preferences::Open(data);
    fill();
    Preferences::Save();
    Preferences::Close();
  }

  TestSupport::TempDir dir;
};

// The path is store, dump, import into a second store, dump again. Comparing the two dumps as text
// also requires the tool to write its entries in a stable order.
TEST_F(PrefsTool, DumpImportsBackToTheSameDump) {
  Fill(dir.file("first"), [] {
    Preferences::SetInt("IntMin", INT_MIN);
    Preferences::SetInt("IntMax", INT_MAX);
    Preferences::SetInt("Zero", 0);
    Preferences::SetFloat("Tenth", 0.1f);
    Preferences::SetFloat("NegativeZero", -0.0f);
    Preferences::SetFloat("FloatMax", FLT_MAX);
    Preferences::SetFloat("FloatLowest", -FLT_MAX);
    Preferences::SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
    Preferences::SetFloat("Inf", std::numeric_limits<float>::infinity());
    Preferences::SetFloat("NegInf", -std::numeric_limits<float>::infinity());
    Preferences::SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetString("Empty", "");
    Preferences::SetString("Unicode", "\xc3\xa9\xe2\x9c\x93\xf0\x9f\x98\x80");
    // The literal's 12 characters end before the NUL, which is added as a char of its own; inside
    // a plain literal it would cut the text short.
    Preferences::SetString("Controls", std::string("tab\tline\nnul", 12) + '\0' + "\x01\"\\");
    Preferences::SetString("BadUtf8", kInvalidUtf8);
    // The length is given so that the key keeps its NUL and the words after it; without it the key
    // would be just "key".
    Preferences::SetString(std::string("key\0with nul", 12), "v");
  });
  const ProgramRun first = Prefs(dir.file("first"), {"dump"});
  ASSERT_EQ(first.status, 0) << first.err;
  const json dump = json::parse(first.out, nullptr, false);
  ASSERT_TRUE(dump.is_object()) << first.out;
  EXPECT_EQ(dump["IntMax"]["value"], INT_MAX);
  // The nearest float to 0.1 widens to about 0.10000000149 as a double, so this equality holds
  // only if the dump wrote the short 0.1.
  EXPECT_EQ(dump["Tenth"]["value"].get<double>(), 0.1) << "floats are written in their shortest form";
  // JSON has no number for the infinities or NaN, so the dump carries them as strings.
  EXPECT_EQ(dump["Inf"]["value"], "inf");
  EXPECT_EQ(dump["NegInf"]["value"], "-inf");
  EXPECT_EQ(dump["NaN"]["value"], "nan");
  EXPECT_EQ(dump["BadUtf8"]["value"], "x\xef\xbf\xbd\xef\xbf\xbdy\xef\xbf\xbd") << "each bad byte becomes U+FFFD";

  const ProgramRun import = Prefs(dir.file("second"), {"import", dir.write("dump.json", first.out)});
  ASSERT_EQ(import.status, 0) << import.err;
  const ProgramRun second = Prefs(dir.file("second"), {"dump"});
  // BadUtf8 comes back as its replacement text, not as the original bytes. That text is valid
  // UTF-8, so the second dump repeats it unchanged.
  EXPECT_EQ(second.out, first.out);

  // The values themselves came back, not only their text.
  Preferences::Open(dir.file("second"));
  EXPECT_EQ(Preferences::GetFloat("FloatMax"), FLT_MAX);
  EXPECT_EQ(Preferences::GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
  // Negative zero compares equal to zero, so only the sign bit shows that it survived.
  EXPECT_TRUE(std::signbit(Preferences::GetFloat("NegativeZero")));
  // NaN is unequal even to itself, so an ordinary comparison would fail here.
  EXPECT_TRUE(std::isnan(Preferences::GetFloat("NaN", 0)));
  EXPECT_EQ(Preferences::GetInt("IntMin"), INT_MIN);
  EXPECT_EQ(Preferences::GetString("Controls"), std::string("tab\tline\nnul", 12) + '\0' + "\x01\"\\");
  Preferences::Close();
}

TEST_F(PrefsTool, ImportRefusesWhatItsTypesCannotHold) {
  struct Case {
    const char* what;
    std::string file;
    const char* message;
  };
  // A mebibyte of text, to show that a refusal does not repeat the value it refuses.
  const std::string longText(1 << 20, 'z');
  const Case cases[] = {
      {"2^64 - 1 as an int", R"({"A": {"type": "int", "value": 18446744073709551615}})", "does not fit a 32-bit int"},
      {"2^31 as an int", R"({"A": {"type": "int", "value": 2147483648}})", "does not fit a 32-bit int"},
      {"-2^31 - 1 as an int", R"({"A": {"type": "int", "value": -2147483649}})", "does not fit a 32-bit int"},
      {"1e300 as a float", R"({"A": {"type": "float", "value": 1e300}})", "past the float range"},
      {"just past the float range", R"({"A": {"type": "float", "value": -3.4028236e38}})", "past the float range"},
      {"infinity spelled otherwise", R"({"A": {"type": "float", "value": "Infinity"}})", "a float needs a number"},
      {"null as a float", R"({"A": {"type": "float", "value": null}})", "a float needs a number"},
      {"a long text as an int", R"({"A": {"type": "int", "value": ")" + longText + R"("}})", "an int needs a whole number"},
      {"deep nesting", R"({"A": {"type": "int", "value": )" + std::string(200000, '[') + std::string(200000, ']') + "}}",
       "nests deeper than"},
      {"cut short", R"({"A": {"type": "int", "value": 1)", "is not JSON (at byte"},
  };
  // A file can be refused at two stages. Text that nests too deep or is cut short is discarded by
  // ParsePrefsImport, whose message then stands; text that parses goes on to ReadPrefsImport,
  // which checks each value against its type.
  for (const Case& c : cases) {
    std::string error;
    std::vector<App::PrefsEntry> entries;
    const json file = App::ParsePrefsImport(c.file, error);
    if (!file.is_discarded()) error = App::ReadPrefsImport(file, entries);
    // The printed error is cut to 200 characters, so a message that did echo the long text would
    // not flood the test's output.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error.substr(0, 200);
    EXPECT_LT(error.size(), 200u) << c.what << ": bad input echoed at length";
    // A refused file must leave nothing that a caller could go on to store.
    EXPECT_TRUE(entries.empty()) << c.what;
  }
  // Edges that do fit.
  std::string error;
  std::vector<App::PrefsEntry> entries;
  // The integer is the last that fits, one above the refused -2147483649. 3.4028235e38 lies
  // slightly above FLT_MAX but still rounds to it, while 3.4028236e38 is more than half a float
  // step past it and would round to infinity.
  const json edges = App::ParsePrefsImport(R"({"A": {"type": "int", "value": -2147483648},
      "B": {"type": "float", "value": 3.4028235e38}, "C": {"type": "float", "value": "-inf"}})", error);
  EXPECT_EQ(App::ReadPrefsImport(edges, entries), "");
  EXPECT_EQ(entries.size(), 3u);
}

TEST_F(PrefsTool, HostileInputThroughTheProgram) {
  const std::string data = dir.file("data");
  // A value is stored first, so that the final comparison has something a refused command could
  // have lost.
  ASSERT_EQ(Prefs(data, {"set", "Kept", "int", "7"}).status, 0);
  const std::string before = Prefs(data, {"dump"}).out;
  ASSERT_NE(before.find("\"Kept\""), std::string::npos) << before;
  struct Case {
    std::vector<std::string> words;
    const char* message;
  };
  // Half a million levels could exhaust the stack of a parser that calls itself for each one.
  const std::string deep = R"({"A": {"type": "int", "value": )" + std::string(500000, '[') + std::string(500000, ']') + "}}";
  // Each row is a command and part of its refusal. The last value, 1e-x, begins like a number, so
  // it is refused only if the whole word has to be read as one.
  for (const Case& c : {Case{{"import", dir.write("deep.json", deep)}, "nests deeper than"},
                        Case{{"import", dir.path().string()}, "is a folder"},
                        Case{{"set", "K", "int", "9999999999"}, "does not fit a 32-bit int"},
                        Case{{"set", "K", "int", "18446744073709551615"}, "does not fit a 32-bit int"},
                        Case{{"set", "K", "float", "1e300"}, "past the float range"},
                        Case{{"set", "K", "float", "1e-x"}, "is not a number"}}) {
    const ProgramRun r = Prefs(data, c.words);
    // Status 2 means the program refused the command itself; a crash would arrive as 128 plus the
    // signal, 139 for a segmentation fault.
    EXPECT_EQ(r.status, 2) << c.words[1] << ": " << r.err.substr(0, 300);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.words[1] << ": " << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 300u) << c.words[1];
  }
  EXPECT_EQ(Prefs(data, {"dump"}).out, before) << "a refused command changed the store";
  EXPECT_EQ(Prefs(data, {"set", "K", "float", "-inf"}).status, 0) << "what the dump writes, set takes";
}

TEST_F(PrefsTool, StoredTextThatIsNotUtf8NeverStopsALaunch) {
  const std::string data = dir.file("data"), log = dir.file("saves.log");
  // A game in progress whose save id, which the launch logs, is not UTF-8.
  ASSERT_EQ(AppTest::Run(dir.path().string(), {"--data-dir", data, "--script", "/dev/null"}).status, 0);
  // The first launch leaves a game in the store and the second restores it, so the id has to be
  // replaced between the two.
  Fill(data, [] { Preferences::SetString("SaveLogId", kInvalidUtf8); });
  // Only this launch is given the log's path.
  const ProgramRun run = AppTest::Run(dir.path().string(), {"--data-dir", data, "--script", "/dev/null"},
                                      {"BLOCKPUZZLE_SAVE_LOG=" + log});
  ASSERT_EQ(run.status, 0) << run.err;
  size_t offset = 0;
  const SaveLog::Records records = SaveLog::Read(log, offset, true);
  ASSERT_FALSE(records.lines.empty());
  // A raw bad byte in a log line would leave it unreadable as JSON. By default nlohmann's dump
  // throws on such text, which is how a stored id could end a launch.
  EXPECT_EQ(records.unreadable + records.torn, 0);
  // Searches by field, not by position, so records written before the launch's own do not matter.
  const auto launch = std::find_if(records.lines.begin(), records.lines.end(), [](const json& l) { return l.contains("restored"); });
  ASSERT_NE(launch, records.lines.end());
  EXPECT_EQ((*launch)["restored"], true);
  EXPECT_EQ((*launch)["id"], "x\xef\xbf\xbd\xef\xbf\xbdy\xef\xbf\xbd");
}

}  // namespace
