#pragma once
// The scene: owner of every GameObject, and the frame loop's phases.
//
// One frame (Step):
//   1. Time advances (Time::Advance).
//   2. Start phase: Start() of every live component that has not started yet.
//   3. Update phase: Update() of every live component, objects in creation order.
// Each phase visits only the components that have work in it (see Component.h), in the
// order a walk over every object would reach them.
//   4. Routines phase: suspended routines that are due resume (RoutineScheduler).
//   5. LateUpdate phase.
//   6. End of frame: objects and components whose Destroy was asked for are destroyed
//      (OnDisable if live, then OnDestroy), children with their parents.
// Input is fed by the backend before Step; drawing happens after it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/ComponentList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RoutineScheduler.h"

namespace Engine {

class Scene {
 public:
  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  // Closes the scene: every remaining component is disabled and destroyed.
  ~Scene();

  // The scene created last that is still open (this program runs one at a time).
  static Scene* Current() { return _current; }

  // Creates an object under `parent` (nullptr = root). An object created inactive does not
  // wake its components until it is activated.
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr, bool active = true);
  // Asks for destruction at the end of the current frame (at once when no frame is running).
  void Destroy(GameObject& object);
  void Destroy(Component& component);

  // Root objects by name, or a "/"-separated path from a root ("Board/Column 0").
  GameObject* Find(const std::string& path) const;
  // The first object anywhere with this name (depth-first over roots in creation order).
  GameObject* FindAnywhere(const std::string& name) const;
  std::vector<GameObject*> rootObjects() const;
  // Every object, parents before children, in creation order.
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;

  void Step(float realDeltaSeconds);
  void SendApplicationFocus(bool hasFocus);
  // The focus state last sent; empty until the first focus change.
  std::optional<bool> lastApplicationFocus() const { return _lastApplicationFocus; }
  void SendApplicationQuit();
  // String message to the first object with this name (the native bridge's delivery path).
  bool SendMessage(const std::string& objectName, const std::string& method, const std::string& argument);

  RoutineScheduler& routines() { return _routines; }
  bool inFrame() const { return _inFrame; }
  // Components the next frame's phases will visit (waiting to start, with Update work, with
  // LateUpdate work). Until its first frame every component counts as having both kinds.
  size_t startingCount() const { return _starting.size(); }
  size_t updatingCount() const { return _updating.size(); }
  size_t lateUpdatingCount() const { return _lateUpdating.size(); }

 private:
  friend class GameObject;
  friend class Component;
  static WalkOrder OrderOf(const Component& c) { return {c._gameObject->_serial, c._serial}; }
  // Live, and neither it nor its object is on the way out.
  static bool Runs(const Component& c) { return c._live && !c._pendingDestroy && !c._gameObject->_pendingDestroy; }
  void StartPhase();
  void UpdatePhase();
  void LateUpdatePhase();
  // Drops a component about to be freed from the per-phase lists.
  void Unlist(const Component& c);
  void ForEachAwake(const std::function<void(Component&)>& call);
  void FlushDestroyed();
  // Runs an engine call (component callbacks) and destroys what it asked to destroy after it.
  void EngineCall(const std::function<void()>& call);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  // Closing: deactivates a root object (disabling its subtree) unless already done.
  void CloseRoot(GameObject& object);

  std::vector<std::unique_ptr<GameObject>> _objects;  // creation order
  std::vector<GameObject*> _pendingObjects;
  std::vector<Component*> _pendingComponents;
  ComponentList _starting;      // live, not started yet
  ComponentList _updating;      // started, Update not known to be empty
  ComponentList _lateUpdating;  // started, LateUpdate not known to be empty
  RoutineScheduler _routines;
  bool _inFrame = false;
  int _iterating = 0;  // > 0 while a phase or engine call walks the components
  unsigned long long _componentSerial = 0;  // serial of the component added last
  unsigned long long _objectSerial = 0;     // serial of the object created last
  std::optional<bool> _lastApplicationFocus;
  static inline Scene* _current = nullptr;
  Scene* _previous = nullptr;
};

}  // namespace Engine
