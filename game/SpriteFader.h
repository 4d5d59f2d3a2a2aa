#pragma once
// Fades a sprite between hiddenColor and revealColor: in (drawn, towards revealColor over
// inDuration), a pause of midDelay when fading both ways, out (towards hiddenColor over
// outDuration, then no longer drawn unless preventSpriteDisabling). Each part starts from the
// colour the sprite has then. One fade at a time: starting one stops the running one.
// InFade is true exactly while a fade routine runs, however it is stopped.
#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

class SpriteFader : public Engine::Component {
 public:
  // Designer-set.
  Engine::SpriteRenderer* sr = nullptr;
  Engine::Color hiddenColor = Engine::Color(1, 1, 1, 0);
  Engine::Color revealColor = Engine::Color::White();
  float inDuration = 0.25f;
  float midDelay = 0.0f;  // scaled time
  float outDuration = 0.25f;
  bool preventSpriteDisabling = false;

  // "hiddenColor", "revealColor" (hex text), the durations and the switch; absent members
  // keep their values.
  void ApplyDesignerValues(const nlohmann::json& j);

  bool InFade() const { return fadeRoutine.IsRunning(); }

  // In and out; `loop` counts extra repetitions.
  void FadeFull(float delay = 0, int loop = 0);
  void FadeIn(float delay = 0);
  // Ignored while a full fade runs.
  void FadeOut(float delay = 0);
  // Out only, at once.
  void StopFade();
  // Stops a running fade; starts the set-up one only while live.
  void PlayFadeRoutine(float d = 0, int loop = 0);

 private:
  // What the fade routine tints: the sprite, drawn from the start of a fade in and no longer
  // drawn after a fade out unless preventSpriteDisabling.
  struct Tint {
    SpriteFader* fader;
    Engine::Color Get() const;
    void Set(Engine::Color c) const;
    void BeforeIn() const;
    void AfterOut() const;
  };

  bool _executeFadeIn = false;
  bool _executeFadeOut = false;
  Engine::RoutineHandle fadeRoutine;
};
