#pragma once
// Position, z-rotation and scale of a scene object relative to its parent.
// Depends on: Math.h. Owned by its GameObject; never created on its own.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : _gameObject(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return _gameObject; }

  Vector3 localPosition() const { return _localPosition; }
  void SetLocalPosition(Vector3 p) { _localPosition = p; }
  float localRotationZ() const { return _localRotationZ; }  // degrees, counter-clockwise
  void SetLocalRotationZ(float degrees) { _localRotationZ = degrees; }
  Vector3 localScale() const { return _localScale; }
  void SetLocalScale(Vector3 s) { _localScale = s; }

  // World space. Setters keep the parent chain as it is and solve for the local value.
  Vector3 position() const;
  void SetPosition(Vector3 world);
  float rotationZ() const;
  void SetRotationZ(float worldDegrees);
  Vector3 lossyScale() const;

  // Local point -> world point, and back. Rotation and scale of every ancestor apply.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  Transform* parent() const { return _parent; }
  // Re-parents under `parent` (nullptr = scene root). With worldPositionStays the world
  // position, rotation and scale are kept; otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = false);
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const { return _children.at(index); }
  const std::vector<Transform*>& children() const { return _children; }
  // Finds a descendant by a "/"-separated path of names ("Column 3/Grid Block [3,0]");
  // the first name is looked up among direct children. nullptr when absent.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform& ancestor) const;

 private:
  GameObject& _gameObject;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  Vector3 _localPosition;
  float _localRotationZ = 0;
  Vector3 _localScale = Vector3::One();
};

}  // namespace Engine
