#pragma once
// The changers the AspectRatioManager drives, each configured by designer fields and
// registered when created (see each one). Several place objects relative to the screen's safe
// area; the safe-area aligner can also keep clear of the banner (bannerHeightPixels).
//
// Fields read when created (lateUpdate, registerOnAwake, defaultX/defaultY, the positioner's
// remembered position, Settings) must be set before the component wakes: add it to an
// inactive object, set its fields, then activate the object.
// Input that would divide by zero (a zero size, span or screen) keeps the last good result
// and logs once; so does a missing camera or a missing node.
// Depends on: AspectRatioManager, engine Component, Camera, Screen, SpriteRenderer, Transform.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "zub-helpers/AspectRatio/AspectRatioManager.h"
#include "zub-helpers/AspectRatio/LogOnce.h"

namespace Engine {
class Camera;
class Sprite;
class SpriteRenderer;
class Transform;
}  // namespace Engine

struct ScreenAlignment {
  Engine::Vector2 viewportPosition;
  Engine::Vector2 worldPositionOffset;
};

// Base of the changers: uses the live main camera, registers (per its fields), and leaves the
// manager's lists when destroyed.
class AspectRatioChangerComponent : public Engine::Component, public IAspectRatioChanger {
 public:
  ~AspectRatioChangerComponent() override;

 protected:
  void RegisterWithManager(bool lateUpdate);
  // The live main camera (looked up each time, so a destroyed camera is never used); nullptr,
  // logged once, when there is none.
  Engine::Camera* camera();
  void Awake() override;  // looks for the camera
  void OnDestroy() override;
  // Logs `problem` once until Recovered() is called (a bad value seen every frame).
  void WarnOnce(const std::string& problem);
  void Recovered() { _problem.Reset(); }

 private:
  LogOnce _noCamera;
  LogOnce _problem;
};

// Puts its object at a viewport point plus a world offset (x only, y only, or both).
class AspectRatioAligner : public AspectRatioChangerComponent {
 public:
  bool useLocalPosition = true;
  bool lateUpdate = false;
  bool xOnly = false, yOnly = false;
  ScreenAlignment alignment;
  bool useCustomTabletSettings = false;
  ScreenAlignment customTabletAlignment;
  void UpdateAspectRatio(bool isTablet) override;

 protected:
  void Awake() override;  // registers and aligns at once
  // The viewport point the object goes to (before the world offset) for the chosen record.
  virtual Engine::Vector2 ViewportTarget(const ScreenAlignment& chosen) const;
};

// Moves `transform` to `target` (local or world), keeping the x or the y when asked; z = 0.
void AspectRatioPlace(Engine::Transform& transform, Engine::Vector2 target, bool useLocalPosition,
                      bool xOnly, bool yOnly);

// The same relative to the safe area: viewport y = its bottom + viewportPosition.y x its
// height (+ the banner's height with addBannerHeight), x from the screen's left edge. Placed
// by updates only, not when created.
class AspectRatioSafeAreaAligner : public AspectRatioAligner {
 public:
  bool registerOnAwake = true;
  bool addBannerHeight = false;
  // The banner's height in screen pixels; the app points it at the ad helper's banner height
  // times the display density. Unset: 0.
  static inline std::function<float()> bannerHeightPixels;
  // Registers now (for a component built with registerOnAwake off).
  void Register();

 protected:
  void Awake() override;
  Engine::Vector2 ViewportTarget(const ScreenAlignment& chosen) const override;
};

// x and y from curves over the ratio, clamped; an axis not used keeps the remembered value.
class AspectRatioPositioner : public AspectRatioChangerComponent {
 public:
  bool useLocalPosition = true;
  bool lateUpdate = false;
  bool useX = false;
  Engine::AnimationCurve xCurve;
  Engine::Vector2 clampX{-999, 999};
  bool useY = false;
  Engine::AnimationCurve yCurve;
  Engine::Vector2 clampY{-999, 999};
  void UpdateAspectRatio(bool isTablet) override;

 protected:
  void Awake() override;  // remembers x and y, registers

 private:
  float _baseX = 0, _baseY = 0;
};

// Local scale = baseScale x clamp(scaleCurve(ratio), minScale, maxScale).
class AspectRatioZoomer : public AspectRatioChangerComponent {
 public:
  bool lateUpdate = false;
  float minScale = 0;
  Engine::AnimationCurve scaleCurve;
  float maxScale = 999;
  Engine::Vector3 baseScale{1, 1, 1};
  void UpdateAspectRatio(bool isTablet) override;

 protected:
  void Awake() override;
};

// The tablet or the phone picture.
class AspectRatioSpriteRenderer : public AspectRatioChangerComponent {
 public:
  Engine::SpriteRenderer* sr = nullptr;
  // Not owned: the renderer keeps a plain pointer, so the sprites live elsewhere (the
  // generated assets) for as long as the renderer draws.
  const Engine::Sprite* phoneSprite = nullptr;
  const Engine::Sprite* tabletSprite = nullptr;
  void UpdateAspectRatio(bool isTablet) override;

 protected:
  void Awake() override;
};

struct CustomTransform {
  bool LocalValues = true;
  Engine::Vector3 Position;
  Engine::Vector3 Rotation;  // Euler angles in degrees; the flat engine applies z
  Engine::Vector3 Scale{1, 1, 1};
};

// Position, rotation and scale from the phone or the tablet record.
class AspectRatioTransform : public AspectRatioChangerComponent {
 public:
  bool lateUpdate = false;
  bool updatePosition = false, updateRotation = false, updateScale = false;
  CustomTransform phoneTransform;
  CustomTransform tabletTransform;
  void UpdateAspectRatio(bool isTablet) override;

 protected:
  void Awake() override;
};

// Scales its object (world size defaultX x defaultY at scale 1) to maxXViewport of the
// screen's width, never above maxYViewport of its height, within [minScale, maxScale].
class AspectRatioBoardFitter : public AspectRatioChangerComponent {
 public:
  bool registerOnAwake = true;
  bool lateUpdate = false;
  float defaultX = 1, defaultY = 1;
  float maxXViewport = 1, maxYViewport = 1;
  bool allowExpansion = false;
  float minScale = 0, maxScale = 999;
  // Both update at once.
  void SetWorldUnits(float width, float height);
  void SetMaxYViewport(float y);
  void UpdateAspectRatio(bool isTablet) override;

 protected:
  void Awake() override;

 private:
  float _widthU = 1, _heightU = 1;
};

// Scales and places `resizedComponent` so that the span between topRelative and
// bottomRelative (its local points) covers the span between topOutside and bottomOutside
// (world), no wider than the screen over localXSize. Late list.
class AspectRatioRelativeFitter : public AspectRatioChangerComponent {
 public:
  Engine::Transform* topOutside = nullptr;
  Engine::Transform* bottomOutside = nullptr;
  Engine::Transform* topRelative = nullptr;
  Engine::Transform* bottomRelative = nullptr;
  Engine::Transform* resizedComponent = nullptr;
  float localXSize = 1;
  void UpdateAspectRatio(bool isTablet) override;

 protected:
  void Awake() override;

 private:
  bool Measure(float& scale, float& y);
};

class AspectRatioUIComponent;

// One entry of a UI creator's hierarchy; the component that uses it registers itself here.
struct AspectRatioUIComponentSettings {
  int priority = 0;
  float minViewportY = 0, maxViewportY = 1;  // for designers
  float topPadding = 0, bottomPadding = 0;   // for designers
  AspectRatioUIComponent* RegisteredComponent = nullptr;
  float CurrentViewportSize() const;
};

// Base of the components a UI creator stacks along the screen height. The creator hands its
// live camera to MainCam before each update.
class AspectRatioUIComponent : public Engine::Component {
 public:
  std::shared_ptr<AspectRatioUIComponentSettings> Settings;
  Engine::Camera* MainCam = nullptr;
  float ViewportYSize() const { return _viewportYSize; }
  // Takes its size from `availableViewportYSize` and says how much it used; an override also
  // records it in _viewportYSize.
  virtual void UpdateSize(float availableViewportYSize, float& viewportYSize) = 0;
  // Moves the object's world y to the world y of `viewportY`, keeping x and z.
  virtual void SetComponentViewportPosition(float viewportY);
  ~AspectRatioUIComponent() override;

 protected:
  void Awake() override;  // finds the camera, registers with Settings
  void OnDestroy() override;
  float _viewportYSize = 0;
};

// Spans the screen width less xPadding (a viewport fraction) and takes the height that
// follows, never more than what is left (it shrinks to fit).
class ARUIComp_XFlusher : public AspectRatioUIComponent {
 public:
  float xPadding = 0;
  Engine::Vector2 baseWorldUnitScale{1, 1};  // world size at scale 1
  void UpdateSize(float availableViewportYSize, float& viewportYSize) override;

 private:
  LogOnce _noWidth;
};

// Stacks its hierarchy along the screen height: sizes by descending priority from what is
// left, then positions from the bottom of the safe area up, or from its top down. Late list.
class AspectRatioUICreator : public AspectRatioChangerComponent {
 public:
  std::vector<std::shared_ptr<AspectRatioUIComponentSettings>> hierarchy;
  bool factorSafeArea = false;
  bool setPositionsFromBottom = false;
  void UpdateAspectRatio(bool isTablet) override;

 protected:
  void Awake() override;

 private:
  std::vector<size_t> _bySize;  // the hierarchy's indices by descending priority, kept between updates
};

// Length conversions through a camera: a length along one axis mapped with its origin, the
// difference taken along that axis.
namespace AspectRatioExtensionMethods {
float WorldSizeXToViewportSizeX(const Engine::Camera& camera, float size);
float WorldSizeYToViewportSizeY(const Engine::Camera& camera, float size);
float ViewportSizeXToWorldSizeX(const Engine::Camera& camera, float size);
float ViewportSizeYToWorldSizeY(const Engine::Camera& camera, float size);
float ScreenSizeYToViewportSizeY(const Engine::Camera& camera, float size);
float ScreenSizeYToWorldSizeY(const Engine::Camera& camera, float size);
float ViewportSizeYToScreenSizeY(const Engine::Camera& camera, float size);
}  // namespace AspectRatioExtensionMethods
