#pragma once
// A named scene object: a transform, an active flag and a list of components.
// Created and destroyed only through its Scene (Scene::CreateGameObject, Scene::Destroy).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Engine {

class Scene;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene& scene() const { return _scene; }

  bool activeSelf() const { return _activeSelf; }
  // Active itself and every ancestor is active.
  bool activeInHierarchy() const;
  // Activating wakes and enables components of this object and its active descendants;
  // deactivating disables them (stopping their routines). See Component.h for the order.
  void SetActive(bool active);
  // True once Destroy was asked for (the object goes at the end of the frame).
  bool destroyed() const { return _destroyed || _pendingDestroy; }

  // Adds a component and, when the object is active in the hierarchy, wakes and enables it
  // at once (before AddComponent returns).
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  // First component of type T (or derived from it) on this object; nullptr when none.
  template <typename T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
    return nullptr;
  }
  // Depth-first: this object, then its children in order. Inactive objects are skipped
  // unless includeInactive.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : _transform.children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Delivers a string message to every live component; true when one handled it.
  bool SendMessage(const std::string& method, const std::string& argument);

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
    for (Transform* child : _transform.children())
      child->gameObject().CollectInChildren(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> component);
  // Brings every component of this subtree in line with activeInHierarchy().
  void RefreshLiveness();

  Scene& _scene;
  std::string _name;
  Transform _transform;
  bool _activeSelf = true;
  bool _destroyed = false;
  bool _pendingDestroy = false;
  unsigned long long _serial = 0;  // creation order, scene-wide
  std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace Engine
