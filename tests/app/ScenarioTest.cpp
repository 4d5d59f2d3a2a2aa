// The scenario runner and the prefs tools, end to end through the blockpuzzle program, and
// their parsers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/PrefsTool.h"
#include "app/ScenarioScript.h"
#include "game/SaveLog.h"
#include "ProgramRun.h"
#include "support/TempDir.h"

namespace {

using Result = AppTest::ProgramRun;

// Each command is a separate process, so state passes from one Run to the next only through the
// data folder. A test can thus import a game, play on it and read the prefs back.
class ProgramTest : public ::testing::Test {
 protected:
  // Runs blockpuzzle with `args` on this test's data directory.
  Result Run(const std::string& args) { return RunIn(dir.file("data"), args); }
  // For tests that need more than one data folder. The arguments are split into words, so a path
  // with a blank in it would not arrive whole.
  Result RunIn(const std::string& dataDir, const std::string& args) {
    return AppTest::Run(dir.path().string(), AppTest::Words("--data-dir " + dataDir + " " + args));
  }
  // Runs the program and parses its final state. Each call resumes from the data folder, so a dump
  // taken before a script shows the state which that script starts from.
  nlohmann::json Dump(const std::string& args) {
    Result r = Run(args + " --dump-state");
    EXPECT_EQ(r.status, 0) << r.err;
    // Parsing without exceptions turns bad output into a discarded value, and the check below can
    // then print what the program wrote.
    auto j = nlohmann::json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j;
  }
  // A saved game: board cells given as rows top first ('1' filled), tray pieces, a score.
  void ImportGame(const std::vector<std::string>& rowsTopFirst, const std::vector<std::string>& tray, int score) {
    const int size = static_cast<int>(rowsTopFirst.size());
    std::string flags;
    // Turns the rows into the stored order: column by column from the left, each column from the
    // bottom up, so cell (x, y) is at x * size + y. With kRowAlmostFull9 the first column reads
    // "110000000", as its two lowest cells are filled.
    for (int x = 0; x < size; ++x)
      for (int y = 0; y < size; ++y) flags += rowsTopFirst[size - 1 - y][x];
    nlohmann::json file;
    auto put = [&](const std::string& key, const char* type, nlohmann::json v) { file[key] = {{"type", type}, {"value", v}}; };
    // The first half holds four columns and the second the rest: 36 and 45 flags on a 9x9 board,
    // 32 and 32 on an 8x8 one.
    put("GridA", "string", flags.substr(0, 4 * size));
    put("GridB", "string", flags.substr(4 * size));
    put("GridShieldsA", "string", std::string(flags.size(), '0'));
    put("GridShieldsB", "string", "");
    put("CurrentScore", "int", score);
    // Together with IsGameOver at 0 this makes the import a game in progress, which the next run
    // resumes.
    put("GamesPlayed", "int", 1);
    put("IsGameOver", "int", 0);
    for (size_t i = 0; i < tray.size(); ++i) {
      put("Piece" + std::to_string(i), "string", tray[i]);
      put("Piece" + std::to_string(i) + "Shields", "string", "000000000");
    }
    // The import goes through the program's own prefs tool, so the tests need not know how the
    // store keeps its data.
    Result r = Run("prefs import " + dir.write("game.json", file.dump()));
    ASSERT_EQ(r.status, 0) << r.err;
  }

  TestSupport::TempDir dir;
};

// Only the middle three cells of the bottom row are empty. The row above has both ends filled, to
// show whether a clear moves other rows.
const std::vector<std::string> kRowAlmostFull9 = {
    "000000000", "000000000", "000000000", "000000000", "000000000",
    "000000000", "000000000", "100000001", "111000111"};

TEST_F(ProgramTest, DropThatCompletesARowScoresAndClears) {
  // The first piece is three cells side by side. Centred on column 4 of row 0 it fills columns 3
  // to 5, the very gap in the bottom row.
  ImportGame(kRowAlmostFull9, {"000111000", "000010000", "000010000"}, 10);
  nlohmann::json before = Dump("--tags ,gs02, --seed 1");
  ASSERT_EQ(before["board"]["cells"][8], "111000111");
  nlohmann::json after = Dump("--tags ,gs02, --seed 1 --script " + dir.write("s.txt", "# complete row 0\ndrag 0 4 0\nframes 10\n"));
  EXPECT_EQ(after["board"]["cells"][8], "000000000");
  // The row above the cleared one stays where it was: nothing falls down.
  EXPECT_EQ(after["board"]["cells"][7], "100000001");
  // 3 for the cells placed and 18 for the cleared row of nine, so the saved score of 10 becomes
  // 31.
  EXPECT_EQ(after["score"].get<int>(), before["score"].get<int>() + 3 + 18);
  EXPECT_EQ(after["matches"].get<int>(), before["matches"].get<int>() + 1);
  EXPECT_EQ(after["streak"], 1);
  EXPECT_EQ(after["tray"][0]["used"], true);
  EXPECT_EQ(after["gameOver"], false);
}

// The scripts run frames after each drag, so the piece has time to go back before the state is
// dumped. The first drag ends at row 40, far above a board of nine rows.
TEST_F(ProgramTest, CancelChangesNothing) {
  ImportGame(kRowAlmostFull9, {"000111000", "000010000", "110110000"}, 10);
  nlohmann::json before = Dump("--tags ,gs02, --seed 1");
  nlohmann::json after =
      Dump("--tags ,gs02, --seed 1 --script " + dir.write("s.txt", "drag 2 4 40\nframes 30\ndrag 0 0 8\nframes 30\n"));
  // The second drag lands on a filled cell: a cancel as well.
  EXPECT_EQ(after["board"], before["board"]);
  // The tray must match as well: a cancelled piece stays unused in its slot.
  EXPECT_EQ(after["tray"], before["tray"]);
  EXPECT_EQ(after["score"], before["score"]);
  EXPECT_EQ(after["piecesPlaced"], before["piecesPlaced"]);
}

TEST_F(ProgramTest, GameEndsWhenNothingFits) {
  // 8x8: after the two singles every row and column keeps a hole and no 3x3 square is free.
  const std::vector<std::string> rows = {"11111110", "11111101", "11111011", "11110111",
                                         "11101111", "11011111", "00111111", "00111111"};
  // The board starts with ten empty cells. The two singles take (0, 0) and (1, 1) and leave eight,
  // one in each row and column, so no line is completed and the nine-cell piece cannot fit.
  ImportGame(rows, {"000010000", "000010000", "111111111"}, 50);
  Result r = Run("--tags ,gs01, --seed 1 --dump-state --script " + dir.write("s.txt", "drag 0 0 0\ndrag 1 1 1\nframes 5\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  auto state = nlohmann::json::parse(r.out);
  EXPECT_EQ(state["gameOver"], true);
  EXPECT_EQ(state["tray"][2]["unusable"], true);
  // The saved 50 plus one for each single placed; no line bonus comes in.
  EXPECT_EQ(state["score"], 52);
  auto prefs = nlohmann::json::parse(Run("prefs dump").out);
  EXPECT_EQ(prefs["IsGameOver"]["value"], 1);
  // The next start does not resume the ended game.
  nlohmann::json next = Dump("--tags ,gs01, --seed 1");
  // The ended game is still in the data folder with IsGameOver at 1, yet this run shows a new one:
  // score 0 and an empty board.
  EXPECT_EQ(next["gameOver"], false);
  EXPECT_EQ(next["score"], 0);
  EXPECT_EQ(next["board"]["cells"][7], "00000000");
}

TEST_F(ProgramTest, SameSeedSameGame) {
  // A short game: the 8x8 board and the chunky deck.
  const std::string args = "--tags ,gs01,pd14, --autoplay --games 2 --dump-state --seed ";
  // Two data folders, because a second run in the same one could resume what the first had saved
  // and differ for that reason.
  Result a = RunIn(dir.file("first"), args + "42");
  Result b = RunIn(dir.file("second"), args + "42");
  ASSERT_EQ(a.status, 0) << a.err;
  // Keeps only the text before the autoplay summary. The summary gives drops per second, which
  // depends on the machine and would differ between equal games.
  auto games = [](const std::string& out) { return out.substr(0, out.find("autoplay:")); };
  auto state = [](const std::string& out) { return out.substr(out.rfind('{')); };
  // A search backwards from position 0 can match only at the start, so a result of 0 means the
  // output begins with this text.
  EXPECT_EQ(games(a.out).rfind("game 1: score ", 0), 0u) << a.out;
  EXPECT_NE(games(a.out).find("game 2: score "), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("drops per second"), std::string::npos);
  EXPECT_EQ(games(a.out), games(b.out));
  EXPECT_EQ(state(a.out), state(b.out)) << "the board and tray after the games match too";
}

TEST_F(ProgramTest, BadScriptStopsWithTheLineAndStatus2) {
  Result r = Run("--script " + dir.write("bad.txt", "frames 2\n# fine\ndrag 0 four 4\n"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
  r = Run("--script " + dir.write("bad2.txt", "jump 1 2\n"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown command 'jump'"), std::string::npos) << r.err;
  // Slot 7 is a well-formed number but the tray has slots 0 to 2. It ends with status 2 and its
  // line, just as unreadable text does.
  r = Run("--script " + dir.write("bad3.txt", "frames 1\ndrag 7 1 1\n"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

// The tools are compared through the text of the dump, so the test relies on equal prefs giving
// equal text.
TEST_F(ProgramTest, PrefsSetDumpAndAllOrNothingImport) {
  ASSERT_EQ(Run("prefs set Level int -3").status, 0);
  ASSERT_EQ(Run("prefs set Volume float 0.5").status, 0);
  ASSERT_EQ(Run("prefs set Name string hello").status, 0);
  // A value that does not fit its type and a type that is unknown are both refused with status 2.
  EXPECT_EQ(Run("prefs set Level int many").status, 2);
  EXPECT_EQ(Run("prefs set Level double 1").status, 2);
  // Taken after the refused changes, as the state that each failed import below must leave
  // untouched.
  const std::string before = Run("prefs dump").out;
  auto dump = nlohmann::json::parse(before);
  EXPECT_EQ(dump["Level"], (nlohmann::json{{"type", "int"}, {"value", -3}}));
  // 0.5 has an exact binary form, so it survives being stored as a float and can be compared for
  // equality.
  EXPECT_EQ(dump["Volume"]["value"], 0.5);
  EXPECT_EQ(dump["Name"]["value"], "hello");
  // A file with one bad entry changes nothing, not even its good entries.
  Result r = Run("prefs import " + dir.write("bad.json", R"({"A": {"type": "int", "value": 1}, "B": {"type": "int", "value": "x"}})"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("nothing changed"), std::string::npos) << r.err;
  EXPECT_EQ(Run("prefs import " + dir.write("notjson.json", "{oops")).status, 2);
  EXPECT_EQ(Run("prefs dump").out, before);
  // The dump reads back as an import.
  ASSERT_EQ(Run("prefs import " + dir.write("dump.json", before)).status, 0);
  // Equal text after importing the dump shows that types as well as values survive the round trip.
  EXPECT_EQ(Run("prefs dump").out, before);
}

// The list is kept by hand: a new option or script command is checked only once it is added here.
TEST_F(ProgramTest, HelpListsEveryOption) {
  Result r = Run("--help");
  ASSERT_EQ(r.status, 0);
  for (const char* option : {"--headless", "--frames", "--data-dir", "--tags", "--seed", "--screenshot", "--window",
                             "--verbose", "--script", "--dump-state", "--autoplay", "--games", "--clock",
                             "--remote-config", "--attribution", "--consent-answer", "advance SECONDS", "button N",
                             "type TEXT", "swipe DIR AREA", "show legal|rate|support", "prefs dump",
                             "prefs set", "prefs import"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST(ScenarioScriptTest, ParsesEveryCommandAndSkipsComments) {
  auto s = App::ScenarioScript::Parse(
      "# setup\n\ndrag 1 4 -2\npress 0.5 -3\nmove 1 2\nrelease\nframes 12\nfocus lost\nfocus gained\nquit\n");
  // When parsing fails the command list is empty, so this must hold before the commands are
  // indexed.
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_EQ(s.commands.size(), 8u);
  using K = App::ScenarioCommand::Kind;
  EXPECT_EQ(s.commands[0].kind, K::Drag);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[0].slot, 1);
  EXPECT_EQ(s.commands[0].cellY, -2);
  EXPECT_FLOAT_EQ(s.commands[1].y, -3.0f);
  EXPECT_EQ(s.commands[4].frames, 12);
  EXPECT_EQ(s.commands[5].kind, K::FocusLost);
  EXPECT_EQ(s.commands[6].kind, K::FocusGained);
  EXPECT_EQ(s.commands[7].kind, K::Quit);
}

// The dialog commands share fields: key holds the typed text, the swipe's area, what to show or
// what to wait for, and seconds holds the span of a hold or a wait.
TEST(ScenarioScriptTest, ParsesTheDialogCommands) {
  auto s = App::ScenarioScript::Parse(
      "button 3\ntype  two  spaces kept \nswipe left internal\nswipe up public\nhold long-press 2.5\nshow legal\n"
      "show rate\nshow support\nwait popup 5\nwait no-dialog\n");
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_EQ(s.commands.size(), 10u);
  using K = App::ScenarioCommand::Kind;
  EXPECT_EQ(s.commands[0].kind, K::Button);
  EXPECT_EQ(s.commands[0].button, 3);
  EXPECT_EQ(s.commands[1].kind, K::Type);
  // Two blanks follow the word type; the first separates, the second belongs to the text. The
  // blank at the end is kept too.
  EXPECT_EQ(s.commands[1].key, " two  spaces kept ") << "the rest of the line after one blank, as written";
  EXPECT_EQ(s.commands[2].kind, K::Swipe);
  EXPECT_EQ(s.commands[2].key, "internal");
  // A swipe's direction is stored as a unit step: left is x = -1 and up is y = 1.
  EXPECT_FLOAT_EQ(s.commands[2].x, -1.0f);
  EXPECT_FLOAT_EQ(s.commands[3].y, 1.0f);
  EXPECT_EQ(s.commands[3].key, "public");
  EXPECT_EQ(s.commands[4].kind, K::Hold);
  EXPECT_FLOAT_EQ(s.commands[4].seconds, 2.5f);
  EXPECT_EQ(s.commands[5].kind, K::Show);
  EXPECT_EQ(s.commands[6].key, "rate");
  EXPECT_EQ(s.commands[7].key, "support");
  EXPECT_EQ(s.commands[8].key, "popup");
  EXPECT_FLOAT_EQ(s.commands[8].seconds, 5.0f);
  EXPECT_EQ(s.commands[9].key, "no-dialog");
}

// Covers missing, surplus and out-of-range arguments. A type command with nothing after its blank
// is refused just like one without the blank.
TEST(ScenarioScriptTest, BadDialogLinesAreNamed) {
  struct Case { const char* text; const char* expect; };
  for (Case c : {Case{"button", "line 1: 'button' takes N"}, Case{"button -1", "line 1: button '-1'"},
                 Case{"button 1 2", "line 1: 'button' takes N"}, Case{"type", "line 1: 'type' takes the TEXT"},
                 Case{"type ", "line 1: 'type' takes the TEXT"}, Case{"swipe north internal", "line 1: direction 'north'"},
                 Case{"swipe up board", "line 1: code area 'board'"}, Case{"hold internal", "line 1: 'hold' takes"},
                 Case{"hold long-press -1", "line 1: span '-1'"}, Case{"show settings", "line 1: 'show' takes"},
                 Case{"wait popups", "line 1: 'wait' takes"}}) {
    auto s = App::ScenarioScript::Parse(c.text);
    // Compares only the start of the message, so the expected text may stop before the part that
    // explains the usage.
    EXPECT_EQ(s.error.rfind(c.expect, 0), 0u) << c.text << " -> " << s.error;
    // One bad line discards the whole script, so no caller can run the commands before it by
    // mistake.
    EXPECT_TRUE(s.commands.empty());
  }
}

// Command names are case-sensitive, so Drag is unknown. The word nan is refused as a coordinate
// although C's number parsing would accept it.
TEST(ScenarioScriptTest, BadLinesAreNamed) {
  struct Case { const char* text; const char* expect; };
  for (Case c : {Case{"drag 1 2", "line 1: 'drag' takes SLOT X Y"}, Case{"frames -1", "line 1: frame count"},
                 Case{"\n\nfocus sideways", "line 3: 'focus' takes"}, Case{"release now", "line 1: 'release' takes"},
                 Case{"press 1 nan", "line 1: point"}, Case{"drag -1 0 0", "line 1: slot"},
                 Case{"Drag 0 0 0", "line 1: unknown command 'Drag'"}}) {
    auto s = App::ScenarioScript::Parse(c.text);
    EXPECT_EQ(s.error.rfind(c.expect, 0), 0u) << c.text << " -> " << s.error;
    EXPECT_TRUE(s.commands.empty());
  }
}

// The earliest and latest stamps of what the services received.
std::pair<int64_t, int64_t> JournalSpan(const std::string& scratch, const std::string& dataDir) {
  const Result r = AppTest::Run(scratch, {"--data-dir", dataDir, "events", "--json"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out, nullptr, false);
  // The span starts inside out, so the first record sets both ends. If nothing could be read it
  // stays that way, with first above last, and the callers' range checks fail.
  std::pair<int64_t, int64_t> span{INT64_MAX, INT64_MIN};
  if (!j.is_object()) return span;
  for (const auto& record : j["records"]) {
    span.first = std::min(span.first, record["time"].get<int64_t>());
    span.second = std::max(span.second, record["time"].get<int64_t>());
  }
  return span;
}

// The fixed clock makes start-up time exact, while the time zone puts the local date a day ahead
// of the UTC one. That way the test also tells a period kept by local date from one kept by UTC.
TEST_F(ProgramTest, ClockStartsAtTheMomentAndAdvanceMovesItWithTheFrames) {
  constexpr int64_t kStart = 1'799'188'200'000;  // 2027-01-05T22:30:00Z, 00:30 on the 6th two hours east
  constexpr int64_t kDayAndAHalfSecond = 86'400'500;
  const std::string script = dir.write("day.txt", "frames 3\ndrag 0 4 4\nadvance 86400.5\ndrag 1 2 2\nframes 2\n");
  // In a POSIX TZ string the sign is reversed: XST-2 lies two hours east of UTC.
  const Result r = AppTest::Run(dir.path().string(),
                                AppTest::Words("--data-dir " + dir.file("data") + " --seed 3 --clock 2027-01-05T22:30:00Z --script " + script),
                                {"TZ=XST-2"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto [first, last] = JournalSpan(dir.path().string(), dir.file("data"));
  EXPECT_EQ(first, kStart) << "start-up happens before any frame time passed";
  // A few frames of 1/60 s come on top of the advanced span, not millions of frames.
  EXPECT_GE(last, kStart + kDayAndAHalfSecond);
  // One minute of slack takes in the script's few frames and drags without tying the test to their
  // exact number.
  EXPECT_LT(last, kStart + kDayAndAHalfSecond + 60'000);
  // The score periods saw the local date the advance led to.
  const auto prefs = nlohmann::json::parse(Run("prefs dump").out, nullptr, false);
  ASSERT_TRUE(prefs.is_object());
  // The stored value carries its own quotation mark, so 17 characters are that mark and the date
  // down to the minute. 22:30 UTC is 00:30 local on the 6th, and the advanced day makes it the
  // 7th. The seconds are left out because frame time adds to them.
  EXPECT_EQ(prefs["PreviousDateTime"]["value"].get<std::string>().substr(0, 17), "\"2027-01-07T00:30") << prefs["PreviousDateTime"];
}

// Without --clock the start is not known exactly, so it is bracketed: the system time is read
// before and after the run. The first stamp must lie between the two readings, and the last
// between the same two moved on by 7200 s, which is 7,200,000 ms.
TEST_F(ProgramTest, AdvanceWithoutAClockMovesTheSystemClock) {
  using namespace std::chrono;
  const int64_t before = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const Result r = Run("--script " + dir.write("wait.txt", "frames 2\nadvance 7200\nframes 2\n"));
  ASSERT_EQ(r.status, 0) << r.err;
  const int64_t after = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  const auto [first, last] = JournalSpan(dir.path().string(), dir.file("data"));
  EXPECT_GE(first, before);
  EXPECT_LE(first, after);
  EXPECT_GE(last, before + 7'200'000);
  EXPECT_LE(last, after + 7'200'000);
}

TEST(ScenarioScriptTest, AdvanceTakesSecondsWithDecimals) {
  auto s = App::ScenarioScript::Parse("advance 3600\nadvance 0.25\nadvance 0\n");
  ASSERT_TRUE(s.error.empty()) << s.error;
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[0].kind, App::ScenarioCommand::Kind::Advance);
  EXPECT_FLOAT_EQ(s.commands[0].seconds, 3600.0f);
  EXPECT_FLOAT_EQ(s.commands[1].seconds, 0.25f);
  for (const char* text : {"frames 1\nadvance -1", "frames 1\nadvance soon", "frames 1\nadvance", "frames 1\nadvance 1 2",
                           "frames 1\nadvance inf", "frames 1\nadvance 1e12"}) {
    auto bad = App::ScenarioScript::Parse(text);
    EXPECT_EQ(bad.error.rfind("line 2: ", 0), 0u) << text << " -> " << bad.error;
    EXPECT_TRUE(bad.commands.empty());
  }
}

// An empty return string means success; otherwise it is the reason for the refusal.
TEST(PrefsImportTest, AcceptsTheDumpFormOnly) {
  std::vector<App::PrefsEntry> entries;
  // The int is the largest that 32 bits hold; one more is refused below. A float may be written as
  // a whole number, and an empty string is a valid value.
  EXPECT_EQ(App::ReadPrefsImport(nlohmann::json::parse(R"({"A": {"type": "int", "value": 2147483647},
      "B": {"type": "float", "value": 1}, "C": {"type": "string", "value": ""}})"), entries), "");
  EXPECT_EQ(entries.size(), 3u);
  // Wrong shape, a missing value, an int out of range or with a fraction, an unknown type, and a
  // value that does not match its type.
  for (const char* bad : {R"([1])", R"({"A": 1})", R"({"A": {"type": "int"}})", R"({"A": {"type": "int", "value": 2147483648}})",
                          R"({"A": {"type": "int", "value": 1.5}})", R"({"A": {"type": "bool", "value": true}})",
                          R"({"A": {"type": "string", "value": 3}})"}) {
    EXPECT_NE(App::ReadPrefsImport(nlohmann::json::parse(bad), entries), "") << bad;
    // The good import above left three entries in the vector, so the first bad one also shows that
    // old entries are cleared on failure.
    EXPECT_TRUE(entries.empty()) << bad;
  }
}

// The app's last save on its own: whichever way a run ends, the store holds the board and tray
// after the last drop, and the last save committed is the one the app's ending made.
TEST_F(ProgramTest, TheEndOfARunSavesTheStateAfterTheLastDrop) {
  struct Ending {
    const char* script;  // after the drops
    int savesAfterDrop;  // a focus loss saves, and a quit saves only what changed since
  };
  // Four ways to end: a quit, a focus loss then a quit, the script simply running out, and a focus
  // loss before that. Each gives one save, since after a focus loss nothing has changed for the
  // ending to save again.
  const Ending endings[] = {{"quit\n", 1}, {"focus lost\nquit\n", 1}, {"", 1}, {"focus lost\n", 1}};
  for (const Ending& e : endings) {
    // The loop variable is a reference into the array, so the pointer difference is the case's
    // index: data-0 to data-3. Each ending thus starts without a saved game.
    const std::string data = dir.file("data-" + std::to_string(&e - endings));
    const std::string log = dir.file("saves.log");
    // All endings use the same log path, and records left from the last one would be taken for
    // this run's.
    std::filesystem::remove(log);
    const std::string script = dir.write("end.txt", std::string("frames 5\ndrag 0 4 4\ndrag 1 1 7\n") + e.script);
    Result r = AppTest::Run(dir.path().string(), AppTest::Words("--data-dir " + data + " --seed 3 --tags ,gs02, --script " + script),
                            {"BLOCKPUZZLE_SAVE_LOG=" + log});
    ASSERT_EQ(r.status, 0) << e.script << r.err;
    size_t offset = 0;
    // The run has ended, so the writer is reported as gone and a record cut short would not be
    // waited for.
    const std::vector<nlohmann::json> records = SaveLog::Read(log, offset, true).lines;
    // The second drop's save is the first record that counts two pieces placed.
    const auto lastDrop = std::find_if(records.begin(), records.end(), [](const nlohmann::json& l) {
      // Launch records carry "restored" and are passed over. Records without a count are read as 0
      // and cannot match.
      return !l.contains("restored") && l.value("piecesPlaced", 0) == 2;
    });
    // Must stop the test here: the iterator is dereferenced below, which is not allowed at the
    // end.
    ASSERT_NE(lastDrop, records.end()) << e.script << ": no save of the second drop";
    // Counts the records behind the drop's own: with four records and the drop at index 2, 4 - 2 -
    // 1 = 1.
    EXPECT_EQ(records.end() - lastDrop - 1, e.savesAfterDrop) << e.script;
    const nlohmann::json& after = *lastDrop;
    auto prefs = nlohmann::json::parse(RunIn(data, "prefs dump").out);
    // The store keeps the id of the save it holds, so a match with the newest record shows that
    // the last save logged also reached the store. This prefs run is not given the log path.
    EXPECT_EQ(prefs["SaveLogId"]["value"], records.back()["id"]) << e.script << ": the ending's save did not commit";
    // The log holds the cells as one string in the stored column order, unlike the rows of
    // --dump-state, so the two halves only need joining.
    EXPECT_EQ(prefs["GridA"]["value"].get<std::string>() + prefs["GridB"]["value"].get<std::string>(),
              after["board"]["cells"])
        << e.script;
    // Compares with the record of the last drop and not with the ending's own, so an ending that
    // saved a changed tray would fail.
    for (int slot = 0; slot < 3; ++slot)
      EXPECT_EQ(prefs["Piece" + std::to_string(slot)]["value"], after["tray"][slot]["piece"]) << e.script << " slot " << slot;
  }
}

}  // namespace
