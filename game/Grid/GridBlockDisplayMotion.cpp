// The cell visual's motions: showing and hiding (landing, clearing), the height and its
// shadow, the highlight fade, bobbing and its end.
#include "game/Grid/GridBlockDisplay.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/MotionClock.h"
#include "engine/scene/Transform.h"

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Mathf::Clamp01;

namespace {

// A vector shorter than 0.00001 becomes zero instead of being divided by its tiny length, so a
// zero shadowDirection means no lift rather than NaN positions.
Vector2 Normalised(Vector2 v) {
  float m = v.Magnitude();
  return m < 0.00001f ? Vector2::Zero() : v / m;
}

}  // namespace

// --- showing and hiding -------------------------------------------------------------------------

void GridBlockDisplay::ApplyVisible(bool visible) {
  Show(blockSpriteRenderer, visible);
  // Writes the alpha back unchanged for the side effect: SetGlowAlpha draws the glow only while
  // the picture's renderer is on, which the line above has just changed. The order of the two
  // matters.
  SetGlowAlpha(GlowAlpha());
  Show(shadowSpriteRenderer, visible && _heightOffset > 0.01f);
  SetPictureScale(visible ? 1.0f : 0.0f);
  if (blockSpriteRenderer) blockSpriteRenderer->color = Color::White();
  if (totalBlockTransform) totalBlockTransform->SetLocalPosition(Vector3::Zero());
  if (shieldDisplay) shieldDisplay->SetActive(visible && _shieldsShown > 0);
}

// _isVisible takes the new value at once, even when the picture stays on screen through a delayed
// clear. Code that needs to know what is drawn asks PictureDrawn instead.
void GridBlockDisplay::SetVisible(bool isVisible, bool immediate, float delay) {
  const bool changed = isVisible != _isVisible;
  _isVisible = isVisible;
  if (shieldDisplay) shieldDisplay->SetActive(isVisible && _shieldsShown > 0);
  if (immediate) {
    // Both motions stop before the final state is written; one left running would overwrite it on
    // its next frame.
    StopCoroutine(_landingRoutine);
    StopCoroutine(_clearingRoutine);
    ApplyVisible(isVisible);
    return;
  }
  // A repeated animated hide leaves the pending clear and its countdown alone instead of starting
  // the delay again.
  if (!changed) return;
  if (isVisible) {
    // Showing a block cancels a clear still waiting or shrinking, which would otherwise hide the
    // new block when it finished.
    StopCoroutine(_landingRoutine);
    StopCoroutine(_clearingRoutine);
    Show(blockSpriteRenderer, true);
    SetGlowAlpha(GlowAlpha());
    SetPictureScale(1);
    if (placeDuration > 0 && isActiveAndEnabled())
      _landingRoutine = StartCoroutine(Landing());
    else
      FinishLanding();
    return;
  }
  // A running landing is not stopped here: it may go on during the delay, and Clearing ends it
  // once the wait is over.
  StopCoroutine(_clearingRoutine);
  if (isActiveAndEnabled())
    _clearingRoutine = StartCoroutine(Clearing(delay));
  else
    ApplyVisible(false);
}

// Drops the picture from full height while the whole block slides in from InitialOffset. With
// linear curves, at t = 0.25 both the height and the remaining offset are at 0.75 of their start.
// The slide is clamped but the height is not, so a placeCurve above 1 dips the picture below its
// resting place.
Engine::Routine GridBlockDisplay::Landing() {
  const Vector2 from = InitialOffset;
  for (Engine::MotionClock s(placeDuration); s.Running(); s.Advance()) {
    const float t = s.t;
    SetHeightOffset(1 - placeCurve.Evaluate(t));
    totalBlockTransform->SetLocalPosition(Vector3(from * (1 - Clamp01(movePlaceCurve.Evaluate(t)))));
    co_await Engine::NextFrame{};
  }
  FinishLanding();
}

void GridBlockDisplay::FinishLanding() {
  if (totalBlockTransform) totalBlockTransform->SetLocalPosition(Vector3::Zero());
  // The offset serves one landing; the next block shown without a new offset lands straight on its
  // cell.
  InitialOffset = Vector2::Zero();
  SetHeightOffset(0);
}

// Waits out the delay, then takes the block over from the landing and the bob, bursts and shrinks
// it. IsClearing is true during the wait too, which is how DisplayBreakable knows to leave the bob
// running.
Engine::Routine GridBlockDisplay::Clearing(float delay) {
  if (delay > 0) co_await Engine::WaitForSeconds(delay);
  StopCoroutine(_landingRoutine);
  StopCoroutine(_bobRoutine);
  PlayBurst(ps, _clearParticles, "Clear Burst", true);
  // Read after the wait and after the other motions have stopped, so the shrink starts from the
  // pose on screen, without a jump.
  const float h0 = _heightOffset, s0 = PictureScale(), g0 = GlowAlpha();
  const Vector3 p0 = totalBlockTransform->localPosition();
  for (Engine::MotionClock s(breakDuration); s.Running(); s.Advance()) {
    const float t = s.t;
    const float k = Clamp01(breakOffsetCurve.Evaluate(t));
    SetHeightOffset(Engine::Mathf::LerpUnclamped(h0, 0, k));
    totalBlockTransform->SetLocalPosition(p0 * (1 - k));
    // breakCurve is not clamped: from s0 = 1, a curve value of -0.2 swells the picture to 1.2
    // before it shrinks.
    SetPictureScale(Engine::Mathf::LerpUnclamped(s0, 0, breakCurve.Evaluate(t)));
    SetGlowAlpha(Engine::Mathf::LerpUnclamped(g0, 0, Clamp01(t)));
    co_await Engine::NextFrame{};
  }
  totalBlockTransform->SetLocalPosition(Vector3::Zero());
  // Must come before SetVisible, whose ApplyVisible keeps whatever glow alpha it finds.
  SetGlowAlpha(0);
  // Stops this routine too; it ends here anyway.
  SetVisible(false, true);
  SetPictureScale(1);
  SetHeightOffset(0);
}

// --- height -------------------------------------------------------------------------------------

void GridBlockDisplay::SetHeightOffset(float t) {
  const bool lifted = t > 0.01f;
  Show(shadowSpriteRenderer, lifted && PictureDrawn());
  // With the default linear curve and maxShadowAlpha 0.6, a lift of 0.5 gives the shadow an alpha
  // of 0.3.
  if (shadowSpriteRenderer && lifted) shadowSpriteRenderer->color.a = shadowAlphaCurve.Evaluate(t) * maxShadowAlpha;
  // A lifted picture moves up one draw order so that it covers resting neighbours: with base 10
  // the block and glow go from 10 and 11 to 11 and 12.
  if (blockSpriteRenderer) blockSpriteRenderer->sortingOrder = _baseOrder + (lifted ? 1 : 0);
  if (blockOverlaySpriteRenderer) blockOverlaySpriteRenderer->sortingOrder = _baseOrder + (lifted ? 2 : 1);
  // Stored before the next line, because GetRelativeHeightPosition reads it.
  _heightOffset = t;
  if (blockTransform) blockTransform->SetLocalPosition(Vector3(GetRelativeHeightPosition()));
}

// Only the direction of shadowDirection counts, not its length: (0, 1) and (0, 5) both give (0,
// 0.2) at full lift with maxShadowHeight 0.2.
Vector2 GridBlockDisplay::GetRelativeHeightPosition() const {
  return Normalised(shadowDirection) * (_heightOffset * maxShadowHeight);
}

// --- picture scale and glow ---------------------------------------------------------------------

void GridBlockDisplay::SetPictureScale(float s) {
  if (blockTransform) blockTransform->SetLocalScale({s, s, 1});
}

float GridBlockDisplay::PictureScale() const { return blockTransform ? blockTransform->localScale().x : 1.0f; }

void GridBlockDisplay::SetGlowAlpha(float a) {
  if (!blockOverlaySpriteRenderer) return;
  // The alpha is kept even while the block is hidden, so calling SetGlowAlpha(GlowAlpha()) later
  // can bring the glow back.
  blockOverlaySpriteRenderer->color.a = a;
  // An invisible glow is not drawn at all.
  Show(blockOverlaySpriteRenderer, PictureDrawn() && a > 0.0f);
}

// On screen, which a block being cleared still is while IsVisible already says otherwise.
bool GridBlockDisplay::PictureDrawn() const { return blockSpriteRenderer && blockSpriteRenderer->enabled(); }

float GridBlockDisplay::GlowAlpha() const { return blockOverlaySpriteRenderer ? blockOverlaySpriteRenderer->color.a : 0.0f; }

// --- highlight ----------------------------------------------------------------------------------

void GridBlockDisplay::SetHighlight(bool isHighlighted) {
  if (isHighlighted == _isHighlighted) return;
  _isHighlighted = isHighlighted;
  StopCoroutine(_highlightRoutine);
  if (isActiveAndEnabled())
    _highlightRoutine = StartCoroutine(HighlightFade(isHighlighted));
  else
    FinishHighlight();
}

Engine::Routine GridBlockDisplay::HighlightFade(bool on) {
  Show(highlightSpriteRenderer, true);
  // Starts from the current alpha, so a fade interrupted at 0.2 turns back from 0.2 instead of
  // jumping.
  const float a0 = highlightSpriteRenderer->color.a, target = on ? HIGHLIGHT_TARGET_ALPHA : 0.0f;
  for (Engine::MotionClock s(HIGHLIGHT_DISPLAY_DURATION); s.Running(); s.Advance()) {
    const float t = s.t;
    highlightSpriteRenderer->color.a = Engine::Mathf::LerpUnclamped(a0, target, t);
    co_await Engine::NextFrame{};
  }
  FinishHighlight();
}

void GridBlockDisplay::FinishHighlight() {
  if (!highlightSpriteRenderer) return;
  highlightSpriteRenderer->color.a = _isHighlighted ? HIGHLIGHT_TARGET_ALPHA : 0.0f;
  Show(highlightSpriteRenderer, _isHighlighted);
}

// --- bobbing ------------------------------------------------------------------------------------

void GridBlockDisplay::DisplayBreakable(bool isBreakable, float delay) {
  // Set before the early return, so IsShownBreakable can be false while the block still bobs
  // towards its clear.
  _isBreakable = isBreakable;
  // A block about to burst keeps bobbing until it does: the clear takes over from there.
  if (!isBreakable && _clearingRoutine.IsRunning()) return;
  StopCoroutine(_bobRoutine);
  if (isBreakable) {
    const float fade = breakableAnimationSettings.FadeInDuration + delay;
    if (isActiveAndEnabled()) {
      _bobRoutine = StartCoroutine(Bobbing(fade));
    } else {
      // With no frames running the block takes a still pose, at the height the wave has at this
      // moment.
      SetPictureScale(breakableAnimationSettings.BreakableScale);
      SetGlowAlpha(breakableHighlightAlpha);
      SetHeightOffset(GetBreakableSineHeight());
    }
    return;
  }
  if (breakableAnimationSettings.HideDuration > 0 && isActiveAndEnabled())
    _bobRoutine = StartCoroutine(BobbingEnd());
  else
    FinishBobbingEnd();
}

// Blends from the current pose into the wave, then follows it until DisplayBreakable or Clearing
// stops the routine; it never returns by itself.
Engine::Routine GridBlockDisplay::Bobbing(float fadeDuration) {
  const auto& b = breakableAnimationSettings;
  const float h0 = _heightOffset, s0 = PictureScale(), g0 = GlowAlpha();
  for (Engine::MotionClock s(fadeDuration); s.Running(); s.Advance()) {
    const float k = Clamp01(s.t);
    // The target is the moving wave, not a fixed height, so at k = 1 the picture is already on it
    // and the endless loop takes over smoothly.
    SetHeightOffset(Engine::Mathf::LerpUnclamped(h0, GetBreakableSineHeight(), k));
    SetPictureScale(Engine::Mathf::LerpUnclamped(s0, b.BreakableScale, k));
    SetGlowAlpha(Engine::Mathf::LerpUnclamped(g0, breakableHighlightAlpha, k));
    co_await Engine::NextFrame{};
  }
  // Sets the exact end values, which also covers a fade of zero length, where the loop above does
  // not run.
  SetPictureScale(b.BreakableScale);
  SetGlowAlpha(breakableHighlightAlpha);
  while (true) {
    SetHeightOffset(GetBreakableSineHeight());
    co_await Engine::NextFrame{};
  }
}

Engine::Routine GridBlockDisplay::BobbingEnd() {
  const auto& b = breakableAnimationSettings;
  const float h0 = _heightOffset, s0 = PictureScale(), g0 = GlowAlpha();
  for (Engine::MotionClock s(b.HideDuration); s.Running(); s.Advance()) {
    const float t = s.t, k = Clamp01(t);
    SetPictureScale(Engine::Mathf::LerpUnclamped(s0, 1, k));
    // The height alone follows HideCurve; scale and glow return in a straight line over the same
    // time.
    SetHeightOffset(Engine::Mathf::LerpUnclamped(h0, 0, Clamp01(b.HideCurve.Evaluate(t))));
    SetGlowAlpha(Engine::Mathf::LerpUnclamped(g0, 0, k));
    co_await Engine::NextFrame{};
  }
  FinishBobbingEnd();
}

void GridBlockDisplay::FinishBobbingEnd() {
  SetPictureScale(1);
  if (blockSpriteRenderer) blockSpriteRenderer->color = Color::White();
  SetGlowAlpha(0);
  SetHeightOffset(0);
}

float GridBlockDisplay::GetBreakableSineHeight() const {
  const auto& b = breakableAnimationSettings;
  // Cells with equal x + y, such as (2,3) and (4,1), share a phase, so the bob runs across the
  // board in diagonals. Doubles keep the phase smooth as the time grows large.
  const double phase = double(b.IndexTimeOffset) * double(_x + _y) + Engine::Time::time() * double(b.Frequency);
  // Maps the sine from -1..1 to 0..1, so the height runs between 0 and Amplitude; a phase of 0
  // gives half of it.
  return b.Amplitude * float(std::sin(phase) * 0.5 + 0.5);
}
