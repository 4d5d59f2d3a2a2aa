#include "app/SdkScene.h"

#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace App {

SdkScene BuildSdk(Engine::Scene& scene, const AddProfile& addProfile) {
  SdkScene sdk;
  // Inactive until complete: components of an active object wake as they are added.
  sdk.root = &scene.CreateGameObject("ZUBLifecycle", nullptr, false);
  sdk.lifecycle = &sdk.root->AddComponent<ZUB::Helpers::ZUBLifecycle>();
  Engine::GameObject& child = scene.CreateGameObject("ZUBUniques", &sdk.root->transform());
  sdk.profile = &addProfile(child);
  sdk.root->SetActive(true);
  return sdk;
}

}  // namespace App
