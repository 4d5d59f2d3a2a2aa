#pragma once
// A fresh scene with time at zero, stepped at a fixed 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace TestSupport {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { Engine::Time::Reset(); }
  ~EngineTest() override { Engine::Time::Reset(); }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) scene.Step(dt);
  }
  std::vector<std::string> log;  // declared first: the scene's teardown still writes to it
  Engine::Scene scene;
};

// Records every engine call it receives as "name.Call" in a shared log.
class Recorder : public Engine::Component {
 public:
  Recorder(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnApplicationFocus(bool focus) override { Note(focus ? "Focus" : "FocusLost"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* call) { _log.push_back(_name + "." + call); }

 private:
  std::vector<std::string>& _log;
  std::string _name;
};

}  // namespace TestSupport
