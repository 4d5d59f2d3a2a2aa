/*
 * Keeps the awake and live state of components in step with the active hierarchy. SetActive and
 * Attach change the object first, then run RefreshLiveness inside Scene::EngineCall, which holds
 * destruction back until the callbacks return. RefreshLiveness settles this object's components in
 * order, then recurses into its children.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/Scene.h"

namespace Engine {

GameObject::GameObject(Scene& scene, std::string name) : _scene(scene), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &_transform; t; t = t->parent())
    if (!t->gameObject()._activeSelf) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  _scene.EngineCall([this] { RefreshLiveness(); });
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->_gameObject = this;
  component->_serial = ++_scene._componentSerial;
  _components.push_back(std::move(component));
  _scene.EngineCall([this] { RefreshLiveness(); });
}

void GameObject::RefreshLiveness() {
  bool active = activeInHierarchy() && !_destroyed;
  // By index: Awake and OnEnable may add components to this object.
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    if (c->_destroyed) continue;
    if (active && !c->_awoken) {
      c->_awoken = true;
      c->Awake();
    }
    // Worked out again rather than taken from `active`: Awake, or an earlier component's callback,
    // may have deactivated the object.
    bool live = activeInHierarchy() && !_destroyed && c->_enabled && c->_awoken && !c->_destroyed;
    if (live && !c->_live) {
      // Set before the callback, so a nested RefreshLiveness does not call OnEnable a second time.
      c->_live = true;
      if (!c->_started) _scene._starting.Insert(c, Scene::OrderOf(*c));
      c->OnEnable();
    } else if (!live && c->_live) {
      c->_live = false;
      c->StopAllCoroutines();
      c->OnDisable();
    }
  }
  // A copy, since callbacks in a child may change the list of children during the loop.
  std::vector<Transform*> children = _transform.children();
  for (Transform* child : children) child->gameObject().RefreshLiveness();
}

bool GameObject::SendMessage(const std::string& method, const std::string& argument) {
  bool handled = false;
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i].get();
    if (c->isActiveAndEnabled() && c->ReceiveMessage(method, argument)) handled = true;
  }
  return handled;
}

}  // namespace Engine
