#pragma once
// Callbacks of the local services, held until a later frame and run on the main thread by
// PumpLocalServices (see LocalServices.h), as a client library hands its results back.
// Depends on: engine Time (frame count, real time).
#include <functional>

namespace Services::MainThreadQueue {

// Runs `callback` in the first pump of a frame at least `framesLater` (1 or more) frames after
// this one. `owner` names who may cancel it.
void Post(const void* owner, long long framesLater, std::function<void()> callback);
// Runs `callback` in the first pump at least one frame after this one in which
// Engine::Time::unscaledTime() has reached now + `seconds` (real time: a client library's
// latency does not follow the game's time scale). Ordered with Post by posting order.
void PostAfterSeconds(const void* owner, double seconds, std::function<void()> callback);
// Drops every callback `owner` posted that has not run, also those a running pump has taken
// and not reached yet.
void Cancel(const void* owner);
// Runs the callbacks that are due, in the order they were posted. A callback posted by one of
// them waits for a later pump.
void RunDue();

}  // namespace Services::MainThreadQueue
