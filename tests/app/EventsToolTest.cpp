// "blockpuzzle events" through the real program: what it lists from the main and the crash
// journals and in which order, its filters and JSON, what it says about dropped and torn
// records of each journal, that it reads while a game holds the folder, and the command lines
// it refuses.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/DataDirLock.h"
#include "ProgramRun.h"
#include "services/Crashes/LocalCrashReporter.h"
#include "services/Journal/ServiceJournal.h"
#include "support/TempDir.h"

namespace {

using AppTest::ProgramRun;
using Services::LocalCrashReporter;
using Services::ServiceJournal;
using nlohmann::json;

// Milliseconds since the Unix epoch. The times in the expected listing and the --since cases are
// worked out from this value by hand, so moving it means changing them too.
constexpr int64_t kStart = 1'714'564'800'000;  // 2024-05-01T12:00:00Z

// Each test gets its own temporary folder, filled by SetUp through the journal classes themselves.
// The tests then read it back only through the program's command line, so they cover the stored
// format and the tool together.
class EventsTool : public ::testing::Test {
 protected:
  // Six records a minute apart in the two journals, the way a launch leaves them.
  void SetUp() override {
    // Both journals take the crash reporter's own settings, with only the clock replaced.
    ServiceJournal::Settings settings = LocalCrashReporter::JournalSettings();
    // Declared before the journals because their clock holds a reference to it; it has to outlive
    // both.
    int64_t now = kStart;
    // Returns the time before the step: the first call gives 12:00 and leaves 12:01 for the next.
    // Both journals' copies of the settings refer to the same variable, so the order of the Append
    // calls below is also the order in time across the two journals.
    settings.clock = [&now] { return (now += 60'000) - 60'000; };
    ServiceJournal journal(ServiceJournal::FolderIn(Data()), settings);
    ServiceJournal crash(LocalCrashReporter::FolderIn(Data()), settings);
    // The appends alternate between the journals so that a listing which merely put one journal
    // after the other would fail. They land at 12:00 crash, 12:01 and 12:02 main, 12:03 crash,
    // 12:04 main and 12:05 crash.
    crash.Append("crash", "breadcrumb", "ZUBLifecycle 1");
    // One parameter of each kind: whole number, floating point, text and no value. The JSON test
    // looks them up by position, so their order matters.
    journal.Append("analytics", "event", "cColdLaunch", {{"cDaysActive", int64_t{1}}, {"cLTSeshTime", 2.5},
                                                         {"zubId", std::string("id")}, {"zubTestTag", std::monostate{}}});
    journal.Append("attribution", "event", "cColdLaunch", {{"zubId", std::string("id")}});
    crash.Append("crash", "breadcrumb", "ZUBLifecycle 12");
    // Here the text is the record's own value, not a parameter, which the listing shows as
    // "ZUB_ID" = "id".
    journal.Append("analytics", "user_property", "ZUB_ID", {}, std::string("id"));
    crash.Append("crash", "custom_key", "ZUB_ID", {}, std::string("id"));
  }
  // Puts the data folder and the command in front of the given words. A test's words therefore
  // stay last on the command line, which lets a case end with an option that lacks its value.
  ProgramRun Events(std::vector<std::string> words) {
    words.insert(words.begin(), {"--data-dir", Data(), "events"});
    return AppTest::Run(dir.path().string(), words);
  }
  // Reduces the JSON output to an array of "service name" strings in listing order. Parsing does
  // not throw here: output that is no JSON object comes back as a single string, which can't equal
  // an expected array, so the comparison fails and shows what the program printed.
  json Names(const ProgramRun& run) {
    const json out = json::parse(run.out, nullptr, false);
    json names = json::array();
    if (!out.is_object()) return "not JSON: " + run.out;
    for (const json& r : out["records"]) names.push_back(r["service"].get<std::string>() + " " + r["name"].get<std::string>());
    return names;
  }
  std::string Data() const { return dir.file("data"); }
  TestSupport::TempDir dir;
};

TEST_F(EventsTool, ListsBothJournalsOldestFirstAsText) {
  const ProgramRun run = Events({});
  // Each entry is compared only as the beginning of its line, so the shorter ones leave the rest
  // of the line unchecked.
  ASSERT_EQ(run.status, 0) << run.err;
  // Each journal numbers its own records; the listing interleaves them by time.
  const std::vector<std::string> starts = {"#1  2024-05-01 12:00:00.000Z  crash  breadcrumb  \"ZUBLifecycle 1\"",
                                           "#1  2024-05-01 12:01:00.000Z  analytics  event  \"cColdLaunch\"  cDaysActive=1  "
                                           "cLTSeshTime=2.5  zubId=\"id\"  zubTestTag=(no value)",
                                           "#2  2024-05-01 12:02:00.000Z  attribution",
                                           "#2  2024-05-01 12:03:00.000Z  crash",
                                           "#3  2024-05-01 12:04:00.000Z  analytics  user_property  \"ZUB_ID\" = \"id\"",
                                           "#3  2024-05-01 12:05:00.000Z  crash  custom_key"};
  std::istringstream lines(run.out);
  std::string line;
  for (const std::string& start : starts) {
    ASSERT_TRUE(std::getline(lines, line)) << run.out;
    EXPECT_EQ(line.substr(0, start.size()), start);
  }
  EXPECT_FALSE(std::getline(lines, line)) << "nothing dropped or skipped, nothing more said: " << line;
}

// One filter case: the words after "events", and the records they should leave, written as Names
// gives them.
struct Filter {
  const char* name;
  std::vector<std::string> words;
  std::vector<std::string> expected;
};
void PrintTo(const Filter& f, std::ostream* os) { *os << f.name; }

// Inherits the fixture's SetUp, so each case runs against the same six records.
class EventsFilter : public EventsTool, public ::testing::WithParamInterface<Filter> {};

TEST_P(EventsFilter, ShowsOnlyWhatMatches) {
  std::vector<std::string> words = GetParam().words;
  words.push_back("--json");
  const ProgramRun run = Events(words);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Names(run), json(GetParam().expected));
}

// A start time is inclusive: 12:03Z keeps the record written at exactly 12:03, and kStart plus
// four minutes keeps the one at 12:04. A name matches whole unless it ends in a star, so
// "ZUBLifecycle 1" leaves out "ZUBLifecycle 12". The "1d" case counts back from the real present,
// from which the 2024 records are far more than a day away.
INSTANTIATE_TEST_SUITE_P(
    Filters, EventsFilter,
    ::testing::Values(
        Filter{"All", {}, {"crash ZUBLifecycle 1", "analytics cColdLaunch", "attribution cColdLaunch", "crash ZUBLifecycle 12",
                           "analytics ZUB_ID", "crash ZUB_ID"}},
        Filter{"Service", {"--service", "crash"}, {"crash ZUBLifecycle 1", "crash ZUBLifecycle 12", "crash ZUB_ID"}},
        Filter{"Name", {"--name", "cColdLaunch"}, {"analytics cColdLaunch", "attribution cColdLaunch"}},
        Filter{"NameExactOnly", {"--name", "ZUBLifecycle 1"}, {"crash ZUBLifecycle 1"}},
        Filter{"NamePrefix", {"--name", "ZUBLifecycle *"}, {"crash ZUBLifecycle 1", "crash ZUBLifecycle 12"}},
        Filter{"ServiceAndName", {"--service", "analytics", "--name", "cColdLaunch"}, {"analytics cColdLaunch"}},
        Filter{"SinceUtcTime", {"--since", "2024-05-01T12:03Z"}, {"crash ZUBLifecycle 12", "analytics ZUB_ID", "crash ZUB_ID"}},
        Filter{"SinceASpacedTimeWithSecondsAndMilliseconds", {"--since", "2024-05-01 12:04:00.000"},
               {"analytics ZUB_ID", "crash ZUB_ID"}},
        Filter{"SinceADate", {"--since", "2024-05-01"}, {"crash ZUBLifecycle 1", "analytics cColdLaunch", "attribution cColdLaunch",
                                                         "crash ZUBLifecycle 12", "analytics ZUB_ID", "crash ZUB_ID"}},
        Filter{"SinceTheNextDay", {"--since", "2024-05-02Z"}, {}},
        Filter{"SinceMilliseconds", {"--since", std::to_string(kStart + 4 * 60'000)}, {"analytics ZUB_ID", "crash ZUB_ID"}},
        Filter{"SinceASpanAgo", {"--since", "1d"}, {}},
        Filter{"NothingMatches", {"--name", "cNever"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTool, JsonKeepsTypedParametersAndTheCounts) {
  const ProgramRun run = Events({"--json", "--name", "cColdLaunch", "--service", "analytics"});
  ASSERT_EQ(run.status, 0) << run.err;
  const json out = json::parse(run.out);
  ASSERT_EQ(out["records"].size(), 1u);
  const json& record = out["records"][0];
  EXPECT_EQ(record["seq"], 1);
  // The second append of SetUp, one clock step after kStart, though it is number 1 in its own
  // journal.
  EXPECT_EQ(record["time"], kStart + 60'000);
  EXPECT_EQ(record["params"][0], json({{"name", "cDaysActive"}, {"type", "int"}, {"value", 1}}));
  EXPECT_EQ(record["params"][1]["type"], "float");
  EXPECT_EQ(record["params"][2]["type"], "text");
  // The whole object is compared, so a parameter without a value must have no "value" key at all,
  // not even a null one.
  EXPECT_EQ(record["params"][3], json({{"name", "zubTestTag"}, {"type", "none"}}));
  EXPECT_EQ(out["dropped"], 0);
  EXPECT_EQ(out["torn"], 0);
}

TEST_F(EventsTool, EqualTimesListTheMainJournalFirstAndEachJournalKeepsItsOrder) {
  // A folder of its own keeps the fixture's six records out of this listing.
  const std::string data = dir.file("ties");
  // The crash journal's clock steps back once, as a wall clock may.
  const std::vector<std::pair<bool, int64_t>> writes = {{true, 5}, {false, 5}, {false, 9}, {true, 7}, {true, 3}, {false, 7}};
  {
    // The inner block closes both journals before the program reads them, and the time outlives
    // the clocks that refer to it.
    int64_t at = 0;
    ServiceJournal::Settings settings;
    settings.clock = [&at] { return at; };
    ServiceJournal journal(ServiceJournal::FolderIn(data), settings);
    ServiceJournal crash(LocalCrashReporter::FolderIn(data), settings);
    for (size_t i = 0; i < writes.size(); ++i) {
      at = writes[i].second;
      const std::string name = "r" + std::to_string(i);
      // The flag picks the journal: true writes to the crash journal, false to the main one.
      writes[i].first ? crash.Append("crash", "breadcrumb", name) : journal.Append("analytics", "event", name);
    }
  }
  const ProgramRun run = AppTest::Run(dir.path().string(), {"--data-dir", data, "events", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The listing is a merge that compares the next record of each journal, not a sort by time. At 5
  // against 5 the main journal's r1 goes first, then r0. With r2 waiting at 9, the crash journal
  // gives r3 at 7 and then r4 at 3, which stays behind r3 despite its earlier time. Last come r2
  // and r5, again in written order although r5 has time 7.
  EXPECT_EQ(Names(run), json({"analytics r1", "crash r0", "crash r3", "crash r4", "analytics r2", "analytics r5"}));
}

TEST_F(EventsTool, SaysWhatEachJournalDroppedAndSkippedApart) {
  ServiceJournal::Settings small;
  // Segments this small make forty records overflow what the journal keeps, so that the oldest are
  // dropped.
  small.segmentBytes = 1024;
  {
    ServiceJournal journal(ServiceJournal::FolderIn(Data()), small);
    for (int i = 0; i < 40; ++i) journal.Append("analytics", "event", "cFill", {{"i", int64_t{i}}});
  }
  // The text breaks off inside a key, with no closing brace or line end, as an interrupted write
  // would leave it. The temporary stream closes at the end of this statement, so the bytes are in
  // the file before the program starts.
  std::ofstream(ServiceJournal::FolderIn(Data()) / "journal-9999.log", std::ios::app) << "0123abcd {\"seq\": 47, \"ti";
  const json out = json::parse(Events({"--json"}).out);
  const size_t dropped = out["dropped"].get<size_t>();
  EXPECT_GT(dropped, 0u);
  EXPECT_EQ(out["torn"], 1);
  EXPECT_EQ(out["journals"]["main"]["dropped"], dropped);
  EXPECT_EQ(out["journals"]["main"]["folder"], ServiceJournal::FolderIn(Data()).string());
  EXPECT_EQ(out["journals"]["crash"]["dropped"], 0);
  // Three main records from SetUp and forty fills make 43 written; the torn one counts neither as
  // kept nor as dropped.
  EXPECT_EQ(out["records"].size(), 43u - dropped + 3u) << "the main journal's kept ones and the crash journal's three";
  const ProgramRun text = Events({});
  ASSERT_EQ(text.status, 0) << text.err;
  // The leading line break in the searched text requires the note to start a line of its own,
  // after the records.
  EXPECT_NE(text.out.find("\n# " + std::to_string(dropped) + " older records were dropped"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n# a record cut short"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("crash journal:"), std::string::npos) << "the crash journal lost nothing: " << text.out;

  {
    // Now the crash journal overflows as well, so the next checks can tell the two journals'
    // counts apart.
    ServiceJournal crash(LocalCrashReporter::FolderIn(Data()), small);
    for (int i = 0; i < 40; ++i) crash.Append("crash", "breadcrumb", "ZUBLifecycle 60");
  }
  const json apart = json::parse(Events({"--json"}).out);
  EXPECT_EQ(apart["dropped"], dropped) << "the top-level counts stay the main journal's";
  EXPECT_EQ(apart["torn"], 1);
  const size_t crashDropped = apart["journals"]["crash"]["dropped"].get<size_t>();
  EXPECT_GT(crashDropped, 0u);
  const ProgramRun both = Events({});
  EXPECT_NE(both.out.find("\n# " + std::to_string(dropped) + " older records were dropped"), std::string::npos) << both.out;
  EXPECT_NE(both.out.find("\n# crash journal: " + std::to_string(crashDropped) + " older records were dropped"),
            std::string::npos)
      << both.out;
  const json crashOnly = json::parse(Events({"--service", "crash", "--json"}).out);
  EXPECT_EQ(crashOnly["dropped"], crashDropped) << "for the crash reporter alone the counts are its journal's";
  EXPECT_EQ(crashOnly["torn"], 0);
  EXPECT_FALSE(crashOnly["journals"].contains("main"));
  // Dropped and kept together must give all that was written: three from SetUp and the forty
  // above.
  EXPECT_EQ(crashDropped + crashOnly["records"].size(), 43u);
}

TEST_F(EventsTool, AJournalWhoseFolderIsMissingReadsAsEmpty) {
  std::filesystem::remove_all(LocalCrashReporter::FolderIn(Data()));
  EXPECT_EQ(Names(Events({"--json"})), json({"analytics cColdLaunch", "attribution cColdLaunch", "analytics ZUB_ID"}));
  const ProgramRun crash = Events({"--service", "crash"});
  EXPECT_EQ(crash.status, 0) << crash.err;
  // The whole output is compared: a single note naming the crash journal's folder, with no records
  // and no error.
  EXPECT_EQ(crash.out, "# no records in " + LocalCrashReporter::FolderIn(Data()).string() + "\n");
}

TEST_F(EventsTool, ReadsWhileAGameHoldsTheFolderAndCreatesNothing) {
  std::string error;
  // The lock lives until the end of the test, so the program below runs while another process
  // holds the folder.
  auto lock = Engine::DataDirLock::Acquire(Data(), error);
  ASSERT_TRUE(lock) << error;
  const ProgramRun run = Events({"--service", "crash"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("ZUBLifecycle 12"), std::string::npos) << run.out;

  const ProgramRun none = AppTest::Run(dir.path().string(), {"--data-dir", dir.file("absent"), "events"});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_NE(none.out.find("# no records"), std::string::npos) << none.out;
  // Reading must leave no trace: a mistyped folder is reported as having no records and is not
  // created.
  EXPECT_FALSE(std::filesystem::exists(dir.file("absent")));
}

// One refused command line, with a part of the message expected on the error output.
struct Refusal {
  const char* name;
  std::vector<std::string> words;
  const char* message;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class EventsRefusal : public EventsTool, public ::testing::WithParamInterface<Refusal> {};

TEST_P(EventsRefusal, ExitsTwoWithTheMessageAndTheUsage) {
  const ProgramRun run = Events(GetParam().words);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
  // Nothing may reach standard output, so whatever reads the listing or JSON from there never
  // takes an error for data.
  EXPECT_TRUE(run.out.empty()) << run.out;
}

// The impossible days must be refused, not carried over into the next month: 2023 is no leap year,
// so its 29 February would otherwise pass for 1 March. One minute before 1970 would be a negative
// number of milliseconds. The --headless case is an option known to the program but out of place
// with this command, so it gets a message different from that for an unknown word.
INSTANTIATE_TEST_SUITE_P(
    Refusals, EventsRefusal,
    ::testing::Values(Refusal{"UnknownService", {"--service", "banners"}, "--service takes analytics, attribution, crash"},
                      Refusal{"MissingValue", {"--name"}, "--name needs a value"},
                      Refusal{"EmptyName", {"--name", ""}, "--name needs a value, not an empty word"},
                      Refusal{"Twice", {"--json", "--json"}, "--json is given twice"},
                      Refusal{"UnknownWord", {"everything"}, "events does not know 'everything'"},
                      Refusal{"UnknownOption", {"--all"}, "events does not know '--all'"},
                      Refusal{"BadSince", {"--since", "yesterday"}, "--since takes milliseconds"},
                      Refusal{"BadDate", {"--since", "2024-13-01"}, "--since takes"},
                      Refusal{"NoSuchDay", {"--since", "2024-02-31"}, "--since takes"},
                      Refusal{"NoSuchDayWithATime", {"--since", "2023-02-29T10:00Z"}, "--since takes"},
                      Refusal{"Before1970", {"--since", "1969-12-31T23:59Z"}, "--since takes"},
                      Refusal{"PlayOption", {"--headless"}, "'events' does not play, so it takes no --headless"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
