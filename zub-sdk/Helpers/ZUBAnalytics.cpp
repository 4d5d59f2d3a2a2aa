#include "zub-sdk/Helpers/ZUBAnalytics.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ZUB::Helpers {

ZUBAnalytics& ZUBAnalytics::Shared() {
  if (_shared) return *_shared;
  Engine::Scene* scene = Engine::Scene::Current();
  if (!scene) {
    static ZUBAnalytics detached;
    Engine::Log::Warning("[ZUBAnalytics] - used outside any scene; the record lives in memory only");
    return detached;
  }
  Engine::GameObject* host = scene->FindAnywhere("ZUBLifecycle");
  if (!host) host = &scene->CreateGameObject("ZUBLifecycle");
  auto& created = host->AddComponent<ZUBAnalytics>();
  // An inactive host does not wake the component; it is still the service.
  _shared = &created;
  return created;
}

bool ZUBAnalytics::TestTagContains(const std::string& item) {
  const auto& tag = Shared().Data.zubTestTag;
  return tag && tag->find(item) != std::string::npos;
}

ZUBAnalytics::~ZUBAnalytics() {
  if (_shared == this) _shared = nullptr;
}

void ZUBAnalytics::Awake() {
  if (!_shared) _shared = this;
}

void ZUBAnalytics::OnDestroy() {
  if (_shared == this) _shared = nullptr;
}

}  // namespace ZUB::Helpers
