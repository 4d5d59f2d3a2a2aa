#pragma once
// The orthographic camera that draws the scene. It looks from its transform's position along
// +z; its rotation is ignored (the game is flat). The visible world area is
// 2 * orthographicSize high and that times aspect() wide, centred on the camera's x and y.
//
// Coordinate spaces (all with y up):
//  - world: scene units;
//  - viewport: (0, 0) bottom-left to (1, 1) top-right of the screen;
//  - screen: pixels, (0, 0) at the bottom-left, Screen::width() x Screen::height().
// The z of a screen or viewport point is the distance in front of the camera: converting to
// the world gives world z = camera z + point z, and back.
// Depends on: Component, Transform, Screen, Math.
#include "engine/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class Camera : public Component {
 public:
  // The live camera enabled most recently; nullptr when there is none.
  static Camera* main();

  float orthographicSize = 5;  // half the visible height, world units
  Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1);

  // Screen width / height.
  float aspect() const;
  float pixelWidth() const;
  float pixelHeight() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

  ~Camera() override;

 protected:
  // Subclasses overriding these must call them: they keep main() up to date.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
