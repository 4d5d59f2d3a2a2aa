/*
 * Turns a combo size into one index that picks both sound and picture, moves the pop-up beside the
 * drop and starts its motion as a coroutine; without a picture or renderer, the sound still plays
 * but no motion starts.
 */
#include "game/ComboDisplay.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "zub-helpers/SoundGroup.h"

int ComboDisplay::IndexFor(int comboSize) { return std::clamp(comboSize - 2, 0, 2); }

void ComboDisplay::DisplayCombo(int comboSize, Engine::Vector2 position, bool playSound) {
  const int k = IndexFor(comboSize);
  _lastIndex = k;
  ++_shownCount;
  if (comboDisplayer) comboDisplayer->SetPosition(PopUpMotion::PlaceAt(position, maxXPosition));
  if (playSound && comboSounds) comboSounds->PlaySoundAt(k);
  const Engine::Sprite* picture = PopUpMotion::PictureAt(comboSprites, k);
  if (!picture || !comboSR) {
    Engine::Log::Info("[ComboDisplay] - combo of " + std::to_string(comboSize) + " lines has no picture");
    return;
  }
  comboSR->sprite = picture;
  // The running motion ends first, so two never drive the same pop-up.
  StopCoroutine(_routine);
  if (isActiveAndEnabled()) _routine = StartCoroutine(PopUpMotion::Play(&motion, comboDisplayer, comboSR));
}
