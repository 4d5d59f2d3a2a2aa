/*
 * Connects a component to its object and scene. Enabling records a flag and lets the object work
 * out liveness, while routines are handed to the scene's routine runner with this component as
 * owner. `_gameObject` is null during construction and is used here unchecked, so none of this may
 * be called from a constructor.
 */
#include "engine/scene/Component.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::transform() const { return _gameObject->transform(); }
Scene& Component::scene() const { return _gameObject->scene(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  // Stored before the refresh below, which would otherwise run with the old value.
  _enabled = enabled;
  scene().EngineCall([this] { _gameObject->RefreshLiveness(); });
}

bool Component::isActiveAndEnabled() const { return _live && !_destroyed; }

RoutineHandle Component::StartCoroutine(Routine routine) {
  // Awake may start routines too: the component is not live yet but about to be.
  if (_destroyed || !_enabled || !_gameObject->activeInHierarchy() || _gameObject->_pendingDestroy) {
    Log::Warning("StartCoroutine on an inactive component of '" + _gameObject->name() + "': not started");
    return {};
  }
  return scene().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  // The empty handle from a refused StartCoroutine is ignored.
  if (handle) scene().routines().Stop(handle.state());
}

void Component::StopAllCoroutines() { scene().routines().StopAll(this); }

bool Component::ReceiveMessage(const std::string&, const std::string&) { return false; }

}  // namespace Engine
