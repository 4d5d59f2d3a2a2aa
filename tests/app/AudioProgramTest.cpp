// What a player hears and feels, through the blockpuzzle program: --audio-out's WAV against the
// frames the state dump says each sound started in, the sound and haptics switches, and the
// command line of --audio-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "support/TempDir.h"

namespace {

constexpr size_t kSamplesPerFrame = 735;  // 44100 Hz at 60 frames a second

std::vector<int16_t> WavSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
  std::vector<int16_t> s;
  for (size_t i = 44; i + 1 < b.size(); i += 2) s.push_back(int16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8));
  return s;
}

// The loudest sample of frame `frame` (Engine::Time::frameCount() numbering, from 1).
int PeakOfFrame(const std::vector<int16_t>& s, long long frame) {
  int peak = 0;
  const size_t from = size_t(frame - 1) * kSamplesPerFrame, to = std::min(s.size(), from + kSamplesPerFrame);
  for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int(s[i])));
  return peak;
}

class AudioProgramTest : public ::testing::Test {
 protected:
  AppTest::ProgramRun Run(const std::string& args) {
    return AppTest::Run(dir.path().string(), AppTest::Words("--data-dir " + dir.file("data") + " " + args));
  }
  // A saved 9x9 game whose two bottom rows lack their middle three cells; slot 0 holds the
  // 3x2 block that fills both.
  void ImportTwoLineBoard() {
    const std::vector<std::string> rows = {"000000000", "000000000", "000000000", "000000000", "000000000",
                                           "000000000", "000000000", "111000111", "111000111"};
    std::string flags;
    for (int x = 0; x < 9; ++x)
      for (int y = 0; y < 9; ++y) flags += rows[size_t(8 - y)][size_t(x)];
    nlohmann::json file;
    auto put = [&](const std::string& key, const char* type, nlohmann::json v) { file[key] = {{"type", type}, {"value", v}}; };
    put("GridA", "string", flags.substr(0, 36));
    put("GridB", "string", flags.substr(36));
    put("GridShieldsA", "string", std::string(flags.size(), '0'));
    put("GridShieldsB", "string", "");
    put("CurrentScore", "int", 10);
    put("GamesPlayed", "int", 1);
    put("IsGameOver", "int", 0);
    const char* tray[] = {"111111000", "000010000", "000010000"};
    for (int i = 0; i < 3; ++i) {
      put("Piece" + std::to_string(i), "string", tray[i]);
      put("Piece" + std::to_string(i) + "Shields", "string", "000000000");
    }
    auto r = Run("prefs import " + dir.write("game.json", file.dump()));
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Pick up slot 0 and put it back, then drop it on the two lines.
  std::string Script(const std::string& before = "") {
    return dir.write("s.txt", before + "frames 20\npress -3.3 -7.6\nframes 30\nrelease\nframes 30\ndrag 0 4 1\nframes 90\n");
  }
  // The frame each clip whose name starts with `prefix` started in, from the dump.
  static std::vector<long long> StartFrames(const nlohmann::json& state, const std::string& prefix) {
    std::vector<long long> frames;
    for (const auto& s : state["sound"]["recent"])
      if (s["clip"].get<std::string>().rfind(prefix, 0) == 0) frames.push_back(s["frame"].get<long long>());
    return frames;
  }

  TestSupport::TempDir dir;
};

TEST_F(AudioProgramTest, PickUpCancelDropClearAndComboSoundInTheirFramesAndSilenceElsewhere) {
  ImportTwoLineBoard();
  auto r = Run("--tags ,gs02, --seed 1 --script " + Script() + " --audio-out " + dir.file("a.wav") + " --dump-state");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json state = AppTest::DumpedState(r);
  ASSERT_TRUE(state.is_object()) << r.out;
  ASSERT_EQ(state["matches"], 2) << "the drop must clear both lines";
  const auto samples = WavSamples(dir.file("a.wav"));

  const auto pickups = StartFrames(state, "sfx_pickup_"), cancels = StartFrames(state, "sfx_cancel_"),
             places = StartFrames(state, "sfx_place_"), matches = StartFrames(state, "sfx_match_"),
             combos = StartFrames(state, "sfx_combo_");
  ASSERT_EQ(pickups.size(), 2u);
  ASSERT_EQ(cancels.size(), 1u);
  ASSERT_EQ(places.size(), 1u);
  ASSERT_EQ(matches.size(), 1u);
  ASSERT_EQ(combos.size(), 1u) << "a clear of two lines plays a combo stinger";
  EXPECT_EQ(pickups[0], 21);  // the press after 20 frames
  EXPECT_EQ(cancels[0], 52);  // the release after 30 more
  EXPECT_EQ(matches[0], places[0]);
  EXPECT_EQ(combos[0], places[0]);
  for (long long f : {pickups[0], pickups[1], cancels[0], places[0]}) EXPECT_GT(PeakOfFrame(samples, f), 1000) << "frame " << f;
  // The stinger rings on after the drop's thock has faded.
  EXPECT_GT(PeakOfFrame(samples, places[0] + 20), 300);
  // Nothing sounds before the first pick-up, nor once every sound has rung out.
  for (long long f = 1; f < pickups[0]; ++f) ASSERT_EQ(PeakOfFrame(samples, f), 0) << "frame " << f;
  const long long frames = (long long)(samples.size() / kSamplesPerFrame);
  EXPECT_EQ(samples.size() % kSamplesPerFrame, 0u);
  for (long long f = places[0] + 70; f <= frames; ++f) ASSERT_LT(PeakOfFrame(samples, f), 8) << "frame " << f;
  // Place, clear and combo together stay clear of full scale.
  int loudest = 0;
  for (int16_t s : samples) loudest = std::max(loudest, std::abs(int(s)));
  EXPECT_LT(loudest, int(0.9 * 32767));
  // The haptics of the same moments.
  EXPECT_EQ(state["haptics"]["byType"]["Light"], 2);
  EXPECT_EQ(state["haptics"]["byType"]["Soft"], 1);
  EXPECT_EQ(state["haptics"]["byType"]["Heavy"], 1);
}

TEST_F(AudioProgramTest, SoundOffIsSilentThroughoutAndHapticsOffRecordsNothing) {
  ImportTwoLineBoard();
  auto r = Run("--tags ,gs02, --seed 1 --script " + Script("sound off\nhaptics off\n") + " --audio-out " +
               dir.file("a.wav") + " --dump-state");
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json state = AppTest::DumpedState(r);
  ASSERT_EQ(state["matches"], 2);
  EXPECT_EQ(state["sound"]["enabled"], false);
  EXPECT_EQ(state["sound"]["started"], 0);
  EXPECT_EQ(state["haptics"]["signals"], 0);
  EXPECT_EQ(state["haptics"]["manager"], false);
  const auto samples = WavSamples(dir.file("a.wav"));
  ASSERT_GT(samples.size(), 100 * kSamplesPerFrame);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(AudioProgramTest, MutingDoesNotChangeWhatASeededGameDeals) {
  const std::string drops = "drag 0 1 1\nframes 20\ndrag 1 4 4\nframes 20\ndrag 2 7 7\nframes 20\n"
                            "drag 0 1 5\nframes 20\ndrag 1 5 1\nframes 20\ndrag 2 7 3\nframes 20\n";
  auto play = [&](const std::string& name, const std::string& first) {
    auto r = AppTest::Run(dir.path().string(),
                          AppTest::Words("--data-dir " + dir.file(name) + " --tags ,gs02, --seed 9 --dump-state --script " +
                                         dir.write(name + ".txt", first + drops)));
    EXPECT_EQ(r.status, 0) << r.err;
    return AppTest::DumpedState(r);
  };
  const nlohmann::json heard = play("heard", ""), muted = play("muted", "sound off\n");
  ASSERT_GT(heard["sound"]["started"].get<int>(), 6);
  EXPECT_EQ(muted["sound"]["started"], 0);
  EXPECT_GE(heard["piecesPlaced"].get<int>(), 3);
  EXPECT_EQ(heard["tray"], muted["tray"]);
  EXPECT_EQ(heard["board"], muted["board"]);
  EXPECT_EQ(heard["score"], muted["score"]);
}

TEST_F(AudioProgramTest, AudioOutNeedsAHeadlessRunAndAWritablePath) {
  auto windowed = Run("--audio-out " + dir.file("a.wav"));
  EXPECT_EQ(windowed.status, 2);
  EXPECT_NE(windowed.err.find("--audio-out needs a headless run"), std::string::npos) << windowed.err;
  auto tool = Run("--audio-out " + dir.file("a.wav") + " prefs dump");
  EXPECT_EQ(tool.status, 2) << tool.err;
  auto unwritable = Run("--headless --frames 5 --audio-out " + dir.file("no/such/dir/a.wav"));
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("--audio-out " + dir.file("no/such/dir/a.wav") + " not written"), std::string::npos)
      << unwritable.err;
  auto headless = Run("--headless --frames 7 --audio-out " + dir.file("h.wav"));
  ASSERT_EQ(headless.status, 0) << headless.err;
  EXPECT_EQ(WavSamples(dir.file("h.wav")).size(), 7 * kSamplesPerFrame);
  // An hour-long advance adds its capped five seconds, not an hour of silence.
  auto advanced = Run("--script " + dir.write("adv.txt", "frames 3\nadvance 3600\nframes 2\n") + " --audio-out " + dir.file("v.wav"));
  ASSERT_EQ(advanced.status, 0) << advanced.err;
  EXPECT_EQ(WavSamples(dir.file("v.wav")).size(), 5 * kSamplesPerFrame + 5 * 44100);
}

}  // namespace
