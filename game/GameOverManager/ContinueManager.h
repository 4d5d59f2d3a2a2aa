#pragma once
// The continue prompt: a countdown of digit sprites (3.5 s from 2 with ",cc2" in the test tag
// string, else 10 s from 9) and two tap areas. RequestContinue starts it and returns the
// routine's handle, which the game-over flow waits on; RequestedContinue tells the answer.
// A decline sends "cGameContinueDeclined" then "cGameContinueTimeOut", as a countdown that
// runs out sends "cGameContinueTimeOut".
// Depends on: InputManager, Puffer, SoundManager, Haptics, the analytics record.
#include <vector>

#include "engine/input/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

class Puffer;

class ContinueManager : public Engine::Component {
 public:
  // Designer-set.
  Engine::SpriteRenderer* countdownSR = nullptr;
  std::vector<const Engine::Sprite*> countdownSprites;  // digits 0..9 by index
  Puffer* countdownPuffer = nullptr;
  Engine::BoxCollider2D* pressContinueHitbox = nullptr;
  Engine::BoxCollider2D* pressNoThanksHitbox = nullptr;

  // Stops a running prompt, clears the answer and starts the prompt routine.
  Engine::RoutineHandle RequestContinue();
  // Stops a running prompt and clears the answer; sends nothing (the game it asked about is gone).
  void Cancel();
  // Only while the prompt runs.
  void PressContinue();
  void PressNoThanks();

  bool RequestedContinue() const { return _requestedContinue; }
  bool InRoutine() const { return _inRoutine; }
  // The digit on screen (-1 before the first prompt).
  int ShownDigit() const { return _shownDigit; }

 protected:
  void Update() override;

 private:
  Engine::Routine Prompt();
  void ShowDigit(int digit);

  bool _requestedContinue = false;
  bool _inRoutine = false;
  bool _pressContinue = false;
  bool _pressNoThanks = false;
  int _shownDigit = -1;
  Engine::RoutineHandle _activeRoutine;
};
