#pragma once
// Frame time, like the engines designers use. Advanced once per frame by the Scene.
// All values are in seconds. Scaled values follow timeScale; unscaled ("real") ones do not.

namespace Engine {

class Time {
 public:
  static float deltaTime() { return _deltaTime; }
  static float unscaledDeltaTime() { return _unscaledDeltaTime; }
  static double time() { return _time; }                  // scaled time since start
  static double unscaledTime() { return _unscaledTime; }  // real time since start
  static double realtimeSinceStartup() { return _unscaledTime; }
  static float timeScale() { return _timeScale; }
  static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
  static long long frameCount() { return _frameCount; }
  // Frames per second the backend paces to; -1 = as fast as the display allows.
  static int targetFrameRate() { return _targetFrameRate; }
  static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

  // Starts a new frame that took `realSeconds` of real time. Called by Scene::Step.
  static void Advance(float realSeconds);
  // Back to frame 0 at time 0 (tests, and a scene started anew).
  static void Reset();

 private:
  static inline float _deltaTime = 0;
  static inline float _unscaledDeltaTime = 0;
  static inline double _time = 0;
  static inline double _unscaledTime = 0;
  static inline float _timeScale = 1;
  static inline long long _frameCount = 0;
  static inline int _targetFrameRate = 60;
};

}  // namespace Engine
