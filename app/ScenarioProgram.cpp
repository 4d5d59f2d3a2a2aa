#include "app/ScenarioProgram.h"

#include <cstdio>

#include "app/AudioOut.h"
#include "app/Autoplay.h"
#include "app/PrefsTool.h"
#include "app/SaveStatus.h"
#include "app/ScenarioRunner.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/scene/Scene.h"
#include "game/ZUBUniques/TestTagCatalogue.h"

namespace App {

namespace {
// The bot stopped before its games (a bounded wait ran out, drops kept failing, ...).
constexpr int kAutoplayStoppedStatus = 3;
}  // namespace

bool WantsScenario(const Options& o) { return !o.script.empty() || o.dumpState || o.autoplay; }
bool WantsPrefsTool(const Options& o) { return !o.rest.empty() && o.rest[0] == "prefs"; }

std::optional<std::string> TestTags(const Options& options) {
  if (!options.tagsGiven) return std::nullopt;
  // Any text is taken, as the developer tools take it; a typo is only pointed out.
  for (const std::string& item : TestTagCatalogue::UnknownItems(options.tags))
    std::fprintf(stderr, "blockpuzzle: --tags: \"%s\" is no test tag item this game acts on\n", item.c_str());
  return options.tags;
}

int LoadScript(const Options& options, ScenarioScript& script) {
  if (options.script.empty()) return 0;
  script = ScenarioScript::Load(options.script);
  if (script.error.empty()) return 0;
  std::fprintf(stderr, "blockpuzzle: %s\n", script.error.c_str());
  return 2;
}

int RunScenario(const Options& options, const ScenarioScript& script) {
  const int width = options.windowWidth > 0 ? options.windowWidth : 540;
  const int height = options.windowHeight > 0 ? options.windowHeight : 960;
  AudioOut audio;
  if (!audio.Open(options.audioOut)) return 1;
  Engine::HeadlessBackend backend(width, height);
  int autoplayStatus = 0;
  // Drawing every frame is the slowest part of a headless run; only a screenshot needs it.
  backend.SetDrawing(false);
  {
    Engine::Scene scene;
    scene.CreateGameObject("Save Status").AddComponent<SaveStatusWatch>();
    ScenarioRunner runner(backend, scene, TestTags(options));
    runner.afterFrame = audio.Hook();
    std::string error;
    if (int status = runner.Run(script, error); status != 0) {
      std::fprintf(stderr, "blockpuzzle: %s%s\n", options.script.empty() ? "" : (options.script + ": ").c_str(),
                   error.c_str());
      return status;
    }
    if (options.autoplay && !runner.quit()) {
      AutoplaySettings settings = AutoplaySettings::FromEnvironment();
      settings.consentFormAnswersItself = options.consentAnswer.has_value();
      const AutoplayReport report = Autoplay(runner, settings).Play(options.games);
      std::fputs(FormatReport(report).c_str(), stdout);
      // A run that did not play its games must not pass for one that did.
      if (!report.stopped.empty()) {
        std::fprintf(stderr, "blockpuzzle: autoplay stopped early: %s\n", report.stopped.c_str());
        autoplayStatus = kAutoplayStoppedStatus;
      }
    }
    if (!options.screenshot.empty()) {
      backend.SetDrawing(true);
      backend.Present(scene);
    }
    runner.Close();
    SaveStatus::Check();
    if (options.dumpState) std::printf("%s\n", runner.DumpState().dump().c_str());
  }
  const bool soundSaved = audio.Finish();
  if (!options.screenshot.empty() && !backend.SaveScreenshot(options.screenshot)) return 1;
  if (!soundSaved) return 1;
  return autoplayStatus;
}

int RunPrefs(const Options& options) {
  std::vector<std::string> words(options.rest.begin() + 1, options.rest.end());
  std::string out;
  const int status = RunPrefsTool(words, out);
  std::fputs(out.c_str(), stdout);
  return status;
}

}  // namespace App
