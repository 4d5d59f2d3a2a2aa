/*
 * Converts points between world, viewport and screen, and keeps the list of live cameras behind
 * main(). The viewport is the hub: the two conversions between world and screen chain through it.
 * OnEnable and OnDisable maintain the list, and the destructor removes the camera as well, so
 * main() cannot return a destroyed one.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {
// Live cameras in the order they were enabled; main() is the last.
std::vector<Camera*>& LiveCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
void Forget(Camera* camera) {
  auto& cams = LiveCameras();
  cams.erase(std::remove(cams.begin(), cams.end(), camera), cams.end());
}
}  // namespace

Camera* Camera::main() {
  auto& cams = LiveCameras();
  return cams.empty() ? nullptr : cams.back();
}

Camera::~Camera() { Forget(this); }

void Camera::OnEnable() {
  // Removing first keeps one entry per camera and moves a re-enabled one to the end, where main()
  // looks.
  Forget(this);
  LiveCameras().push_back(this);
}

void Camera::OnDisable() { Forget(this); }

float Camera::aspect() const { return float(Screen::width()) / float(Screen::height()); }
float Camera::pixelWidth() const { return float(Screen::width()); }
float Camera::pixelHeight() const { return float(Screen::height()); }

// With orthographicSize 5 on 720 x 1280, h is 10 and w 5.625, so a point 2.5 above the eye lands
// at y 0.75. A size of 0 would divide by zero.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 eye = transform().position();
  const float h = 2 * orthographicSize;
  const float w = h * aspect();
  return {(world.x - eye.x) / w + 0.5f, (world.y - eye.y) / h + 0.5f, world.z - eye.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Vector3 eye = transform().position();
  const float h = 2 * orthographicSize;
  const float w = h * aspect();
  return {eye.x + (viewport.x - 0.5f) * w, eye.y + (viewport.y - 0.5f) * h, eye.z + viewport.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  return {viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  return {screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace Engine
