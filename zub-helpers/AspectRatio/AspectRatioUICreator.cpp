// Stacking along the screen height: the settings records, the stackable components and the
// creator that sizes and places them.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "zub-helpers/AspectRatio/AspectRatioComponents.h"

namespace ARX = AspectRatioExtensionMethods;

float AspectRatioUIComponentSettings::CurrentViewportSize() const {
  return RegisteredComponent ? RegisteredComponent->ViewportYSize() : 0;
}

void AspectRatioUIComponent::Awake() {
  if (!MainCam) MainCam = Engine::Camera::main();
  if (Settings) Settings->RegisteredComponent = this;
}

void AspectRatioUIComponent::OnDestroy() {
  if (Settings && Settings->RegisteredComponent == this) Settings->RegisteredComponent = nullptr;
}

AspectRatioUIComponent::~AspectRatioUIComponent() { AspectRatioUIComponent::OnDestroy(); }

void AspectRatioUIComponent::SetComponentViewportPosition(float viewportY) {
  if (!MainCam) return;
  Engine::Vector3 p = transform().position();
  p.y = MainCam->ViewportToWorldPoint({0, viewportY, 0}).y;
  transform().SetPosition(p);
}

void ARUIComp_XFlusher::UpdateSize(float availableViewportYSize, float& viewportYSize) {
  viewportYSize = _viewportYSize;
  if (!MainCam) return;
  const float baseWidth = ARX::WorldSizeXToViewportSizeX(*MainCam, baseWorldUnitScale.x);
  const float baseHeight = ARX::WorldSizeYToViewportSizeY(*MainCam, baseWorldUnitScale.y);
  if (!(baseWidth > 0) || !std::isfinite(baseWidth)) {
    if (!_warned) Engine::Log::Warning("ARUIComp_XFlusher: " + gameObject().name() + " has no width; the scale stays");
    _warned = true;
    return;
  }
  _warned = false;
  float scale = (1 - xPadding) / baseWidth;
  // The text would let the stack run off the screen: never take more than what is left.
  const float room = std::max(availableViewportYSize, 0.0f);
  if (scale * baseHeight > room && baseHeight > 0) scale = room / baseHeight;
  transform().SetLocalScale({scale, scale, scale});
  _viewportYSize = viewportYSize = scale * baseHeight;
}

void AspectRatioUICreator::Awake() {
  AspectRatioChangerComponent::Awake();
  RegisterWithManager(true);
}

void AspectRatioUICreator::UpdateAspectRatio(bool) {
  Engine::Camera* cam = camera();
  if (!cam) return;
  const Engine::Rect safe = Engine::Screen::safeArea();
  const float height = float(Engine::Screen::height());  // never below 1

  std::vector<size_t> bySize(hierarchy.size());
  std::iota(bySize.begin(), bySize.end(), size_t{0});
  std::stable_sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) {
    const int pa = hierarchy[a] ? hierarchy[a]->priority : 0, pb = hierarchy[b] ? hierarchy[b]->priority : 0;
    return pa > pb;
  });
  float available = factorSafeArea ? safe.height / height : 1;
  for (size_t i : bySize) {
    AspectRatioUIComponent* c = hierarchy[i] ? hierarchy[i]->RegisteredComponent : nullptr;
    if (!c) continue;
    c->MainCam = cam;
    float used = 0;
    c->UpdateSize(available, used);
    available -= used;
  }

  const auto place = [](const std::shared_ptr<AspectRatioUIComponentSettings>& s, float centre) {
    if (s && s->RegisteredComponent) s->RegisteredComponent->SetComponentViewportPosition(centre);
  };
  const auto sizeOf = [](const std::shared_ptr<AspectRatioUIComponentSettings>& s) {
    return s ? s->CurrentViewportSize() : 0.0f;
  };
  if (setPositionsFromBottom) {
    float current = safe.yMin() / height;
    for (const auto& s : hierarchy) {
      place(s, current + sizeOf(s) / 2);
      current += sizeOf(s);
    }
  } else {
    float current = safe.yMax() / height;
    for (auto it = hierarchy.rbegin(); it != hierarchy.rend(); ++it) {
      place(*it, current - sizeOf(*it) / 2);
      current -= sizeOf(*it);
    }
  }
}
