#pragma once
// The scene: owner of every GameObject, and the frame loop's phases.
//
// One frame (Step):
//   1. Time advances (Time::Advance).
//   2. Start phase: Start() of every live component that has not started yet.
//   3. Update phase: Update() of every live component, objects in creation order.
//   4. Routines phase: suspended routines that are due resume (RoutineScheduler).
//   5. LateUpdate phase.
//   6. End of frame: objects and components whose Destroy was asked for are destroyed
//      (OnDisable if live, then OnDestroy), children with their parents.
// Input is fed by the backend before Step; drawing happens after it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  void SendApplicationQuit();
  // String message to the first object with this name (the native bridge's delivery path).
  bool SendMessage(const std::string& objectName, const std::string& method, const std::string& argument);

  RoutineScheduler& routines() { return _routines; }
  bool inFrame() const { return _inFrame; }

 private:
  friend class GameObject;
  friend class Component;
  void ForEachComponent(bool (*wanted)(const Component&), const std::function<void(Component&)>& call);
  void ForEachLive(const std::function<void(Component&)>& call);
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
  RoutineScheduler _routines;
  bool _inFrame = false;
  int _iterating = 0;  // > 0 while a phase or engine call walks the components
  unsigned long long _componentSerial = 0;  // serial of the component added last
  static inline Scene* _current = nullptr;
  Scene* _previous = nullptr;
};

}  // namespace Engine
