#pragma once
// The SDK's scene objects: "ZUBLifecycle", holding the lifecycle component, with the app
// profile on its child "ZUBUniques". The SDK starts in the lifecycle's creation and must find
// the profile then, so the object is built inactive, both components and the child are added,
// and only then is it activated: the lifecycle wakes first and runs the whole start-up, which
// registers the profile (its FinishInit) before anything else of the profile runs. Build it
// before anything that sends analytics events or reads the test tags (the game's scene).
#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ZUB::Helpers {
class ZUBLifecycle;
class ZUBUniquesBridge;
}  // namespace ZUB::Helpers

namespace App {

struct SdkScene {
  Engine::GameObject* root = nullptr;  // "ZUBLifecycle"
  ZUB::Helpers::ZUBLifecycle* lifecycle = nullptr;
  ZUB::Helpers::ZUBUniquesBridge* profile = nullptr;
};

// Adds the app profile component to the object it is given and returns it.
using AddProfile = std::function<ZUB::Helpers::ZUBUniquesBridge&(Engine::GameObject&)>;

// Builds and activates the SDK's objects in `scene`; the lifecycle's start-up has run when it
// returns. A second call in a scene that already has a live lifecycle leaves that one in
// charge (the new object destroys itself at the end of the frame, or at once outside one).
SdkScene BuildSdk(Engine::Scene& scene, const AddProfile& addProfile);

// The same with a default-constructed profile of type `Profile`.
template <class Profile>
SdkScene BuildSdk(Engine::Scene& scene) {
  return BuildSdk(scene, [](Engine::GameObject& object) -> ZUB::Helpers::ZUBUniquesBridge& {
    return object.AddComponent<Profile>();
  });
}

}  // namespace App
