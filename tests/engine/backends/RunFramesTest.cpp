/*
 * Runs the engine's frame loop against a scripted backend and checks the order in which a
 * component sees start, update, focus and quit calls. The backend's countdown ends the loop as a
 * closed window would, its fixed frame length avoids real waiting, and its focus flag decides
 * whether a focus loss comes before the quit.
 */
#include <gtest/gtest.h>

#include "engine/backends/Backend.h"
#include "support/EngineFixture.h"

using Strings = std::vector<std::string>;

namespace {

// A backend that closes after `openFrames` frames, optionally having lost focus first.
class ClosingBackend : public Engine::Backend {
 public:
  ClosingBackend(int openFrames, bool focusedAtClose) : _left(openFrames), _focused(focusedAtClose) {}
  // The post-decrement makes openFrames = 2 answer true, true, false, so the third poll ends the
  // loop.
  bool PollEvents(Engine::Scene&) override { return _left-- > 0; }
  void Present(Engine::Scene&) override { ++presented; }
  float WaitForNextFrame() override { return 1.0f / 60; }
  bool SaveScreenshot(const std::string&) override { return false; }
  bool hasFocus() const override { return _focused; }
  int presented = 0;

 private:
  int _left;
  bool _focused;
};

}  // namespace

class RunFramesTest : public TestSupport::EngineTest {};

TEST_F(RunFramesTest, LaunchGainsFocusAfterTheFirstFrameAndClosingLosesItThenQuitsOnce) {
  scene.CreateGameObject("A").AddComponent<TestSupport::Recorder>(log, "a");
  ClosingBackend backend(2, true);
  // Drops anything logged while the component was added.
  log.clear();
  EXPECT_EQ(Engine::RunFrames(backend, scene, -1), 2);
  EXPECT_EQ(backend.presented, 2);
  EXPECT_EQ(log, (Strings{"a.Start", "a.Update", "a.LateUpdate", "a.Focus", "a.Update", "a.LateUpdate", "a.FocusLost",
                          "a.Quit"}));
}

TEST_F(RunFramesTest, ClosingWithoutFocusOnlyQuitsAndAFrameLimitStopsTheLoop) {
  scene.CreateGameObject("A").AddComponent<TestSupport::Recorder>(log, "a");
  ClosingBackend backend(100, false);
  log.clear();
  EXPECT_EQ(Engine::RunFrames(backend, scene, 1), 1);
  EXPECT_EQ(log, (Strings{"a.Start", "a.Update", "a.LateUpdate", "a.Quit"}));
}
