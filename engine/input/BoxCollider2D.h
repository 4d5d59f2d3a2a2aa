#pragma once
// A 2D hit-test box on a scene object, and point queries over a scene's boxes.
// The box is `size` wide and high, centred on `offset`, both in the object's local units; the
// object's world position, z-rotation and scale (and its parents') apply. Points on the edges
// count as inside. Only live colliders (enabled, on an object active in the hierarchy) hit.
// Depends on: Component, Transform, Math.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class BoxCollider2D : public Component {
 public:
  BoxCollider2D();
  ~BoxCollider2D() override;

  Vector2 size = Vector2::One();
  Vector2 offset;

  // True when the world point lies in the box (edges included). Ignores whether the collider
  // is live; a box with a zero-scale axis contains only points on its degenerate line.
  bool OverlapPoint(Vector2 world) const;
  // The four world corners, counter-clockwise from the local bottom-left.
  void GetWorldCorners(Vector2 out[4]) const;
  // Order of creation; later colliders are on top.
  std::uint64_t creationIndex() const { return _creationIndex; }

 protected:
  // Subclasses overriding these must call them: they enter and leave the query registry.
  void Awake() override;
  void OnDestroy() override;

 private:
  std::uint64_t _creationIndex;
};

class Scene;

class Physics2D {
 public:
  // The topmost (last created) live collider of `scene` containing the point; nullptr if none.
  static BoxCollider2D* OverlapPoint(const Scene& scene, Vector2 world);
  // Every live collider of `scene` containing the point, topmost first, at most maxResults.
  static std::vector<BoxCollider2D*> OverlapPointAll(const Scene& scene, Vector2 world,
                                                     int maxResults = 1 << 30);
};

}  // namespace Engine
