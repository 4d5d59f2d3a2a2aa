// The fitters: the board fitter (a known world size fitted to a share of the screen) and the
// relative fitter (two local points stretched over two world points).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "zub-helpers/AspectRatio/AspectRatioComponents.h"

namespace ARX = AspectRatioExtensionMethods;

namespace {
// NaN passes the comparison with zero, so isfinite has to reject it. Negative values count as
// usable.
bool Usable(float v) { return v != 0 && std::isfinite(v); }
}  // namespace

void AspectRatioBoardFitter::Awake() {
  AspectRatioChangerComponent::Awake();
  // The defaults replace any size given through SetWorldUnits before Awake ran.
  _widthU = defaultX;
  _heightU = defaultY;
  if (registerOnAwake) RegisterWithManager(lateUpdate);
}

void AspectRatioBoardFitter::SetWorldUnits(float width, float height) {
  _widthU = width;
  _heightU = height;
  // Refits at once, so a new size shows even when the manager is not updating every frame.
  UpdateAspectRatio(AspectRatioManager::CurrentIsTablet());
}

void AspectRatioBoardFitter::SetMaxYViewport(float y) {
  maxYViewport = y;
  UpdateAspectRatio(AspectRatioManager::CurrentIsTablet());
}

void AspectRatioBoardFitter::UpdateAspectRatio(bool) {
  Engine::Camera* cam = camera();
  if (!cam) return;
  if (!Usable(_widthU) || !Usable(_heightU)) {
    WarnOnce("world size " + std::to_string(_widthU) + " x " + std::to_string(_heightU) +
             " cannot be fitted; the scale stays");
    return;
  }
  Recovered();
  // Width first, then height at that scale. A 12 x 16 board, 9 allowed units across and a view 20
  // high give s = 0.75 and h = 0.6; with maxYViewport 0.5, s drops to 0.625.
  const float w = ARX::ViewportSizeXToWorldSizeX(*cam, maxXViewport);
  float s = (w < _widthU || allowExpansion) ? w / _widthU : 1;
  const float h = ARX::WorldSizeYToViewportSizeY(*cam, s * _heightU);
  if (h > maxYViewport && h > 0) s *= maxYViewport / h;
  // The limits come last and minScale is applied after maxScale, so minScale wins over both the
  // screen shares and maxScale.
  s = std::max(std::min(s, maxScale), minScale);
  transform().SetLocalScale({s, s, s});
}

void AspectRatioRelativeFitter::Awake() {
  AspectRatioChangerComponent::Awake();
  // Registered late because the outside points may be moved by normal-list changers earlier in the
  // same pass.
  RegisterWithManager(true);
}

// Writes scale and y only when it returns true; the caller must leave the object alone otherwise.
bool AspectRatioRelativeFitter::Measure(float& scale, float& y) {
  if (!topOutside || !bottomOutside || !topRelative || !bottomRelative || !resizedComponent) {
    WarnOnce("a node is missing");
    return false;
  }
  Engine::Camera* cam = camera();
  if (!cam) return false;
  const float outsideTop = topOutside->position().y, outsideBottom = bottomOutside->position().y;
  const float relativeTop = topRelative->localPosition().y, relativeBottom = bottomRelative->localPosition().y;
  const float relativeSpan = relativeTop - relativeBottom;
  if (!Usable(relativeSpan) || !(localXSize > 0) || !std::isfinite(localXSize)) {
    WarnOnce("a zero span between the relative points or a zero localXSize; the scale stays");
    return false;
  }
  const float screenWidth = ARX::ViewportSizeXToWorldSizeX(*cam, 1);
  // Outside points at 8 and -4 with relative points at 4 and -2 give 12 / 6 = 2, unless the screen
  // width over localXSize is smaller. The midpoints are 2 and 1, so y = 2 - 2 * 1 = 0. When the
  // width limits the scale, the midpoints still meet but the ends fall short.
  scale = std::min(std::fabs((outsideTop - outsideBottom) / relativeSpan), screenWidth / localXSize);
  y = (outsideTop + outsideBottom) * 0.5f - scale * (relativeTop + relativeBottom) * 0.5f;
  return true;
}

void AspectRatioRelativeFitter::UpdateAspectRatio(bool) {
  float s = 0, y = 0;
  if (!Measure(s, y)) return;
  // Reached only after a good measurement, so a lasting fault is not logged again each frame.
  Recovered();
  resizedComponent->SetLocalScale({s, s, s});
  Engine::Vector3 p = resizedComponent->localPosition();
  p.y = y;
  resizedComponent->SetLocalPosition(p);
}
