#include "engine/input/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {
std::uint64_t nextCreationIndex = 0;

// Awake colliders sorted by creation index, so queries need not walk the scene.
std::vector<BoxCollider2D*>& Registry() {
  static std::vector<BoxCollider2D*> colliders;
  return colliders;
}
void Unregister(BoxCollider2D* c) {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), c), r.end());
}
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

BoxCollider2D::BoxCollider2D() : _creationIndex(nextCreationIndex++) {}

BoxCollider2D::~BoxCollider2D() { Unregister(this); }

void BoxCollider2D::Awake() {
  auto& r = Registry();
  auto at = std::upper_bound(r.begin(), r.end(), this, [](const BoxCollider2D* a, const BoxCollider2D* b) {
    return a->_creationIndex < b->_creationIndex;
  });
  r.insert(at, this);
}

void BoxCollider2D::OnDestroy() { Unregister(this); }

void BoxCollider2D::GetWorldCorners(Vector2 out[4]) const {
  const Vector2 h = size * 0.5f;
  const Vector2 local[4] = {offset + Vector2(-h.x, -h.y), offset + Vector2(h.x, -h.y),
                            offset + Vector2(h.x, h.y), offset + Vector2(-h.x, h.y)};
  for (int i = 0; i < 4; ++i) out[i] = transform().TransformPoint(Vector3(local[i]));
}

bool BoxCollider2D::OverlapPoint(Vector2 world) const {
  // Parents with non-uniform scale and rotation can shear the box, so solve for the point's
  // coordinates along the box's two world edges instead of assuming a rotated rectangle.
  Vector2 c[4];
  GetWorldCorners(c);
  const Vector2 ex = c[1] - c[0], ey = c[3] - c[0], d = world - c[0];
  const float det = Cross(ex, ey);
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
  const float a = Cross(d, ey) / det;
  const float b = Cross(ex, d) / det;
  // Relative slack so points computed on an edge (rotations round) still count as inside.
  constexpr float kSlack = 1e-5f;
  return a >= -kSlack && a <= 1 + kSlack && b >= -kSlack && b <= 1 + kSlack;
}

BoxCollider2D* Physics2D::OverlapPoint(const Scene& scene, Vector2 world) {
  auto hits = OverlapPointAll(scene, world, 1);
  return hits.empty() ? nullptr : hits.front();
}

std::vector<BoxCollider2D*> Physics2D::OverlapPointAll(const Scene& scene, Vector2 world, int maxResults) {
  std::vector<BoxCollider2D*> hits;
  const auto& r = Registry();
  for (auto it = r.rbegin(); it != r.rend() && int(hits.size()) < maxResults; ++it) {
    BoxCollider2D* c = *it;
    if (&c->scene() != &scene || !c->isActiveAndEnabled()) continue;
    if (c->OverlapPoint(world)) hits.push_back(c);
  }
  return hits;
}

}  // namespace Engine
