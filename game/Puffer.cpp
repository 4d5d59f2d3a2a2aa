/*
 * Drives a scale puff through two flags, in and out, and one routine handle. The public calls set
 * the flags first, then StartPuff replaces the running routine with a PuffScale started from them.
 * The flags therefore describe the latest puff asked for, even if the component was inactive and
 * none started.
 */
#include "game/Puffer.h"

#include <nlohmann/json.hpp>

#include "engine/Math.h"
#include "engine/scene/Transform.h"
#include "game/Grid/JsonAsset.h"
#include "zub-uikit/Animation/PuffScale.h"
#include "zub-uikit/Animation/UIKitPuffer.h"

template <class AnyPuffer>
void ReadPufferValues(const nlohmann::json& j, AnyPuffer& p, const std::string& what) {
  namespace A = BlockPuzzle::Grid::JsonAsset;
  A::Read(j, "defaultScale", p.defaultScale, what);
  A::Read(j, "puffScale", p.puffScale, what);
  A::Read(j, "puffInDuration", p.puffInDuration, what);
  A::Read(j, "midDelay", p.midDelay, what);
  A::Read(j, "puffOutDuration", p.puffOutDuration, what);
  A::Read(j, "overridePrevious", p.overridePrevious, what);
  A::Read(j, "puffInCurve", p.puffInCurve, what);
  A::Read(j, "puffOutCurve", p.puffOutCurve, what);
}
// The template's body is visible only in this source file, so other files link against these two
// instantiations; another puffer type needs its own line here.
template void ReadPufferValues(const nlohmann::json&, Puffer&, const std::string&);
template void ReadPufferValues(const nlohmann::json&, QV::UIKit::UIKitPuffer&, const std::string&);

void Puffer::ApplyDesignerValues(const nlohmann::json& j) {
  if (!BlockPuzzle::Grid::JsonAsset::IsDesignerObject(j, "Puffer")) return;
  ReadPufferValues(j, *this, "Puffer");
}

void Puffer::PuffFull(float delay, int loop) {
  _executePuffIn = true;
  _executePuffOut = true;
  PlayPuffRoutine(delay, loop);
}

void Puffer::PuffIn(float delay) {
  _executePuffIn = true;
  _executePuffOut = false;
  PlayPuffRoutine(delay, 0);
}

void Puffer::PuffOut(float delay) {
  // "Set up" is read as running: once a full puff has ended the object is back at its
  // default scale, and a later PuffOut must not be ignored for ever.
  if (FullPuffRunning() && !overridePrevious) return;
  _executePuffIn = false;
  _executePuffOut = true;
  PlayPuffRoutine(delay, 0);
}

// Unlike PuffOut it has no guard, so it cuts a full puff short even without overridePrevious. It
// also sends out the puffers in stopPuffers.
void Puffer::StopPuffing() {
  _executePuffIn = false;
  _executePuffOut = true;
  PlayPuffRoutine(0, 0);
}

void Puffer::PlayPuffRoutine(float d, int loop) { StartPuff(d, loop, true); }

void Puffer::SendOut() {
  _executePuffIn = false;
  _executePuffOut = true;
  StartPuff(0, 0, false);
}

void Puffer::StartPuff(float d, int loop, bool sendStopList) {
  // Stopped before the active check, so an inactive puffer still drops its old puff, and before
  // the new start, so two routines never drive one scale.
  StopCoroutine(_puffRoutine);
  _puffRoutine = {};
  if (!isActiveAndEnabled()) return;
  // Out only and no further down their lists: two puffers naming each other cannot recurse.
  if (sendStopList)
    for (Puffer* other : stopPuffers)
      if (other && other != this) other->SendOut();
  _puffRoutine = StartCoroutine(QV::UIKit::PuffScale(this, _executePuffIn, _executePuffOut, d, loop));
}

// Both flags stay set after a full puff ends, so the handle has to be asked as well.
bool Puffer::FullPuffRunning() const { return _executePuffIn && _executePuffOut && _puffRoutine.IsRunning(); }

