// Stacking along the screen height: the settings records, the stackable components and the
// creator that sizes and places them.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "zub-helpers/AspectRatio/AspectRatioComponents.h"

namespace ARX = AspectRatioExtensionMethods;

float AspectRatioUIComponentSettings::CurrentViewportSize() const {
  // The size comes from the component's last sizing; a record without a component takes no room in
  // the stack.
  return RegisteredComponent ? RegisteredComponent->ViewportYSize() : 0;
}

void AspectRatioUIComponent::Awake() {
  if (!MainCam) MainCam = Engine::Camera::main();
  if (Settings) Settings->RegisteredComponent = this;
}

void AspectRatioUIComponent::OnDestroy() {
  // Another component may have registered with the same settings since, and its link must stay.
  if (Settings && Settings->RegisteredComponent == this) Settings->RegisteredComponent = nullptr;
}

// Covers a component destroyed without OnDestroy having run. A second run does nothing, as the
// link is already gone.
AspectRatioUIComponent::~AspectRatioUIComponent() { AspectRatioUIComponent::OnDestroy(); }

void AspectRatioUIComponent::SetComponentViewportPosition(float viewportY) {
  if (!MainCam) return;
  Engine::Vector3 p = transform().position();
  p.y = MainCam->ViewportToWorldPoint({0, viewportY, 0}).y;
  transform().SetPosition(p);
}

void ARUIComp_XFlusher::UpdateSize(float availableViewportYSize, float& viewportYSize) {
  // The previous size is reported before any early return, so the creator still subtracts the room
  // the object occupies.
  viewportYSize = _viewportYSize;
  if (!MainCam) return;
  const float baseWidth = ARX::WorldSizeXToViewportSizeX(*MainCam, baseWorldUnitScale.x);
  const float baseHeight = ARX::WorldSizeYToViewportSizeY(*MainCam, baseWorldUnitScale.y);
  if (!(baseWidth > 0) || !std::isfinite(baseWidth)) {
    _noWidth.Warn("ARUIComp_XFlusher: " + gameObject().name() + " has no width; the scale stays");
    return;
  }
  _noWidth.Reset();
  // An 8 x 4 object in a 10 x 20 view has a base of 0.8 by 0.2. With xPadding 0.2 the scale is 0.8
  // / 0.8 = 1 and it takes 0.2 of the height; if only 0.1 is left, the scale becomes 0.5.
  float scale = (1 - xPadding) / baseWidth;
  // Never take more than what is left, so the stack stays on the screen.
  const float room = std::max(availableViewportYSize, 0.0f);
  if (scale * baseHeight > room && baseHeight > 0) scale = room / baseHeight;
  transform().SetLocalScale({scale, scale, scale});
  _viewportYSize = viewportYSize = scale * baseHeight;
}

void AspectRatioUICreator::Awake() {
  AspectRatioChangerComponent::Awake();
  // Late, so the stack is laid out after the normal-list changers have run.
  RegisterWithManager(true);
}

void AspectRatioUICreator::UpdateAspectRatio(bool) {
  Engine::Camera* cam = camera();
  if (!cam) return;
  const Engine::Rect safe = Engine::Screen::safeArea();
  const float height = float(Engine::Screen::height());  // never below 1

  // Sorted every update (priorities may change), in a kept vector; the index breaks ties so the
  // order is stable without stable_sort's scratch buffer.
  _bySize.resize(hierarchy.size());
  std::iota(_bySize.begin(), _bySize.end(), size_t{0});
  // An empty entry counts as priority 0; the sizing loop skips it.
  const auto priority = [&](size_t i) { return hierarchy[i] ? hierarchy[i]->priority : 0; };
  std::sort(_bySize.begin(), _bySize.end(), [&](size_t a, size_t b) {
    return priority(a) != priority(b) ? priority(a) > priority(b) : a < b;
  });
  // Heights are shares of the screen: a safe area of 1800 out of 2000 pixels leaves 0.9 to hand
  // out.
  float available = factorSafeArea ? safe.height / height : 1;
  // Sizing goes by priority, highest first, so the low priorities shrink when room runs out.
  for (size_t i : _bySize) {
    AspectRatioUIComponent* c = hierarchy[i] ? hierarchy[i]->RegisteredComponent : nullptr;
    if (!c) continue;
    // Set before UpdateSize, because the component may have woken without a camera or with one
    // that is now gone.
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
  // Placing goes by hierarchy order, not priority, and needs the sizes from the loop above. From a
  // safe bottom of 0.05, sizes 0.2 and 0.1 get centres 0.15 and 0.3.
  if (setPositionsFromBottom) {
    float current = safe.yMin() / height;
    for (const auto& s : hierarchy) {
      place(s, current + sizeOf(s) / 2);
      current += sizeOf(s);
    }
  } else {
    float current = safe.yMax() / height;
    // Walked backwards so that the first entry is the lowest in both modes; only the side with the
    // spare room changes.
    for (auto it = hierarchy.rbegin(); it != hierarchy.rend(); ++it) {
      place(*it, current - sizeOf(*it) / 2);
      current -= sizeOf(*it);
    }
  }
}
