/*
 * Measures the main camera's aspect ratio, sets up the camera and then passes the tablet decision
 * to the registered changers. Start, Update and the delayed coroutine all lead to
 * UpdateAspectRatio, which runs the camera step first because changers convert sizes through that
 * camera. The lists and the custom camera are static and shared, while the settings belong to the
 * live manager. Changers may register, unregister or start another update during a pass, which is
 * why removal depends on the pass counter.
 */
#include "zub-helpers/AspectRatio/AspectRatioManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace {
constexpr float kRatioChange = 0.001f;
constexpr long long kEarlyFrames = 9;  // the screen may still settle in the app's first frames
constexpr float kSecondaryDelay = 0.25f;
}  // namespace

void AspectRatioConfiguration::UpdateCamera(Engine::Camera& camera, float ratio, bool useWorldUnit) const {
  const float size = CameraSize.Evaluate(ratio);
  // Orthographic size is half the visible height. A wanted width of 10 at ratio 0.5 gives 10 * 0.5
  // / 0.5 = 10, so the view is 20 high and 10 wide.
  const float orthographic = useWorldUnit ? size * 0.5f / ratio : size;
  if (orthographic > 0 && std::isfinite(orthographic)) {
    camera.orthographicSize = orthographic;
    _badSize.Reset();
  } else {
    // A zero size would make every viewport conversion divide by zero.
    _badSize.Warn("AspectRatioConfiguration: camera size " + std::to_string(orthographic) + " at ratio " +
                  std::to_string(ratio) + " ignored");
  }
  const float x = CameraX.Evaluate(ratio);
  float y = CameraY.Evaluate(ratio);
  // Must follow the size change, since the conversions use it; the camera's old position cancels
  // out in the difference. With 20 units over 2000 pixels and a safe top at 1900, the camera rises
  // by 1 unit and the scene appears 1 lower.
  if (factorSafeArea) {
    const float screenTop = camera.ViewportToWorldPoint({0, 1, 0}).y;
    const float safeTop = camera.ScreenToWorldPoint({0, Engine::Screen::safeArea().yMax(), 0}).y;
    y += screenTop - safeTop;
  }
  camera.transform().SetPosition({x, y, -10});
}

AspectRatioManager::~AspectRatioManager() {
  // A manager that has been replaced must not clear the lists its successor is using.
  if (_main != this) return;
  _main = nullptr;
  _aspectRatioChangers.clear();
  _aspectRatioChangersLate.clear();
}

void AspectRatioManager::Awake() {
  _main = this;
  _aspectRatioChangers.clear();
  _aspectRatioChangersLate.clear();
  // No real ratio is near -1, so Update keeps trying until a camera appears and the first layout
  // is done.
  currentAspectRatio = -1;
  // Called for its warning alone, so a missing camera is reported at creation.
  LiveCamera();
}

void AspectRatioManager::Start() {
  UpdateAspectRatio();
  if (secondaryUpdate) StartCoroutine(SecondaryUpdate());
}

void AspectRatioManager::Update() {
  if (constantUpdate) {
    UpdateAspectRatio();
    return;
  }
  Engine::Camera* camera = LiveCamera();
  if (!camera) return;
  if (std::fabs(camera->aspect() - currentAspectRatio) > kRatioChange ||
      Engine::Time::frameCount() <= kEarlyFrames)
    UpdateAspectRatio();
}

Engine::Routine AspectRatioManager::SecondaryUpdate() {
  co_await Engine::WaitForSeconds(kSecondaryDelay);
  UpdateAspectRatio();
}

Engine::Camera* AspectRatioManager::LiveCamera() {
  Engine::Camera* camera = Engine::Camera::main();
  if (camera)
    _noCamera.Reset();
  else
    _noCamera.Warn("AspectRatioManager: no main camera; the layout waits for one");
  return camera;
}

void AspectRatioManager::UpdateAspectRatio() {
  Engine::Camera* camera = LiveCamera();
  if (!camera) return;
  const float ratio = camera->aspect();
  currentAspectRatio = _aspect = ratio;
  // With the default limit of 0.6, a 9:16 screen (0.5625) is a phone and a 3:4 screen (0.75) is a
  // tablet.
  const bool isTablet = ratio >= phoneConfig.MaxRatio;
  if (updateCamera)
    phoneConfig.UpdateCamera(*camera, ratio, useWorldUnitCameraSize);
  else if (_customCamera)
    _customCamera->UpdateAspectRatio(isTablet);
  CallAll(_aspectRatioChangers, isTablet);
  CallAll(_aspectRatioChangersLate, isTablet);
}

void AspectRatioManager::CallAll(std::vector<IAspectRatioChanger*>& changers, bool isTablet) {
  // By index: a changer may register another (called in this pass too) or be destroyed, which
  // leaves a hole that is swept once no pass is running.
  ++_iterating;
  for (size_t i = 0; i < changers.size(); ++i)
    if (IAspectRatioChanger* changer = changers[i]) changer->UpdateAspectRatio(isTablet);
  // Counts nested passes: a changer that starts another update raises it to 2, and sweeping then
  // would shift the indexes of the outer loop. Both lists are swept because one removal can leave
  // a hole in each.
  if (--_iterating == 0) {
    for (auto* list : {&_aspectRatioChangers, &_aspectRatioChangersLate})
      list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
  }
}

bool AspectRatioManager::CurrentIsTablet() {
  Engine::Camera* camera = Engine::Camera::main();
  // Reads the camera rather than the stored ratio, so the answer is right even before the next
  // update.
  return _main && camera && camera->aspect() >= _main->phoneConfig.MaxRatio;
}

void AspectRatioManager::Register(IAspectRatioChanger* changer, bool lateUpdate) {
  if (!changer) return;
  auto& list = lateUpdate ? _aspectRatioChangersLate : _aspectRatioChangers;
  // A repeated registration in the same list is ignored and keeps its first place in the order.
  if (std::find(list.begin(), list.end(), changer) == list.end()) list.push_back(changer);
}

void AspectRatioManager::RegisterCustomCamera(IAspectRatioChanger* customCamera) { _customCamera = customCamera; }

void AspectRatioManager::Unregister(IAspectRatioChanger* changer) {
  if (!changer) return;
  if (_customCamera == changer) _customCamera = nullptr;
  for (auto* list : {&_aspectRatioChangers, &_aspectRatioChangersLate}) {
    // During a pass the slot is only nulled, so the positions of the other changers stay put for
    // the running loop.
    if (_iterating > 0)
      std::replace(list->begin(), list->end(), changer, static_cast<IAspectRatioChanger*>(nullptr));
    else
      list->erase(std::remove(list->begin(), list->end(), changer), list->end());
  }
}
