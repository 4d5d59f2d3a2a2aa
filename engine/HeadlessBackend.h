#pragma once
// The backend for tests, tools and CI: fixed frame steps of 1 / Time::targetFrameRate()
// seconds (1/60 when unpaced), no window, no waiting. Drawing and screenshots are added by the
// software renderer; scripted input is applied at the start of each frame.
#include "engine/Backend.h"

namespace Engine {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(int width, int height);
  bool PollEvents(Scene& scene) override;
  void Present(Scene& scene) override;
  float WaitForNextFrame() override;
  bool SaveScreenshot(const std::string& pngPath) override;
  // Makes the next PollEvents report that the app must close (a scripted "quit").
  void RequestQuit() { _quitRequested = true; }

 private:
  bool _quitRequested = false;
};

}  // namespace Engine
