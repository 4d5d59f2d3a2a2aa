#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/Time.h"

namespace Engine {
namespace {

// Marks a phase (or engine call) as iterating, so destruction waits until it is over.
class IterationGuard {
 public:
  explicit IterationGuard(int& depth) : _depth(depth) { ++_depth; }
  ~IterationGuard() { --_depth; }
  IterationGuard(const IterationGuard&) = delete;
  IterationGuard& operator=(const IterationGuard&) = delete;

 private:
  int& _depth;
};

template <typename Visit>
void ForSubtree(GameObject& root, Visit visit) {
  std::vector<Transform*> stack{&root.transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    visit(t->gameObject());
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace

Scene::Scene() : _previous(_current) { _current = this; }

Scene::~Scene() {
  // From here on Destroy only marks: the sweep below takes everything. By index throughout,
  // as teardown calls may create objects and components.
  ++_iterating;
  // Routines go first: their frames may refer to the components below.
  for (size_t i = 0; i < _objects.size(); ++i)
    for (size_t j = 0; j < _objects[i]->_components.size(); ++j) _routines.StopAll(_objects[i]->_components[j].get());
  for (size_t i = 0; i < _objects.size(); ++i) CloseRoot(*_objects[i]);
  for (size_t i = 0; i < _objects.size(); ++i) {
    GameObject& object = *_objects[i];
    CloseRoot(object);  // objects made by teardown calls woke after the pass above
    for (size_t j = 0; j < object._components.size(); ++j) {
      Component* c = object._components[j].get();
      if (c->_awoken && !c->_destroyed) {
        c->_destroyed = true;
        c->OnDestroy();
      }
    }
  }
  if (_current == this) _current = _previous;
}

void Scene::CloseRoot(GameObject& object) {
  if (object.transform().parent() || !object._activeSelf) return;
  object._activeSelf = false;
  object.RefreshLiveness();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent, bool active) {
  _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *_objects.back();
  object._serial = ++_objectSerial;
  object._activeSelf = active;
  if (parent) object.transform().SetParent(parent, false);
  return object;
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyed()) return;
  // The whole subtree stops updating now, so the per-frame walk needs no ancestor checks.
  ForSubtree(object, [](GameObject& o) { o._pendingDestroy = true; });
  _pendingObjects.push_back(&object);
  if (_iterating == 0) FlushDestroyed();
}

void Scene::Destroy(Component& component) {
  if (component._destroyed || component._pendingDestroy) return;
  component._pendingDestroy = true;
  _pendingComponents.push_back(&component);
  if (_iterating == 0) FlushDestroyed();
}

void Scene::DestroyComponentNow(Component& c) {
  GameObject& owner = c.gameObject();
  _routines.StopAll(&c);
  if (c._live) {
    c._live = false;
    c.OnDisable();
  }
  bool woke = c._awoken;
  c._destroyed = true;
  if (woke) c.OnDestroy();
  Unlist(c);
  auto& list = owner._components;
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; }), list.end());
}

void Scene::DestroyNow(GameObject& object) {
  IterationGuard guard(_iterating);  // OnDestroy of one may ask to destroy another
  std::vector<GameObject*> subtree;
  ForSubtree(object, [&](GameObject& o) { subtree.push_back(&o); });
  for (GameObject* o : subtree) {
    o->_pendingDestroy = true;
    for (auto& c : o->_components) _routines.StopAll(c.get());
  }
  // Components of the subtree that were asked for on their own go with it.
  std::erase_if(_pendingComponents, [&](Component* c) {
    return std::find(subtree.begin(), subtree.end(), c->_gameObject) != subtree.end();
  });
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->_components.size(); ++i) {
      Component* c = o->_components[i].get();
      if (c->_live) {
        c->_live = false;
        c->OnDisable();
      }
    }
  }
  for (GameObject* o : subtree) {
    o->_destroyed = true;
    for (size_t i = 0; i < o->_components.size(); ++i) {
      Component* c = o->_components[i].get();
      if (c->_awoken && !c->_destroyed) {
        c->_destroyed = true;
        c->OnDestroy();
      }
    }
  }
  // Here rather than above: the calls above may have added components to these objects.
  for (GameObject* o : subtree)
    for (auto& c : o->_components) Unlist(*c);
  object.transform().SetParent(nullptr);
  _objects.erase(std::remove_if(_objects.begin(), _objects.end(),
                                [&](auto& p) {
                                  return std::find(subtree.begin(), subtree.end(), p.get()) != subtree.end();
                                }),
                 _objects.end());
}

void Scene::FlushDestroyed() {
  // Destroys asked for by OnDisable and OnDestroy below join the queue rather than running
  // inside the teardown that asked (which may be of the very object they end).
  IterationGuard guard(_iterating);
  while (!_pendingComponents.empty() || !_pendingObjects.empty()) {
    auto components = std::move(_pendingComponents);
    _pendingComponents.clear();
    for (Component* c : components) {
      // Skip components whose object is going too; the object takes them along.
      if (!c->gameObject()._pendingDestroy) DestroyComponentNow(*c);
    }
    auto objects = std::move(_pendingObjects);
    _pendingObjects.clear();
    for (GameObject* o : objects) {
      bool alive = std::any_of(_objects.begin(), _objects.end(), [&](auto& p) { return p.get() == o; });
      if (alive && !o->_destroyed) DestroyNow(*o);
    }
  }
}

GameObject* Scene::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (auto& object : _objects) {
    if (object->transform().parent() || object->destroyed() || object->name() != head) continue;
    if (slash == std::string::npos) return object.get();
    if (Transform* t = object->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

GameObject* Scene::FindAnywhere(const std::string& name) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!found && !o.destroyed() && o.name() == name) found = &o;
  });
  return found;
}

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> roots;
  for (auto& object : _objects)
    if (!object->transform().parent() && !object->destroyed()) roots.push_back(object.get());
  return roots;
}

void Scene::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  std::vector<Transform*> stack;
  for (auto it = _objects.rbegin(); it != _objects.rend(); ++it)
    if (!(*it)->transform().parent()) stack.push_back(&(*it)->transform());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    visit(t->gameObject());
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
}

void Scene::Unlist(const Component& c) {
  const WalkOrder at = OrderOf(c);
  _starting.Remove(at);
  _updating.Remove(at);
  _lateUpdating.Remove(at);
}

void Scene::ForEachAwake(const std::function<void(Component&)>& call) {
  IterationGuard guard(_iterating);
  // By index over counts taken now: calls may add objects and components, which join later.
  size_t objectCount = _objects.size();
  for (size_t i = 0; i < objectCount; ++i) {
    GameObject* object = _objects[i].get();
    size_t componentCount = object->_components.size();
    for (size_t j = 0; j < componentCount && j < object->_components.size(); ++j) {
      Component* c = object->_components[j].get();
      if (!c->_pendingDestroy && !object->_pendingDestroy && c->_awoken && !c->_destroyed) call(*c);
    }
  }
}

void Scene::StartPhase() {
  // Components added from here on, by any phase of this frame, start in the next frame.
  const unsigned long long cutOff = _componentSerial;
  _starting.Walk([this, cutOff](Component& c) {
    if (c._serial > cutOff) return true;
    // One that is not live now is queued again when it next becomes live.
    if (!Runs(c)) return false;
    c._started = true;
    const WalkOrder at = OrderOf(c);
    _updating.Insert(&c, at);
    _lateUpdating.Insert(&c, at);
    c.Start();
    return false;
  });
}

void Scene::UpdatePhase() {
  _updating.Walk([](Component& c) {
    if (Runs(c)) c.Update();
    return !c._noUpdate;
  });
}

void Scene::LateUpdatePhase() {
  _lateUpdating.Walk([](Component& c) {
    if (Runs(c)) c.LateUpdate();
    return !c._noLateUpdate;
  });
}

void Scene::EngineCall(const std::function<void()>& call) {
  {
    IterationGuard guard(_iterating);
    call();
  }
  if (_iterating == 0) FlushDestroyed();
}

void Scene::Step(float realDeltaSeconds) {
  RoutineScheduler* previousScheduler = RoutineScheduler::Current();
  RoutineScheduler::SetCurrent(&_routines);
  _inFrame = true;
  Time::Advance(realDeltaSeconds);
  {
    IterationGuard guard(_iterating);
    StartPhase();
    UpdatePhase();
    _routines.ResumeDue();
    LateUpdatePhase();
  }
  FlushDestroyed();
  _inFrame = false;
  RoutineScheduler::SetCurrent(previousScheduler);
}

void Scene::SendApplicationFocus(bool hasFocus) {
  _lastApplicationFocus = hasFocus;
  EngineCall([&] { ForEachAwake([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); }); });
}

void Scene::SendApplicationQuit() {
  EngineCall([&] { ForEachAwake([](Component& c) { c.OnApplicationQuit(); }); });
}

bool Scene::SendMessage(const std::string& objectName, const std::string& method, const std::string& argument) {
  GameObject* target = FindAnywhere(objectName);
  if (!target) {
    Log::Warning("message '" + method + "' for missing object '" + objectName + "' dropped");
    return false;
  }
  bool handled = false;
  EngineCall([&] { handled = target->SendMessage(method, argument); });
  return handled;
}

}  // namespace Engine
