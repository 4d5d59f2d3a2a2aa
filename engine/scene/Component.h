#pragma once
// Base class of every scene component, and the engine calls it receives.
//
// Call order (tested in tests/engine/scene/LifecycleTest.cpp):
//  - Awake: once, when the component is added to an object that is active in the hierarchy,
//    or else when its object first becomes active in the hierarchy. Objects created inactive
//    do not wake.
//  - OnEnable: right after Awake, and each time the component (enabled) and its object
//    (active in hierarchy) become live again.
//  - Start: once, before the component's first Update, in the Start phase of the next frame
//    that runs while it is live (a component added during a frame starts in the next one).
//  - Update: every frame while live, in the order components were added, objects in
//    creation order.
//  - LateUpdate: every frame while live, after routines have resumed.
//    A component that does not override Update or LateUpdate costs nothing in that phase
//    after its first frame: the base versions tell the scene there is nothing to call. They
//    are private so that no override can call them.
//  - OnApplicationFocus(bool): to every awake component when the app gains or loses focus.
//  - OnApplicationQuit: to every awake component when the app quits (after focus lost).
//  - OnDisable: when a live component stops being live (disabled, object deactivated,
//    or destroyed while live). Its routines are stopped at the same time.
//  - OnDestroy: once, when a component that woke is destroyed (at the end of the frame in
//    which Destroy was asked for, or when the scene closes).
// A component or object whose Destroy was asked for gets no further Update or LateUpdate
// and its routines no longer resume; OnDisable and OnDestroy follow at the end of the frame
// (at once when Destroy is called outside any frame or engine call).
// Components added while a phase iterates join the following phases, not the current one.
#include <string>
#include <type_traits>

#include "engine/scene/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class Scene;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, awake, not destroyed, and the object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Starts a routine owned by this component. It runs at once up to its first wait, then
  // resumes in the Routines phase of later frames (see Routine.h). It is stopped when this
  // component stops being live or is destroyed. Starting on a component that is not live
  // logs and returns an empty handle, as the routine could never run.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Called by string messages addressed to this component's object (native bridge).
  // Returns true when `method` was handled.
  virtual bool ReceiveMessage(const std::string& method, const std::string& argument);

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  virtual void Update() { _noUpdate = true; }
  virtual void LateUpdate() { _noLateUpdate = true; }

  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _live = false;  // OnEnable ran and OnDisable has not since
  bool _started = false;
  bool _destroyed = false;
  bool _pendingDestroy = false;
  bool _noUpdate = false;      // the base Update ran: nothing to do each frame
  bool _noLateUpdate = false;  // likewise for LateUpdate
  unsigned long long _serial = 0;  // order of adding, scene-wide (the Start phase's cut-off)
};

}  // namespace Engine
