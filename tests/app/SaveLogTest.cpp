// The save log as a killed writer leaves it: a record cut short is skipped and counted, never
// thrown or glued to the next launch's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "game/SaveLog.h"
#include "ProgramRun.h"
#include "support/TempDir.h"

namespace {

const std::string kRecord = R"({"id":"1:1","score":3})";
// Cut in the middle of a key and without a line end, as a write that stopped halfway.
const std::string kTorn = R"({"id":"1:2","board":{"wid)";

// The same cut text is judged by whether its writer can still finish it. With kRecord at 22
// characters and kTorn at 25, a live writer leaves the offset at 23, before the cut record, so a
// later read can take it whole. Once the writer is gone the offset moves to 48, past it, and it
// counts as torn.
TEST(SaveLogRead, ACutRecordWaitsForItsWriterAndIsSkippedOnceItIsGone) {
  TestSupport::TempDir dir;
  const std::string path = dir.file("saves.log");
  struct Case {
    const char* what;
    std::string text;
    bool writerGone;
    size_t records;
    int torn, unreadable;
    size_t offset;  // where the next read starts
  };
  const Case cases[] = {
      {"a record being written", kRecord + "\n" + kTorn, false, 1, 0, 0, kRecord.size() + 1},
      {"a record cut by a kill", kRecord + "\n" + kTorn, true, 1, 1, 0, kRecord.size() + 1 + kTorn.size()},
      {"a cut record, then a launch", kRecord + "\n" + kTorn + "\n" + kRecord + "\n", false, 2, 1, 0,
       2 * kRecord.size() + kTorn.size() + 3},
      {"a line that is no record", "hello\n" + kRecord + "\n", false, 1, 0, 1, kRecord.size() + 7},
      {"no file", "", true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Cases share one path, so the last case's file goes first. An empty text then leaves no file
    // at all.
    std::remove(path.c_str());
    if (!c.text.empty()) std::ofstream(path, std::ios::binary) << c.text;
    // Passed in as the place to start reading and changed by Read to the place for the next one.
    size_t offset = 0;
    const SaveLog::Records r = SaveLog::Read(path, offset, c.writerGone);
    EXPECT_EQ(r.lines.size(), c.records) << c.what;
    EXPECT_EQ(r.torn, c.torn) << c.what;
    EXPECT_EQ(r.unreadable, c.unreadable) << c.what;
    EXPECT_EQ(offset, c.offset) << c.what;
  }
}

TEST(SaveLogRead, TheNextLaunchStartsItsRecordsOnANewLine) {
  TestSupport::TempDir dir;
  const std::string log = dir.file("saves.log");
  std::ofstream(log, std::ios::binary) << kRecord << "\n" << kTorn;
  // The empty script ends the run at once, which is enough for the program to start and append its
  // own records behind the torn one.
  const AppTest::ProgramRun run = AppTest::Run(dir.path().string(), {"--data-dir", dir.file("data"), "--script", "/dev/null"},
                                               {"BLOCKPUZZLE_SAVE_LOG=" + log});
  ASSERT_EQ(run.status, 0) << run.err;
  size_t offset = 0;
  const SaveLog::Records r = SaveLog::Read(log, offset, true);
  // The torn text counts as one cut line of its own, so the launch's first record was not joined
  // to it.
  EXPECT_EQ(r.torn, 1);
  EXPECT_EQ(r.unreadable, 0);
  ASSERT_GE(r.lines.size(), 3u) << "the old record, the new game's save and the launch";
  EXPECT_EQ(r.lines[0]["id"], "1:1");
  EXPECT_TRUE(std::any_of(r.lines.begin(), r.lines.end(), [](const nlohmann::json& l) { return l.contains("restored"); }));
}

}  // namespace
