#pragma once
// The SDL2 window: a resizable portrait window drawn by the shared drawing pass, mouse and
// touch fed to Input, window focus to the scene, frame pacing to Time::targetFrameRate()
// (vsync where the display allows), and the sound card.
//
// Closing the window makes PollEvents return false; the frame loop then sends focus lost and
// quit once each. A focus-lost event that arrives with the close (as window managers send it)
// is therefore not passed on.
// Depends on: Backend, RendererPass, Input, Screen, Time, AudioDevice, SDL2.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/backends/Backend.h"
#include "engine/Math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace Engine {

struct SdlBackendSettings {
  int width = 0, height = 0;  // 0: 9:16, most of the display's usable height
  std::string title = "Block Puzzle";
  bool vsync = true;
  bool audio = true;
};

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(SdlBackendSettings settings = {});
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // False when no window could be made (logged); such a backend closes at once.
  bool ok() const { return _renderer != nullptr; }
  bool PollEvents(Scene& scene) override;
  void Present(Scene& scene) override;
  float WaitForNextFrame() override;
  // Writes the last frame captured from the window (see SetCaptureFrames).
  bool SaveScreenshot(const std::string& pngPath) override;
  // Keeps a copy of every presented frame for SaveScreenshot (a read-back per frame, so only
  // when a screenshot is wanted).
  void SetCaptureFrames(bool on) { _capture = on; }

  SDL_Window* window() const { return _window; }
  bool hasFocus() const override { return _focused; }

  // Window coordinates (y down, in window points) -> screen pixels (y up), for a window of
  // `windowSize` points drawn at `drawableSize` pixels.
  static Vector2 WindowToScreen(Vector2 window, Vector2 windowSize, Vector2 drawableSize);
  // The default window size for a display: 9:16, about 85% of the usable height.
  static Vector2Int DefaultWindowSize(int usableWidth, int usableHeight);

 private:
  // Handles one event; false when it asks the app to close.
  bool Handle(const SDL_Event& e, Scene& scene);
  void UpdateScreenSize();
  int FingerSlot(int64_t sdlFinger, bool forget);

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  AudioDevice _audio;
  bool _vsync = false;
  bool _focused = true;
  int _drawW = 1, _drawH = 1, _winW = 1, _winH = 1;
  bool _capture = false;
  SDL_Surface* _captured = nullptr;
  std::map<int64_t, int> _fingers;
  int _nextFinger = 0;
  std::chrono::steady_clock::time_point _frameStart;
  bool _firstFrame = true;
};

}  // namespace Engine
