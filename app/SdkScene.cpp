#include "app/SdkScene.h"

#include "services/Local/LocalServices.h"
#include "zub-sdk/Helpers/ZUBLifecycle.h"
#include "zub-sdk/Helpers/ZUBNativeBridge.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace App {

SdkScene BuildSdk(Engine::Scene& scene, const AddProfile& addProfile) {
  SdkScene sdk;
  // First, so that the outside services' callbacks reach the SDK in the frames that follow.
  if (!scene.FindAnywhere("Local Services"))
    scene.CreateGameObject("Local Services").AddComponent<Services::LocalServicesPump>();
  // Inactive until complete: components of an active object wake as they are added.
  sdk.root = &scene.CreateGameObject("ZUBLifecycle", nullptr, false);
  sdk.lifecycle = &sdk.root->AddComponent<ZUB::Helpers::ZUBLifecycle>();
  Engine::GameObject& child = scene.CreateGameObject("ZUBUniques", &sdk.root->transform());
  sdk.profile = &addProfile(child);
  sdk.root->SetActive(true);
  // The native layer addresses its messages to this object by name.
  if (!scene.FindAnywhere(ZUB::Helpers::ZUBNativeBridge::kHostObjectName))
    scene.CreateGameObject(ZUB::Helpers::ZUBNativeBridge::kHostObjectName)
        .AddComponent<ZUB::Helpers::ZUBNativeBridge>()
        .Init();
  return sdk;
}

}  // namespace App
