#include "engine/backends/Backend.h"

#include "engine/scene/Scene.h"

namespace Engine {

long long RunFrames(Backend& backend, Scene& scene, long long maxFrames, const std::function<void(float)>& afterFrame) {
  long long frames = 0;
  while (maxFrames < 0 || frames < maxFrames) {
    float delta = backend.WaitForNextFrame();
    if (!backend.PollEvents(scene)) break;
    scene.Step(delta);
    // A launched app gains focus once it is running, as on the phone.
    if (frames == 0 && backend.hasFocus() && !scene.lastApplicationFocus()) scene.SendApplicationFocus(true);
    backend.Present(scene);
    if (afterFrame) afterFrame(delta);
    ++frames;
  }
  if (backend.hasFocus()) scene.SendApplicationFocus(false);
  scene.SendApplicationQuit();
  return frames;
}

}  // namespace Engine
