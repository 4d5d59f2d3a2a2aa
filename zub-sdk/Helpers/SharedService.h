#pragma once
// How the SDK's services are reached: `Shared()` is the live instance, or one created on first
// use as a component of the lifecycle's scene object ("ZUBLifecycle" in the current scene,
// made when missing). Outside any scene a detached instance serves, with one warning, so
// callers never fail. Main thread only.
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ZUB::Helpers {

// `shared` is the service's own static pointer (the service clears it when destroyed);
// `detachedNote` says what a detached instance means for this service.
template <class Service>
Service& SharedOnLifecycleObject(Service*& shared, const char* name, const char* detachedNote) {
  if (shared) return *shared;
  Engine::Scene* scene = Engine::Scene::Current();
  if (!scene) {
    static Service detached;
    static bool warned = false;
    if (!warned) Engine::Log::Warning(std::string("[") + name + "] - used outside any scene; " + detachedNote);
    warned = true;
    return detached;
  }
  Engine::GameObject* host = scene->FindAnywhere("ZUBLifecycle");
  if (!host) host = &scene->CreateGameObject("ZUBLifecycle");
  // An inactive host does not wake the component; it is still the service.
  shared = &host->template AddComponent<Service>();
  return *shared;
}

}  // namespace ZUB::Helpers
