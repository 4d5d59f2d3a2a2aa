/*
 * Drives frames without a window: PollEvents starts the input frame and reports whether to go on,
 * and Present draws nothing.
 */
#include "engine/HeadlessBackend.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Time.h"

namespace Engine {

HeadlessBackend::HeadlessBackend(int width, int height) { Screen::SetSize(width, height); }

bool HeadlessBackend::PollEvents(Scene&) {
  Input::BeginFrame();
  return !_quitRequested;
}

void HeadlessBackend::Present(Scene&) {}

float HeadlessBackend::WaitForNextFrame() {
  int fps = Time::targetFrameRate();
  // Returns at once without sleeping: a target of 50 gives 0.02 s, while zero or less falls back
  // to 60.
  return 1.0f / static_cast<float>(fps > 0 ? fps : 60);
}

bool HeadlessBackend::SaveScreenshot(const std::string& pngPath) {
  Log::Error("screenshot " + pngPath + " not written: this build has no software renderer");
  return false;
}

}  // namespace Engine
