#pragma once
// The program's start-up as app/Program.cpp runs it, for the benchmarks: the store opened in a
// data folder, the generated assets made (or read from the data folder's cache), the game
// scene built with the SDK's start-up (its services recording into the data folder, as a
// fresh process: every SDK record is loaded again), which restores a saved game or starts one,
// and its first frame with the launch's focus gain. It runs as a US device outside the Pacific
// zone whatever the environment, so that no terms notice holds the ads back.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/GameScene.h"
#include "BenchSupport.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/platform/AndroidClass.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "game/Grid/GridCalculations.h"
#include "services/Local/LocalServices.h"
#include "services/Local/ZUBNativeMiscAndroid.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBRateAndReview.h"

namespace Bench {

enum class AssetSource { Generate, Cache };

class GameStart {
 public:
  GameStart(const std::string& dataDir, AssetSource source, Services::LocalServicesSettings services = {}) {
    Engine::Time::Reset();
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
    // A US device outside the Pacific zone. The SDK reads the country through the native
    // class, which the program registers at start: without it the country is unknown and the
    // terms notice is owed.
    Engine::AppInfo::SetLocaleOverride("en_US.UTF-8");
    ZUB::Helpers::ZUBLegal::SetTimeZoneNameForTests("UTC");
    Services::ZUBNativeMiscAndroid::Register();
    Engine::Preferences::Open(dataDir);
    auto& assets = Engine::GeneratedAssets::Shared();
    assets.SetCacheDir(source == AssetSource::Cache ? dataDir : std::string());
    assets.Generate(BLOCKPUZZLE_SOURCE_ASSETS);
    Services::InstallLocalServices(dataDir, std::move(services));
    ResetSdkProcessState();
    game = App::BuildGameScene(*scene, std::string(",gs02,"));
    // A launched app gains focus once it runs, as the program's frame loop says: the SDK
    // starts the ad services (or shows the terms notice) then.
    scene->Step(1.0f / 60);
    scene->SendApplicationFocus(true);
  }
  ~GameStart() {
    scene.reset();
    Services::ShutdownLocalServices();
    ResetSdkProcessState();
    GridCalculations::SetDisplaySettings(nullptr);
    Engine::GeneratedAssets::Shared().SetCacheDir({});
    Engine::Preferences::Close();
    Engine::AndroidClass::Unregister(Services::ZUBNativeMiscAndroid::kClassName);
    ZUB::Helpers::ZUBLegal::SetTimeZoneNameForTests(std::nullopt);
    Engine::AppInfo::SetLocaleOverride(std::nullopt);
  }
  GameStart(const GameStart&) = delete;
  GameStart& operator=(const GameStart&) = delete;

  // A new process as the SDK's services see it.
  static void ResetSdkProcessState() {
    ZUB::Helpers::ZUBAnalytics::ResetProcessState();
    ZUB::Helpers::ZUBAdalytics::ResetProcessState();
    ZUB::Helpers::ZUBAdHelper::ResetProcessState();
    ZUB::Helpers::ZUBLegal::ResetProcessState();
    ZUB::Helpers::ZUBRateAndReview::ResetProcessState();
  }

  SilentLog quiet;
  std::unique_ptr<Engine::Scene> scene = std::make_unique<Engine::Scene>();
  App::GameScene game;
};

}  // namespace Bench
