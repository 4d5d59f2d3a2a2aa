/*
 * Works out world values on demand by walking up the parent chain. Just the local values are
 * stored, so moving a parent carries its subtree along with nothing to refresh. The world setters
 * solve for the local value through the same chain, and SetParent keeps the parent pointer and
 * both child lists in step.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/GameObject.h"

namespace Engine {
namespace {

Vector3 Rotate(Vector3 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = Rotate(Vector3::Scale(local, _localScale), _localRotationZ) + _localPosition;
  return _parent ? _parent->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root down: each level subtracts its position, turns back, then
// divides by its scale. An axis scaled to 0 cannot be inverted and gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 p = _parent ? _parent->InverseTransformPoint(world) : world;
  p = Rotate(p - _localPosition, -_localRotationZ);
  auto inv = [](float s) { return s == 0 ? 0.0f : 1.0f / s; };
  return {p.x * inv(_localScale.x), p.y * inv(_localScale.y), p.z * inv(_localScale.z)};
}

Vector3 Transform::position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }

void Transform::SetPosition(Vector3 world) {
  _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

float Transform::rotationZ() const { return _localRotationZ + (_parent ? _parent->rotationZ() : 0.0f); }

void Transform::SetRotationZ(float worldDegrees) {
  _localRotationZ = worldDegrees - (_parent ? _parent->rotationZ() : 0.0f);
}

Vector3 Transform::lossyScale() const {
  return _parent ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  assert(parent != this && (!parent || !parent->IsChildOf(*this)) && "a transform cannot be its own ancestor");
  if (parent == _parent) return;
  // Read before the parent changes, since these values are computed through it.
  Vector3 worldPos = position();
  float worldRot = rotationZ();
  Vector3 worldScale = lossyScale();
  if (_parent) {
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  _parent = parent;
  if (_parent) _parent->_children.push_back(this);
  if (worldPositionStays) {
    Vector3 ps = _parent ? _parent->lossyScale() : Vector3::One();
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    // World scale 2 under a parent of scale 4 gives local 0.5; a parent axis of 0 gives 0.
    _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    SetRotationZ(worldRot);
    SetPosition(worldPos);
  }
  _gameObject.RefreshLiveness();
}

Transform* Transform::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (Transform* child : _children) {
    if (child->_gameObject.destroyed() || child->_gameObject.name() != head) continue;
    if (slash == std::string::npos) return child;
    // If the rest of the path is absent here, the loop goes on to later siblings of the same name.
    if (Transform* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// A transform counts as its own child, because the walk starts at itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace Engine
