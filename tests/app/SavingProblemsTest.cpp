// The program on a data folder that cannot take what it writes: a read-only disk and a full
// one (each a small tmpfs in a sandbox). The game must play on with what it read (the saved
// game, the best score), say once that progress is not being saved and why, keep the prefs
// tools from reporting a change they could not make, and save again once the disk can take it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Sandbox.h"
#include "support/TempDir.h"

namespace {

using AppTest::ProgramRun;
using nlohmann::json;

constexpr const char* kNotSaving = "progress is not being saved (";

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class SavingProblems : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(Data());
    // A game in progress: the bottom row holds blocks at its two ends; a best score of 500.
    std::string flags(81, '0');
    flags[0 * 9 + 0] = flags[8 * 9 + 0] = '1';  // column-major: cells (0, 0) and (8, 0)
    json game;
    auto put = [&](const std::string& key, const char* type, json v) { game[key] = {{"type", type}, {"value", v}}; };
    put("GridA", "string", flags.substr(0, 36));
    put("GridB", "string", flags.substr(36));
    put("GridShieldsA", "string", std::string(81, '0'));
    put("GridShieldsB", "string", "");
    put("CurrentScore", "int", 40);
    put("BestScore", "int", 500);
    put("GamesPlayed", "int", 3);
    put("IsGameOver", "int", 0);
    for (int i = 0; i < 3; ++i) {
      put("Piece" + std::to_string(i), "string", "000010000");
      put("Piece" + std::to_string(i) + "Shields", "string", "000000000");
    }
    std::ofstream(dir.file("game.json")) << game.dump();
    std::ofstream(dir.file("marker.json")) << R"({"QAMarker": {"type": "int", "value": 2}})";
    std::ofstream(dir.file("drop.txt")) << "frames 5\ndrag 0 4 4\nframes 5\n";
  }
  std::string Data() const { return dir.file("data"); }
  AppTest::SandboxStep Program(const std::string& args) {
    return [this, args] {
      return AppTest::Run(dir.path().string(), AppTest::Words("--data-dir " + Data() + " --seed 3 --tags ,gs02, " + args));
    };
  }
  AppTest::SandboxStep Import() { return Program("prefs import " + dir.file("game.json")); }
  AppTest::SandboxStep Headless() { return Program("--headless --frames 30"); }
  AppTest::SandboxStep Drop() { return Program("--script " + dir.file("drop.txt") + " --dump-state"); }
  AppTest::SandboxStep Resume() { return Program("--script /dev/null --dump-state"); }

  // Runs the steps in the sandbox; skips the test where no tmpfs can be mounted.
  std::vector<ProgramRun> Sandboxed(const std::vector<AppTest::SandboxStep>& steps) {
    auto runs = AppTest::RunInTmpfs(Data(), "1m", steps, dir.path().string());
    if (!runs) return {};
    for (size_t i = 0; i < runs->size(); ++i) (*runs)[i].err = "step " + std::to_string(i) + ": " + (*runs)[i].err;
    return *runs;
  }

  // A run on the disk that takes nothing: it played with the saved game and best score, and
  // said once why nothing was saved.
  static void ExpectPlayedUnsaved(const ProgramRun& headless, const ProgramRun& drop) {
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(Count(headless.err, kNotSaving), 1) << headless.err;
    EXPECT_NE(headless.out.find("score 40"), std::string::npos) << headless.out;
    EXPECT_NE(headless.out.find("best score 500"), std::string::npos) << headless.out;
    EXPECT_NE(headless.out.find("progress NOT saved: "), std::string::npos) << headless.out;
    EXPECT_EQ(drop.status, 0) << drop.err;
    EXPECT_EQ(Count(drop.err, kNotSaving), 1) << "every failed save reported again:\n" << drop.err;
    const json state = AppTest::DumpedState(drop);
    ASSERT_TRUE(state.is_object()) << drop.out;
    EXPECT_EQ(state["board"]["cells"][8], "100000001") << "the saved board was not read";
    EXPECT_EQ(state["piecesPlaced"], 1) << "the drop was not played";
  }
  // After the disk takes writes again: a run reports nothing and the next one resumes it.
  static void ExpectSavedAgain(const ProgramRun& drop, const ProgramRun& resume) {
    EXPECT_EQ(drop.status, 0) << drop.err;
    EXPECT_EQ(Count(drop.err, kNotSaving), 0) << drop.err;
    EXPECT_EQ(resume.status, 0) << resume.err;
    ASSERT_TRUE(AppTest::DumpedState(drop).is_object()) << drop.out;
    ASSERT_TRUE(AppTest::DumpedState(resume).is_object()) << resume.out;
    EXPECT_EQ(AppTest::DumpedState(resume)["board"], AppTest::DumpedState(drop)["board"]) << "the game played once saving was back was not saved";
    EXPECT_EQ(AppTest::DumpedState(resume)["score"], AppTest::DumpedState(drop)["score"]);
  }

  TestSupport::TempDir dir;
};

TEST_F(SavingProblems, ReadOnlyFolder) {
  const std::vector<ProgramRun> runs = Sandboxed({
      Import(),                                                 // 0
      [this] { return AppTest::Remount(Data(), true); },        // 1
      Headless(),                                               // 2
      Drop(),                                                   // 3
      Program("prefs dump"),                                    // 4
      Program("prefs set QAMarker int 1"),                      // 5
      Program("prefs import " + dir.file("marker.json")),       // 6
      [this] { return AppTest::Remount(Data(), false); },       // 7
      Drop(),                                                   // 8
      Resume(),                                                 // 9
      Program("prefs dump"),                                    // 10
  });
  if (runs.empty()) GTEST_SKIP() << "no tmpfs can be mounted here (no privilege or user namespaces)";
  ASSERT_EQ(runs[0].status, 0) << runs[0].err;
  ASSERT_EQ(runs[1].status, 0) << runs[1].err;
  ExpectPlayedUnsaved(runs[2], runs[3]);
  EXPECT_EQ(runs[4].status, 0) << runs[4].err;
  EXPECT_EQ(json::parse(runs[4].out, nullptr, false).value("/BestScore/value"_json_pointer, -1), 500) << runs[4].out;
  for (int tool : {5, 6}) {
    EXPECT_NE(runs[tool].status, 0) << "a change that could not be saved reported success";
    EXPECT_NE(runs[tool].err.find("cannot save"), std::string::npos) << runs[tool].err;
  }
  ExpectSavedAgain(runs[8], runs[9]);
  ASSERT_EQ(runs[10].status, 0) << runs[10].err;
  const json finalDump = json::parse(runs[10].out, nullptr, false);
  ASSERT_TRUE(finalDump.contains("BestScore")) << runs[10].out;
  EXPECT_FALSE(finalDump.contains("QAMarker")) << "a refused change landed later";
}

TEST_F(SavingProblems, FullDisk) {
  const std::string filler = Data() + "/filler";
  const std::vector<ProgramRun> runs = Sandboxed({
      Import(),                                             // 0
      [filler] { return AppTest::FillDisk(filler); },       // 1
      Headless(),                                           // 2
      Drop(),                                               // 3
      Program("prefs import " + dir.file("marker.json")),   // 4
      [filler] { return AppTest::RemoveFile(filler); },     // 5
      Drop(),                                               // 6
      Resume(),                                             // 7
  });
  if (runs.empty()) GTEST_SKIP() << "no tmpfs can be mounted here (no privilege or user namespaces)";
  ASSERT_EQ(runs[0].status, 0) << runs[0].err;
  ASSERT_EQ(runs[1].status, 0) << runs[1].err;
  ExpectPlayedUnsaved(runs[2], runs[3]);
  EXPECT_NE(runs[4].status, 0) << "a change that could not be saved reported success";
  EXPECT_NE(runs[4].err.find("cannot save"), std::string::npos) << runs[4].err;
  ASSERT_EQ(runs[5].status, 0) << runs[5].err;
  ExpectSavedAgain(runs[6], runs[7]);
}

}  // namespace
