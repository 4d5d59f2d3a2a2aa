/*
 * Turns lengths, not points, from one of the camera's spaces (world, viewport, screen) into
 * another. Each function builds a vector along x or y, hands it to Length with the matching camera
 * mapping, and gets back the same axis of the result. Nothing is stored, so a result holds just
 * for the camera's size and aspect at the time of the call. The sign of the size is kept.
 */
#include "engine/render/Camera.h"
#include "zub-helpers/AspectRatio/AspectRatioComponents.h"

namespace AspectRatioExtensionMethods {
namespace {
using Engine::Vector3;
// A length maps like a vector: the mapped end minus the mapped origin, so the camera's
// position (and any offset of the space) cancels out.
template <typename Map>
float Length(Map map, Vector3 along, int axis) {
  // With an orthographic camera at x = 3 that sees 10 units across, a world length of 5 maps to
  // 0.7 and the origin to 0.2, which gives 0.5 of the viewport.
  const Vector3 d = map(along) - map(Vector3::Zero());
  return axis == 0 ? d.x : d.y;
}
}  // namespace

float WorldSizeXToViewportSizeX(const Engine::Camera& c, float size) {
  return Length([&](Vector3 p) { return c.WorldToViewportPoint(p); }, {size, 0, 0}, 0);
}
float WorldSizeYToViewportSizeY(const Engine::Camera& c, float size) {
  return Length([&](Vector3 p) { return c.WorldToViewportPoint(p); }, {0, size, 0}, 1);
}
float ViewportSizeXToWorldSizeX(const Engine::Camera& c, float size) {
  return Length([&](Vector3 p) { return c.ViewportToWorldPoint(p); }, {size, 0, 0}, 0);
}
float ViewportSizeYToWorldSizeY(const Engine::Camera& c, float size) {
  return Length([&](Vector3 p) { return c.ViewportToWorldPoint(p); }, {0, size, 0}, 1);
}
float ScreenSizeYToViewportSizeY(const Engine::Camera& c, float size) {
  return Length([&](Vector3 p) { return c.ScreenToViewportPoint(p); }, {0, size, 0}, 1);
}
float ScreenSizeYToWorldSizeY(const Engine::Camera& c, float size) {
  return Length([&](Vector3 p) { return c.ScreenToWorldPoint(p); }, {0, size, 0}, 1);
}
float ViewportSizeYToScreenSizeY(const Engine::Camera& c, float size) {
  return Length([&](Vector3 p) { return c.ViewportToScreenPoint(p); }, {0, size, 0}, 1);
}

}  // namespace AspectRatioExtensionMethods
