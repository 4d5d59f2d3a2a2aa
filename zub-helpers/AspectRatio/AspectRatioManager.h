#pragma once
// Fits the world-space scene to the screen's shape. The manager measures the camera's aspect
// ratio (width / height), sets the orthographic camera's size and position from designer
// curves over that ratio, decides whether the screen counts as a tablet (ratio >= MaxRatio) and
// tells every registered changer, the normal list in registration order and then the late
// list. The changers (AspectRatioComponents.h) move, scale, swap or stack their objects.
//
// Build the manager before the components: its creation starts both lists empty. A changer
// that is destroyed leaves the lists (no call ever reaches a dead component, even when it goes
// during an update pass). The camera is the live main camera, looked up when needed so that a
// destroyed camera is never used; without one the manager logs once and does nothing.
//
// Every frame it updates when `constantUpdate`; otherwise only when the ratio moved by more
// than 0.001, and in each of the app's first nine frames (Time::frameCount() 1 to 9).
// Main thread only.
// Depends on: engine Component, Camera, Screen, AnimationCurve, Time.
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "zub-helpers/AspectRatio/LogOnce.h"

namespace Engine {
class Camera;
}

class IAspectRatioChanger {
 public:
  virtual ~IAspectRatioChanger() = default;
  virtual void UpdateAspectRatio(bool isTablet) = 0;
};

struct AspectRatioConfiguration {
  float MaxRatio = 0.6f;  // ratios at or above it are tablets
  Engine::AnimationCurve CameraSize;  // orthographic size, or the visible width (useWorldUnit)
  Engine::AnimationCurve CameraX;
  Engine::AnimationCurve CameraY;
  bool factorSafeArea = false;  // moves the scene down below a notch

  // Size and position of `camera` for `ratio`; with `useWorldUnit` the size curve gives the
  // visible width in world units.
  // A size curve giving no positive finite size leaves the camera's size as it was (logged).
  void UpdateCamera(Engine::Camera& camera, float ratio, bool useWorldUnit) const;

 private:
  mutable LogOnce _badSize;
};

class AspectRatioManager : public Engine::Component {
 public:
  bool constantUpdate = true;
  bool updateCamera = true;
  bool useWorldUnitCameraSize = false;
  bool secondaryUpdate = false;  // once more 0.25 s (game time) after the first frame
  AspectRatioConfiguration phoneConfig;
  float currentAspectRatio = -1;  // -1 until measured

  // The last measured ratio (0 before any).
  static float Aspect() { return _aspect; }
  static void Register(IAspectRatioChanger* changer, bool lateUpdate = false);
  static void RegisterCustomCamera(IAspectRatioChanger* customCamera);
  // Removes a changer from both lists (and as the custom camera); destroyed components call it.
  static void Unregister(IAspectRatioChanger* changer);
  // The live manager, if any (the last one created); nullptr once it is destroyed.
  static AspectRatioManager* Main() { return _main; }
  // The tablet decision for the screen as it is now: the camera's ratio >= the live manager's
  // MaxRatio. False without a manager or a camera. For changers that act outside an update.
  static bool CurrentIsTablet();

  void UpdateAspectRatio();

  ~AspectRatioManager() override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Engine::Routine SecondaryUpdate();
  Engine::Camera* LiveCamera();
  static void CallAll(std::vector<IAspectRatioChanger*>& changers, bool isTablet);

  LogOnce _noCamera;
  static inline int _iterating = 0;  // > 0 while a list is being called: removals leave a hole
  static inline float _aspect = 0;
  static inline AspectRatioManager* _main = nullptr;
  static inline IAspectRatioChanger* _customCamera = nullptr;
  static inline std::vector<IAspectRatioChanger*> _aspectRatioChangers;
  static inline std::vector<IAspectRatioChanger*> _aspectRatioChangersLate;
};
