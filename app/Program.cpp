#include "app/Program.h"

#include <cstdio>
#include <memory>

#include "app/DemoScene.h"
#include "engine/GeneratedAssets.h"
#include "engine/HeadlessBackend.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace App {

int Run(const Options& options) {
  Engine::Log::SetVerbose(options.verbose);
  int width = options.windowWidth > 0 ? options.windowWidth : 540;
  int height = options.windowHeight > 0 ? options.windowHeight : 960;
  Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS);
  Engine::Scene scene;
  Engine::HeadlessBackend backend(width, height);
  BuildDemoScene(scene);
  long long frames = options.frames >= 0 ? options.frames : 600;
  long long ran = Engine::RunFrames(backend, scene, frames);
  std::printf("blockpuzzle: headless run of %lld frames (%.1f s of game time) finished\n", ran, Engine::Time::time());
  if (!options.screenshot.empty() && !backend.SaveScreenshot(options.screenshot)) return 1;
  return 0;
}

}  // namespace App
