#pragma once
// The player's pointer on a game scene: presses, moves and releases fed to the input as the
// backends feed them (one frame per call, world points turned into screen pixels by the main
// camera), as the mouse or as touches, and the drag of a tray piece onto a board cell made
// of them, whole or only up to the hold over the cell. Nothing here places a block: every drop
// is the piece manager's own release.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/input/BoxCollider2D.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/Grid/GridCalculations.h"

namespace TestSupport {

enum class PointerKind { Mouse, Touch };

class TrayPointer {
 public:
  using Vector2 = Engine::Vector2;
  using V = Engine::Vector2Int;

  // `frame` runs one frame of the scene.
  explicit TrayPointer(std::function<void()> frame) : _frame(std::move(frame)) {}

  // Touch as a device feeds it: no mouse stands in for a finger.
  void Use(PointerKind kind) {
    _kind = kind;
    Engine::Input::SetSimulateTouchWithMouse(kind == PointerKind::Mouse);
  }

  // One frame each. `finger` names the touch; the mouse has only finger 0.
  void Press(Vector2 world, int finger = 0) { Feed(finger, Engine::TouchPhase::Began, Screen(world)); }
  void Move(Vector2 world, int finger = 0) { Feed(finger, Engine::TouchPhase::Moved, Screen(world)); }
  // Lifts the finger (or the button) where it last was; Canceled is a touch the system took away.
  void Release(int finger = 0, Engine::TouchPhase end = Engine::TouchPhase::Ended) { Feed(finger, end, _last[finger]); }
  void Idle(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }

  // Where a player presses to pick up the slot: the middle of its hitbox.
  static Vector2 SlotPoint(const BlockPiece& piece) {
    Vector2 corners[4];
    piece.hitbox->GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
  }

  // Presses on `slot`, holds it until its lift has ended and moves it so that the board cell
  // under its centre is `cell`; the finger stays down. Returns whether the piece is held over
  // `cell`. When the press does not pick the piece up, the finger is lifted again.
  bool PickAndHoldOver(BlockPieceManager& manager, int slot, V cell, int finger = 0) {
    BlockPiece& piece = *manager.pieces[slot];
    Vector2 pointer = SlotPoint(piece);
    Press(pointer, finger);
    if (manager.Selection() != &piece) {
      Release(finger);
      return false;
    }
    for (int i = 0; i < 60 && piece.InMove(); ++i) Frame();
    Frame();  // the first frame that places the piece with the lift complete
    const Vector2 target = CellPoint(cell) - manager.pieceCenterOffset;
    // Once lifted the piece keeps a fixed distance to the pointer, so one move puts it there.
    pointer = pointer + (target - piece.GetCenter());
    Move(pointer, finger);
    return manager.CurrentSelectedIndex() == cell;
  }
  // PickAndHoldOver, then the release there with `end` (the release drops or cancels as the
  // game decides). Returns whether the piece was held over `cell` when released.
  bool DragTo(BlockPieceManager& manager, int slot, V cell, int finger = 0,
              Engine::TouchPhase end = Engine::TouchPhase::Ended) {
    BlockPiece& piece = *manager.pieces[slot];
    const bool there = PickAndHoldOver(manager, slot, cell, finger);
    if (manager.Selection() != &piece) return false;  // nothing held, the finger is up again
    _heldCentre = piece.GetCenter();
    Release(finger, end);
    return there;
  }
  // The centre of the piece the last DragTo held, as it was when released.
  Vector2 HeldCentreAtRelease() const { return _heldCentre; }

  // A point that the board reads as `cell` (the cell lookup does not subtract the board's
  // centre).
  static Vector2 CellPoint(V cell) {
    return GridCalculations::PositionAt(cell) - GridCalculations::DisplaySettings()->center;
  }

 private:
  static Vector2 Screen(Vector2 world) {
    const Engine::Camera* camera = Engine::Camera::main();
    EXPECT_NE(camera, nullptr) << "the pointer needs the scene's main camera";
    return camera ? Vector2(camera->WorldToScreenPoint(Engine::Vector3(world))) : world;
  }
  void Feed(int finger, Engine::TouchPhase phase, Vector2 screen) {
    Engine::Input::BeginFrame();
    _last[finger] = screen;
    if (_kind == PointerKind::Touch) {
      Engine::Input::FeedTouch(finger, phase, screen);
    } else {
      EXPECT_EQ(finger, 0) << "the mouse has one button";
      if (phase == Engine::TouchPhase::Moved)
        Engine::Input::FeedMouseMove(screen);
      else
        Engine::Input::FeedMouseButton(phase == Engine::TouchPhase::Began, screen);
    }
    _frame();
  }
  void Frame() {
    Engine::Input::BeginFrame();
    _frame();
  }

  std::function<void()> _frame;
  PointerKind _kind = PointerKind::Mouse;
  std::map<int, Vector2> _last;  // screen point of each finger's last event
  Vector2 _heldCentre;
};

}  // namespace TestSupport
