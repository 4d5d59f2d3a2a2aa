#include "engine/backends/Backend.h"

#include "engine/scene/Scene.h"

namespace Engine {

long long RunFrames(Backend& backend, Scene& scene, long long maxFrames) {
  long long frames = 0;
  while (maxFrames < 0 || frames < maxFrames) {
    float delta = backend.WaitForNextFrame();
    if (!backend.PollEvents(scene)) break;
    scene.Step(delta);
    backend.Present(scene);
    ++frames;
  }
  if (backend.hasFocus()) scene.SendApplicationFocus(false);
  scene.SendApplicationQuit();
  return frames;
}

}  // namespace Engine
