#pragma once
// Fades a renderer's colour to a target and away again: in over fadeInDuration (scaled
// time, linear), a pause of midDelay in real time, out over fadeOutDuration. The target is
// the palette colour solidColorDark / solidColorLight (by dark mode) when useSolidColor, else
// inColor; the fade out goes to that solid colour with alpha 0, or to outColor. Each part
// starts from the colour the renderer has then.
// It tints `sr` when set, else `graphic` (a sprite or a text renderer); with neither, the
// timing still runs and a warning is logged once.
// One routine at a time, as the UI kit puffer: InFading is true exactly while a routine
// runs, so stopping one in any way (StopFading, a new fade, StopAllCoroutines, the component
// disabled) clears it.
// Depends on: Component, Routine, ColorFade, SpriteRenderer, TextRenderer, QVPaletteManager.
#include "engine/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "zub-uikit/Palette/QVColor.h"

namespace QV::UIKit {

class UIKitFader : public Engine::Component {
 public:
  // Designer-set.
  Engine::Renderer* graphic = nullptr;
  Engine::SpriteRenderer* sr = nullptr;
  Engine::Color outColor = Engine::Color::Clear();
  Engine::Color inColor = Engine::Color::White();
  bool useSolidColor = false;
  Palette::QVColor solidColorLight = Palette::QVColor::Black;
  Palette::QVColor solidColorDark = Palette::QVColor::Black;
  float fadeInDuration = 0.2f;
  float midDelay = 0.0f;  // real time
  float fadeOutDuration = 0.2f;
  bool overridePrevious = false;

  // Callers may set these and call PlayFadeRoutine themselves.
  bool _executePuffIn = false;
  bool _executePuffOut = false;

  void FadeIn(float delay = 0);
  // Ignored while a fade in-and-out runs, unless overridePrevious.
  void FadeOut(float delay = 0);
  // In and out; `loop` counts extra repetitions.
  void FadeInAndOut(float delay = 0, int loop = 0);
  // Stops the running fade and starts fading out at once.
  void StopFading();
  // Delays above 0.01 s are waited (scaled time) before the first repetition only.
  void PlayFadeRoutine(float d = 0, int loop = 0);

  bool InFading() const { return _puffRoutine.IsRunning(); }

 private:
  // What the fade routine tints.
  struct Tint {
    UIKitFader* fader;
    Engine::Color Get() const;
    void Set(Engine::Color c) const;
  };
  Engine::Renderer* Target();

  bool _warnedNoTarget = false;
  Engine::RoutineHandle _puffRoutine;
};

}  // namespace QV::UIKit
