// The changer base and the changers that place, scale or swap one object: aligners,
// positioner, zoomer, sprite swap and transform records.
#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "zub-helpers/AspectRatio/AspectRatioComponents.h"

// Places, scales or swaps one object per component to suit the screen's shape. A component's Awake
// runs the base Awake, reads what it must remember and registers with AspectRatioManager, which
// then drives UpdateAspectRatio with the phone or tablet choice. Updates work from the live
// camera, the current aspect ratio or designer records and write straight to the transform or the
// sprite renderer. The choice of the late list is passed on at registration, so changing
// lateUpdate afterwards has no effect by itself.
AspectRatioChangerComponent::~AspectRatioChangerComponent() { AspectRatioManager::Unregister(this); }

void AspectRatioChangerComponent::RegisterWithManager(bool lateUpdate) {
  AspectRatioManager::Register(this, lateUpdate);
}

// Finding a camera resets the warning, so losing it again later is logged again.
Engine::Camera* AspectRatioChangerComponent::camera() {
  Engine::Camera* main = Engine::Camera::main();
  if (main)
    _noCamera.Reset();
  else
    _noCamera.Warn("AspectRatio: no main camera for " + gameObject().name());
  return main;
}

// The result is dropped; the call is made for its warning, so a missing camera shows up at
// creation.
void AspectRatioChangerComponent::Awake() { camera(); }

// The destructor unregisters too, and some components never register, so Unregister must accept
// one that is not listed.
void AspectRatioChangerComponent::OnDestroy() { AspectRatioManager::Unregister(this); }

void AspectRatioChangerComponent::WarnOnce(const std::string& problem) {
  _problem.Warn("AspectRatio: " + gameObject().name() + ": " + problem);
}

void AspectRatioPlace(Engine::Transform& transform, Engine::Vector2 target, bool useLocalPosition,
                      bool xOnly, bool yOnly) {
  const Engine::Vector3 current = useLocalPosition ? transform.localPosition() : transform.position();
  // xOnly keeps the current y and yOnly the current x: from (3, 4) to target (1, 2), xOnly gives
  // (1, 4, 0). With both set only z changes.
  const Engine::Vector3 placed(yOnly ? current.x : target.x, xOnly ? current.y : target.y, 0);
  if (useLocalPosition)
    transform.SetLocalPosition(placed);
  else
    transform.SetPosition(placed);
}

void AspectRatioAligner::Awake() {
  AspectRatioChangerComponent::Awake();
  RegisterWithManager(lateUpdate);
  // Places the object now, without waiting for the manager's next update.
  UpdateAspectRatio(AspectRatioManager::CurrentIsTablet());
}

Engine::Vector2 AspectRatioAligner::ViewportTarget(const ScreenAlignment& chosen) const {
  return chosen.viewportPosition;
}

void AspectRatioAligner::UpdateAspectRatio(bool isTablet) {
  Engine::Camera* cam = camera();
  if (!cam) return;
  // Without useCustomTabletSettings a tablet uses the phone's record.
  const ScreenAlignment& a = isTablet && useCustomTabletSettings ? customTabletAlignment : alignment;
  const Engine::Vector2 target = Engine::Vector2(cam->ViewportToWorldPoint(ViewportTarget(a))) + a.worldPositionOffset;
  AspectRatioPlace(transform(), target, useLocalPosition, xOnly, yOnly);
}

void AspectRatioSafeAreaAligner::Awake() {
  AspectRatioChangerComponent::Awake();  // not the aligner's: no placing at creation
  if (registerOnAwake) Register();
}

void AspectRatioSafeAreaAligner::Register() { RegisterWithManager(lateUpdate); }

Engine::Vector2 AspectRatioSafeAreaAligner::ViewportTarget(const ScreenAlignment& chosen) const {
  const Engine::Rect safe = Engine::Screen::safeArea();
  const float height = float(Engine::Screen::height());  // never below 1
  // Pixels become viewport fractions by dividing by the full screen height. With height 2000, a
  // safe area from 100 to 1800 and viewport y 0.5, y = 0.05 + 0.5 x 0.85 = 0.475; a banner of 100
  // pixels then adds 0.05.
  float y = safe.yMin() / height + chosen.viewportPosition.y * (safe.yMax() - safe.yMin()) / height;
  if (addBannerHeight && bannerHeightPixels) {
    const float banner = bannerHeightPixels();
    if (banner > 0 && std::isfinite(banner)) y += banner / height;  // garbage counts as no banner
  }
  // The record's viewport x is ignored; only worldPositionOffset.x moves the object off the left
  // edge.
  return {0, y};
}

void AspectRatioPositioner::Awake() {
  AspectRatioChangerComponent::Awake();
  // Read in the space useLocalPosition selects now; switching the flag later would write these
  // values into the other space.
  const Engine::Vector3 p = useLocalPosition ? transform().localPosition() : transform().position();
  _baseX = p.x;
  _baseY = p.y;
  RegisterWithManager(lateUpdate);
}

void AspectRatioPositioner::UpdateAspectRatio(bool) {
  const float ratio = AspectRatioManager::Aspect();
  const float x = useX ? Engine::Mathf::Clamp(xCurve.Evaluate(ratio), clampX.x, clampX.y) : _baseX;
  // An unused axis is written back on each update, so a move made by other code in between is
  // undone.
  const float y = useY ? Engine::Mathf::Clamp(yCurve.Evaluate(ratio), clampY.x, clampY.y) : _baseY;
  if (useLocalPosition)
    transform().SetLocalPosition({x, y, 0});
  else
    transform().SetPosition({x, y, 0});
}

void AspectRatioZoomer::Awake() {
  AspectRatioChangerComponent::Awake();
  RegisterWithManager(lateUpdate);
}

void AspectRatioZoomer::UpdateAspectRatio(bool) {
  // A curve value of 1.5 with maxScale 1.2 gives 1.2, so a baseScale of (2, 2, 1) becomes (2.4,
  // 2.4, 1.2).
  const float s = Engine::Mathf::Clamp(scaleCurve.Evaluate(AspectRatioManager::Aspect()), minScale, maxScale);
  transform().SetLocalScale(baseScale * s);
}

void AspectRatioSpriteRenderer::Awake() {
  AspectRatioChangerComponent::Awake();
  // A renderer set beforehand wins; otherwise the object is searched this once and not again on
  // updates.
  if (!sr) sr = gameObject().GetComponent<Engine::SpriteRenderer>();
  RegisterWithManager(false);
}

void AspectRatioSpriteRenderer::UpdateAspectRatio(bool isTablet) {
  if (!sr) {
    WarnOnce("no sprite renderer to swap");
    return;
  }
  sr->sprite = isTablet ? tabletSprite : phoneSprite;
}

void AspectRatioTransform::Awake() {
  AspectRatioChangerComponent::Awake();
  RegisterWithManager(lateUpdate);
}

void AspectRatioTransform::UpdateAspectRatio(bool isTablet) {
  // Each record carries its own LocalValues, so phone and tablet may use different spaces. Scale
  // is local in either case, and Position keeps its z, unlike in AspectRatioPlace.
  const CustomTransform& t = isTablet ? tabletTransform : phoneTransform;
  Engine::Transform& tr = transform();
  if (updatePosition) {
    if (t.LocalValues)
      tr.SetLocalPosition(t.Position);
    else
      tr.SetPosition(t.Position);
  }
  if (updateRotation) {
    if (t.LocalValues)
      tr.SetLocalRotationZ(t.Rotation.z);
    else
      tr.SetRotationZ(t.Rotation.z);
  }
  if (updateScale) tr.SetLocalScale(t.Scale);
}
