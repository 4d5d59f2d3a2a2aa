#pragma once
// Runs the game headless and drives it through the real input path: pointer events in world
// space go through the headless backend's scripted input, frame by frame, exactly as a
// player's would. Used by --script, --dump-state and --autoplay.
// Depends on: GameScene, HeadlessBackend, ScenarioScript.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameScene.h"
#include "app/ScenarioScript.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/Scene.h"

namespace App {

class ScenarioRunner {
 public:
  // Builds the game scene into `scene` (tags, seed and preferences already set up).
  ScenarioRunner(Engine::HeadlessBackend& backend, Engine::Scene& scene,
                 const std::optional<std::string>& testTags = std::nullopt);
  // Stops listening to the ad helper, which outlives the runner (it goes with the scene).
  ~ScenarioRunner();
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // One frame: pending pointer events, the scene's step, drawing.
  void Frame();
  void Frames(long long n);
  // One frame that takes `seconds`: the frame time and the program's clock move on together,
  // however long the span, without stepping the frames between.
  void Advance(float seconds);
  void Press(Engine::Vector2 world);
  void Move(Engine::Vector2 world);
  // The same in screen pixels (bottom-left origin), where the UI canvas is hit.
  void PressScreen(Engine::Vector2 screen);
  void MoveScreen(Engine::Vector2 screen);
  // Releases where the pointer is, in the space it was last pressed or moved in.
  void Release();
  // Picks up `slot`, waits for the lift, moves until the held piece's centre cell is `cell`,
  // releases. False (with `note` saying why) when the slot was not picked up or the piece
  // could not be brought over the cell; the pointer is released either way.
  bool Drag(int slot, Engine::Vector2Int cell, std::string& note);
  // Asks the ad helper to show the fullscreen unit the configuration file names under `key`;
  // whether it asked the ad service to show one (ScenarioAds.cpp).
  bool ShowAd(const std::string& key);
  // A tap on the visible ad screen's close button (`close`) or click target. False (with
  // `note` saying why) when no ad screen shows or that button cannot be used yet.
  bool TapAd(bool close, std::string& note);
  // The local network's banner (ScenarioAds.cpp): its strip across the screen while shown,
  // whether an ad of it is on the screen, a tap on that ad (false with `note` when none is),
  // and the dump's "ads.banner" ({"unit", "shown", "loaded", "loads", "network",
  // "autoRefresh", "strip", "creative"}; null without a view).
  static std::optional<Engine::Rect> BannerStrip();
  static bool BannerShowing();
  bool TapBanner(std::string& note);
  static nlohmann::ordered_json BannerState();
  // Frames pass until `what` holds (see Holds), at most `seconds` of frame time; whether it
  // held (ScenarioGameOver.cpp).
  bool WaitFor(const std::string& what, float seconds);
  // "over" the game is over, "prompt" the continue countdown runs, "menu" the game-over menu
  // shows, "tray" a new game's tray can be picked up (TrayUsable), "ad" an ad screen shows,
  // "no-ad" none shows, "popup" an SDK popup shows, "no-popup" none is up (nor closing),
  // "dialog" a service dialog shows, "no-dialog" none does, "banner" a banner ad shows.
  bool Holds(const std::string& what) const;
  // Press and release at the centre of a game-over tap area: "continue", "no-thanks", "menu",
  // "bonus". False (with `note`) when the scene has no such area; a tap on an area that is not
  // live goes through all the same, as a player's would.
  bool Tap(const std::string& what, std::string& note);
  // --- dialogs (ScenarioDialogs.cpp): each goes through the real input path, in screen pixels.
  // Press and release at the centre of button `index` (layout order) of the topmost service
  // dialog when one is up, else of the SDK popup on screen. False (with `note`) when neither
  // shows or it has no such button.
  bool PressButton(int index, std::string& note);
  // Screen rectangles of the buttons `PressButton` would press, and what they belong to
  // ("consent form", "popup"; "" when nothing shows).
  std::vector<Engine::Rect> DialogButtons(std::string& owner) const;
  // A tap on the SDK popup's input field, then `text` typed into it. False (with `note`) when
  // no popup shows or it has no input field.
  bool TypeText(const std::string& text, std::string& note);
  // A swipe in `direction` (a unit vector) across the popup layer's code area "internal" or
  // "public". False (with `note`) when the layer has no such area.
  bool Swipe(Engine::Vector2 direction, const std::string& area, std::string& note);
  // A press held `seconds` of frame time on "long-press" or a code area, then released.
  bool Hold(const std::string& area, float seconds, std::string& note);
  // "legal", "rate" or "support": shows what the settings menu or the rating moment would.
  void Show(const std::string& what);
  // {"inPopup", "showing", "title", "buttons", "input"}, the top dialog's kind (or null), and
  // the legal record's {"geo", "gdprApplies", "termsRequired", "termsAccepted",
  // "consentRecorded", "doNotSell"}: the dump's "popup", "dialog" and "legal".
  nlohmann::ordered_json DialogsState() const;
  // Holds for "popup", "no-popup", "dialog" and "no-dialog".
  static bool DialogHolds(const std::string& what);

  // The game is on (not over, no menu, no ad screen) and a tray slot is unused, fits, and is
  // at rest, so a press would pick it up.
  bool TrayUsable() const;
  // Board cells whose display still shows a block the board no longer has (a finished game's
  // blocks on screen after a new game began).
  int StaleCells() const;

  // Focus changes, as the platform sends them.
  void Focus(bool hasFocus);
  // The app quits at once, without losing focus first; once per run.
  void Quit();
  // The app closes as the frame loop closes it: focus lost (unless lost already), then quit.
  // Nothing when it has quit already.
  void Close();

  // The screen as a resized window gives it, keeping the insets; the safe area without the
  // top and bottom insets (pixels; both 0: the whole screen).
  void Resize(int width, int height);
  void SetInsets(int top, int bottom);

  // Runs the commands in order (up to a quit; the caller closes the app with Close()).
  // Returns 0, or 2 with `error` naming the line of a command that cannot run (a slot the
  // tray does not have, a button or input field the dialog on screen does not have).
  int Run(const ScenarioScript& script, std::string& error);

  // {"board": {"width", "height", "cells": [rows top first, "0"/"1" from the left],
  //  "shields": [rows of digits]}, "tray": [{"piece", "shields", "used", "unusable"}...],
  //  "score", "matches", "piecesPlaced", "streak", "gameOver",
  //  "ads": {"shown", "rewards", "dismissed", "failedToShow", "fullPresenting", "screen"},
  //  "sound": SoundPlayedState(), "haptics": HapticsPlayedState()} (both in app/AudioOut.h),
  //  "scoreShown", "gameOverFlow": {"menuShowing", "promptRunning", "digit",
  //  "awaitingRewarded", "continuesUsed", "gameOvers"}, "bonusXP": {"active", "stopped",
  //  "amount"}, "level": {"level", "exp", "target"}, "newGame" (NewGameWatch, since the latest
  //  new game of the run; null before one), then "popup", "dialog" and "legal" (DialogsState),
  //  and "layout" (LayoutState: the screen, its safe area, the banner's band, the elements)
  nlohmann::ordered_json DumpState() const;

  // Called with each frame's time once the frame is drawn (the --audio-out recorder).
  std::function<void(float)> afterFrame;

  const GameScene& game() const { return _game; }
  bool quit() const { return _quit; }
  // Wall time spent in the frames that carried a release (drop, refill, tray check, save).
  double releaseSeconds() const { return _releaseSeconds; }
  // Frames of this run that ended with an ad screen on view.
  long long adScreenFrames() const { return _adScreenFrames; }

 private:
  Engine::HeadlessBackend& _backend;
  Engine::Scene& _scene;
  GameScene _game;
  // One frame of `delta` real seconds, then afterFrame.
  void Step(float delta);
  // The frame alone: input, scene, drawing.
  void RunFrame(float delta);
  // Runs a button, type, swipe or hold command; false (with `note`) when it cannot run.
  bool DialogCommand(const ScenarioCommand& c, std::string& note);
  // Queues one pointer event for the next frame and runs that frame.
  void Pointer(Engine::PointerAction action, Engine::Vector2 point, Engine::PointSpace space);

  // What the ad helper's delegates reported in this run.
  struct AdTally {
    int shown = 0, rewards = 0, dismissed = 0, failedToShow = 0;
  };
  void WatchAds();
  void StopWatchingAds();
  nlohmann::ordered_json AdsState() const;

  // What the frames since the latest new game showed, to catch a finished game's board or
  // score leaking into the next one.
  struct NewGameWatch {
    bool active = false;
    long long frames = 0;
    int maxScoreShown = 0;          // the score display's highest value
    int maxStaleCells = 0;          // StaleCells at its worst
    int pickUpsOverStaleBoard = 0;  // frames a piece was lifted while stale cells showed
    long long firstUsableFrame = -1;  // the first frame TrayUsable held
  };
  // After every frame: starts the watch when a new game began, and updates it.
  void Observe();
  nlohmann::ordered_json GameOverState() const;
  nlohmann::ordered_json NewGameState() const;

  NewGameWatch _newGame;
  int _gamesPlayedSeen = 0;
  AdTally _ads;
  uint64_t _adSubscriptions[4] = {};  // shown, reward, dismissed, failed to show
  Engine::Vector2 _pointer;
  Engine::PointSpace _pointerSpace = Engine::PointSpace::World;
  int _insetTop = 0, _insetBottom = 0;
  bool _quit = false;
  bool _hasFocus = true;
  bool _launchFocusSent = false;
  double _releaseSeconds = 0;
  long long _adScreenFrames = 0;
};

}  // namespace App
