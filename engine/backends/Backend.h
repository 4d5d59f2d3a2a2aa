#pragma once
// The platform seam between the frame loop and a window system. Two implementations:
// HeadlessBackend (fixed steps, scripted input, software screenshots) and the SDL2 window.
#include <functional>
#include <string>

namespace Engine {

class Scene;

class Backend {
 public:
  virtual ~Backend() = default;
  // Feeds pending platform events to the input model and focus changes to the scene.
  // Returns false once the app must close (window closed, scripted quit).
  virtual bool PollEvents(Scene& scene) = 0;
  // Draws the scene through its main camera.
  virtual void Present(Scene& scene) = 0;
  // Waits for the next frame's turn (pacing to Time::targetFrameRate()) and returns the real
  // seconds since the previous frame began.
  virtual float WaitForNextFrame() = 0;
  // Writes the last presented frame as PNG; false with a logged reason when it cannot.
  virtual bool SaveScreenshot(const std::string& pngPath) = 0;
  // Whether the app has focus now (a window can lose it before it closes).
  virtual bool hasFocus() const { return true; }
};

// Runs frames until the backend asks to close or `maxFrames` frames ran (-1 = no limit),
// sending focus gained after the first frame when the app has focus and no focus change
// reached the scene yet, then sends focus lost (unless focus was already lost) and quit to the scene, as a closing
// app does. `afterFrame`, when set, gets each frame's time once the frame is drawn (where a
// recorder takes that frame's sound). Returns the frame count.
long long RunFrames(Backend& backend, Scene& scene, long long maxFrames,
                    const std::function<void(float)>& afterFrame = {});

}  // namespace Engine
