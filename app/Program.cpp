#include "app/Program.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AudioOut.h"
#include "app/DataFolder.h"
#include "app/DialogScene.h"
#include "app/EventsTool.h"
#include "app/GameScene.h"
#include "app/PrefsTool.h"
#include "app/SaveStatus.h"
#include "app/ScenarioProgram.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/backends/SdlBackend.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/GridManager.h"
#include "game/ScoreManager.h"
#include "game/ThreadSafeRandom.h"
#include "services/Local/LocalServices.h"
#include "services/Local/ZUBNativeMiscAndroid.h"
#include "zub-helpers/SoundRandom.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace App {
namespace {

// The build's version, or BLOCKPUZZLE_APP_VERSION=NAME:CODE (a QA run that plays an update
// of the app on the same data folder). A value that is not a name and a positive code is
// reported and ignored.
void SetAppIdentity() {
  std::string name = BLOCKPUZZLE_VERSION;
  int code = BLOCKPUZZLE_VERSION_CODE;
  if (const char* given = std::getenv("BLOCKPUZZLE_APP_VERSION"); given && *given) {
    const std::string text = given;
    const std::size_t colon = text.rfind(':');
    char* end = nullptr;
    const long parsed = colon == std::string::npos ? 0 : std::strtol(text.c_str() + colon + 1, &end, 10);
    if (colon > 0 && colon != std::string::npos && end && *end == '\0' && parsed > 0 && parsed <= INT32_MAX) {
      name = text.substr(0, colon);
      code = static_cast<int>(parsed);
    } else {
      std::fprintf(stderr, "blockpuzzle: BLOCKPUZZLE_APP_VERSION=%s is not NAME:CODE; the build's version is used\n",
                   given);
    }
  }
  Engine::AppInfo::SetIdentity(name, code, "com.studio.blockpuzzle");
}

// Identity, folders and the random seed, before any scene exists.
void PrepareRuntime(const Options& options) {
  Engine::Log::SetVerbose(options.verbose);
  SetAppIdentity();
  const char* assets = std::getenv("BLOCKPUZZLE_ASSETS");
  Engine::AppInfo::SetAssetsDir(assets && *assets ? assets : BLOCKPUZZLE_SOURCE_ASSETS);
  Engine::AppInfo::SetDataDir(options.dataDir);
  auto seed = options.seed.value_or(
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // Small seeds map to themselves; the high half of a 64-bit seed is folded in.
  Engine::Random::InitState(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
  if (options.seed) ThreadSafeRandom::SetRunSeed(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
  // Sound variety has a generator of its own, so muting never changes what the game deals.
  SoundRandom::Seed(seed);
  if (options.clockStartMs) Engine::Clock::StartRunClock(*options.clockStartMs);
}

// What a headless run leaves behind, for a person reading the terminal.
void PrintHeadlessSummary(long long frames, const GameScene& game, const Options& options) {
  std::printf("blockpuzzle: headless run of %lld frames (%.1f s of game time) finished\n", frames,
              Engine::Time::time());
  if (game.grid)
    std::printf("  board %dx%d, %.0f%% filled; score %d, lines %d, pieces placed %d%s\n", game.grid->Width(),
                game.grid->Height(), 100.0 * game.grid->PercentFilled(), ScoreManager::CurrentScore(),
                ScoreManager::CurrentMatches(), ScoreManager::CurrentPiecesPlaced(),
                game.gameOver && game.gameOver->IsOver ? " (game over)" : "");
  std::printf("  best score %d over %d games; data in %s\n", ScoreManager::BestScore(), ScoreManager::GamesPlayed(),
              Engine::AppInfo::dataDir().string().c_str());
  const auto& record = ZUB::Helpers::ZUBAnalytics::Shared().Data;
  std::printf("  player %s, session %d, test tags %s\n", record.zubId.value_or("(none)").c_str(), record.cLTSeshCount,
              record.zubTestTag.value_or("(none)").c_str());
  if (const Services::ServiceJournal* journal = Services::LocalJournal())
    std::printf("  %llu records sent to the outside services so far (`events` lists them)\n",
                static_cast<unsigned long long>(journal->lastSeq()));
  if (const std::string saving = SaveStatus::Summary(); !saving.empty()) std::printf("  %s\n", saving.c_str());
  if (!options.screenshot.empty()) std::printf("  screenshot: %s\n", options.screenshot.c_str());
  if (const std::string waiting = WaitingForPlayer(); !waiting.empty())
    std::printf("  waiting for the player: %s\n", waiting.c_str());
}

bool WantsEventsTool(const Options& options) { return !options.rest.empty() && options.rest[0] == "events"; }

// Reads the journal only: neither the folder's lock nor its preferences, and nothing created.
int RunEvents(const Options& options) {
  const std::filesystem::path dir = options.dataDir.empty() ? Engine::AppInfo::DefaultDataDir() : std::filesystem::path(options.dataDir);
  std::string out;
  const int status = RunEventsTool(dir, {options.rest.begin() + 1, options.rest.end()}, out);
  std::fputs(out.c_str(), stdout);
  return status;
}

DataUse UseOf(const Options& options) {
  if (!WantsPrefsTool(options)) return DataUse::Play;
  return PrefsCommandChanges({options.rest.begin() + 1, options.rest.end()}) ? DataUse::Change : DataUse::Read;
}

// The game in a window, or headless with a summary at the end.
int Play(const Options& options) {
  const int width = options.windowWidth > 0 ? options.windowWidth : 540;
  const int height = options.windowHeight > 0 ? options.windowHeight : 960;
  std::unique_ptr<Engine::Backend> backend;
  AudioOut audio;
  if (!audio.Open(options.audioOut)) return 1;
  {
    Engine::Scene scene;
    if (options.headless) {
      backend = std::make_unique<Engine::HeadlessBackend>(width, height);
    } else {
      auto window = std::make_unique<Engine::SdlBackend>(
          Engine::SdlBackendSettings{options.windowWidth, options.windowHeight, "Block Puzzle"});
      if (!window->ok()) {
        std::fprintf(stderr, "blockpuzzle: no window could be opened; try --headless\n");
        return 1;
      }
      window->SetCaptureFrames(!options.screenshot.empty());
      backend = std::move(window);
    }
    scene.CreateGameObject("Save Status").AddComponent<SaveStatusWatch>();
    GameScene game = BuildGameScene(scene, TestTags(options));
    long long frames = options.frames >= 0 || !options.headless ? options.frames : 600;
    const long long ran = Engine::RunFrames(*backend, scene, frames, audio.Hook());
    SaveStatus::Check();
    if (options.headless) PrintHeadlessSummary(ran, game, options);
  }
  const bool soundSaved = audio.Finish();
  if (!options.screenshot.empty() && !backend->SaveScreenshot(options.screenshot)) return 1;
  return soundSaved ? 0 : 1;
}

// The ad network's behaviour: --ads FILE, which must be sound (a run asked to script the ads
// must not go on with others), else the asset, whose faults are logged and leave the built-in
// behaviour (every load fills), so a bad asset never stops the game.
bool AdSettings(const Options& options, Services::AdBehaviour& ads) {
  std::string error;
  if (!options.adsFile.empty()) {
    auto given = Services::AdBehaviour::FromFile(options.adsFile, error);
    if (!given) {
      std::fprintf(stderr, "blockpuzzle: --ads: %s\n", error.c_str());
      return false;
    }
    ads = std::move(*given);
    return true;
  }
  auto asset = Services::AdBehaviour::FromFile(Engine::AppInfo::assetsDir() / "services" / "ads.json", error);
  if (asset) ads = std::move(*asset);
  else Engine::Log::Warning("[Program] - the ad network's asset is unusable, every ad fills: " + error);
  return true;
}

// The local services as the command line sets them up. A --attribution file that cannot be
// used stops the run with status 2: a run asked to report given conversion data must not go
// on quietly as an organic install.
bool ServicesSettings(const Options& options, Services::LocalServicesSettings& settings) {
  settings.remoteConfig.source = options.remoteConfig;
  settings.consent.answer = options.consentAnswer;
  if (!AdSettings(options, settings.ads)) return false;
  if (options.attributionFile.empty()) return true;
  std::string error;
  auto conversion = Services::ConversionScenario::FromFile(options.attributionFile, error);
  if (!conversion) {
    std::fprintf(stderr, "blockpuzzle: --attribution: %s\n", error.c_str());
    return false;
  }
  settings.conversion = std::move(*conversion);
  return true;
}

}  // namespace

int Run(const Options& options) {
  ScenarioScript script;
  if (const int status = LoadScript(options, script); status != 0) return status;
  PrepareRuntime(options);
  if (WantsEventsTool(options)) return RunEvents(options);
  DataFolder data;
  std::string error;
  if (!data.Open(Engine::AppInfo::dataDir().string(), UseOf(options), error)) {
    std::fprintf(stderr, "blockpuzzle: %s\n", error.c_str());
    return 1;
  }
  if (WantsPrefsTool(options)) return RunPrefs(options);
  SaveStatus::Check();
  Services::ZUBNativeMiscAndroid::Register();
  Services::LocalServicesSettings services;
  if (!ServicesSettings(options, services)) return 2;
  Services::InstallLocalServices(Engine::AppInfo::dataDir(), std::move(services));
  Engine::GeneratedAssets::Shared().SetCacheDir(Engine::AppInfo::dataDir().string());
  Engine::GeneratedAssets::Shared().Generate(Engine::AppInfo::assetsDir().string());
  const int status = WantsScenario(options) ? RunScenario(options, script) : Play(options);
  Services::ShutdownLocalServices();
  return status;
}

}  // namespace App
