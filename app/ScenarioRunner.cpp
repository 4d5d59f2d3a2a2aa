/*
 * Plays a parsed script against the game by turning its commands into pointer events, focus
 * changes and frames. Run() takes the commands in order until one sets an error or the run has
 * quit. Frame(), Advance() and Release() all go through RunFrame(), which polls input, steps the
 * scene, draws and then observes the result. A pointer method queues one event and runs the frame
 * that delivers it, so its effect can be checked as soon as it returns. The last pointer point and
 * its space are kept, because a release and the next aiming move start from them.
 */
#include "app/ScenarioRunner.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdio>

#include "app/AudioOut.h"
#include "app/LayoutProbe.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Time.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/GridCalculations.h"
#include "game/Grid/GridManager.h"
#include "game/ScoreManager.h"
#include "services/Ads/AdScreen.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/SoundManager.h"

namespace App {

namespace {
constexpr int kLiftFrames = 120;  // the lift motion is far shorter; a bound, not a wait
// Each attempt costs one frame and measures the remaining error afresh.
constexpr int kAimAttempts = 8;
}  // namespace

ScenarioRunner::ScenarioRunner(Engine::HeadlessBackend& backend, Engine::Scene& scene,
                               const std::optional<std::string>& testTags)
    : _backend(backend), _scene(scene), _game(BuildGameScene(scene, testTags)) {
  // The baseline is read after the scene is built, so a count that is already there is not taken
  // for a new game.
  _gamesPlayedSeen = ScoreManager::GamesPlayed();
  WatchAds();
}

ScenarioRunner::~ScenarioRunner() { StopWatchingAds(); }

void ScenarioRunner::Frame() { Step(_backend.WaitForNextFrame()); }

void ScenarioRunner::Step(float delta) {
  RunFrame(delta);
  if (afterFrame) afterFrame(delta);
}

// The order matters: input is polled before the step that reacts to it, and the ad count and
// Observe() come after drawing. When polling reports the end, the frame is still finished and only
// then can Run() stop.
void ScenarioRunner::RunFrame(float delta) {
  if (!_backend.PollEvents(_scene)) _quit = true;
  _scene.Step(delta);
  // A launched app gains focus once it is running, as on the phone.
  if (!_launchFocusSent && _hasFocus) {
    // Sent once per run. A script that begins with 'focus lost' puts this off until the first
    // frame after focus is back.
    _launchFocusSent = true;
    _scene.SendApplicationFocus(true);
  }
  _backend.Present(_scene);
  if (Services::AdScreen::Showing()) ++_adScreenFrames;
  Observe();
}

void ScenarioRunner::Frames(long long n) {
  for (long long i = 0; i < n; ++i) Frame();
}

// The clock moves before the step, so code that reads it during this frame already sees the new
// time. A span of 1.5 seconds shifts it by 1500 milliseconds.
void ScenarioRunner::Advance(float seconds) {
  // A run clock follows the frame time by itself; the system clock is shifted by the same span.
  Engine::Clock::SkipSystemClock(std::llround(static_cast<double>(seconds) * 1000.0));
  Step(seconds);
}

void ScenarioRunner::Pointer(Engine::PointerAction action, Engine::Vector2 point, Engine::PointSpace space) {
  _pointer = point;
  _pointerSpace = space;
  _backend.script().AddNextFrame(action, point, space);
  Frame();
}

void ScenarioRunner::Press(Engine::Vector2 world) { Pointer(Engine::PointerAction::Press, world, Engine::PointSpace::World); }
void ScenarioRunner::Move(Engine::Vector2 world) { Pointer(Engine::PointerAction::Move, world, Engine::PointSpace::World); }
void ScenarioRunner::PressScreen(Engine::Vector2 screen) {
  Pointer(Engine::PointerAction::Press, screen, Engine::PointSpace::Screen);
}
void ScenarioRunner::MoveScreen(Engine::Vector2 screen) {
  Pointer(Engine::PointerAction::Move, screen, Engine::PointSpace::Screen);
}

// Does the work of Frame() inline instead of calling it, so that the timer can stop between the
// drawn frame and afterFrame.
void ScenarioRunner::Release() {
  _backend.script().AddNextFrame(Engine::PointerAction::Release, _pointer, _pointerSpace);
  const auto start = std::chrono::steady_clock::now();
  const float delta = _backend.WaitForNextFrame();
  RunFrame(delta);
  _releaseSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The recording of the frame's sound is not part of the release's cost.
  if (afterFrame) afterFrame(delta);
}

// The slot must exist: it indexes the tray unchecked here, and Run() compares it with the tray
// size first. The result tells whether the held piece was over the cell at the release, not
// whether the board accepted it.
bool ScenarioRunner::Drag(int slot, Engine::Vector2Int cell, std::string& note) {
  BlockPieceManager& manager = *_game.pieces;
  BlockPiece& piece = *manager.pieces[static_cast<size_t>(slot)];
  Press(piece.transform().position());
  if (manager.Selection() != &piece) {
    note = "slot " + std::to_string(slot) + " was not picked up (used, unusable, moving or game over)";
    // Releases on failure too, so that the pointer is not left down for the next command.
    Release();
    return false;
  }
  // Repeats the move at the same point, which lets frames pass with the pointer held still until
  // the piece has settled under it.
  for (int i = 0; i < kLiftFrames && (piece.InMove() || piece.SelectionT() < 0.99f); ++i) Move(_pointer);
  // Once lifted the piece follows the pointer by a fixed offset: aim by the difference.
  const Engine::Vector2 centre = GridCalculations::DisplaySettings()->center;
  // Moves the pointer by the distance the piece is still off. With its centre at (1, 2) and the
  // target at (1.5, 4), the pointer goes (0.5, 2) further. The loop ends as soon as the manager
  // reports the wanted cell.
  for (int i = 0; i < kAimAttempts && manager.CurrentSelectedIndex() != cell; ++i) {
    const Engine::Vector2 target = GridCalculations::PositionAt(cell) - centre - manager.pieceCenterOffset;
    Move(_pointer + (target - piece.GetCenter()));
  }
  // Read while the piece is still held, since the release below ends the hold.
  const bool there = manager.CurrentSelectedIndex() == cell;
  if (!there) note = "the piece could not be brought over cell (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
  Release();
  return there;
}

// The flag is kept in step with what the scene was told; RunFrame() and Close() decide by it
// whether a focus message is due.
void ScenarioRunner::Focus(bool hasFocus) {
  _hasFocus = hasFocus;
  _scene.SendApplicationFocus(hasFocus);
}

void ScenarioRunner::Quit() {
  if (_quit) return;
  // Set before the scene is told, so a second call, or Close() after a scripted quit, sends
  // nothing more.
  _quit = true;
  _scene.SendApplicationQuit();
}

void ScenarioRunner::Close() {
  // As the frame loop closes: an app already in the background loses no focus a second time.
  if (!_quit && _hasFocus) Focus(false);
  Quit();
}

// The backend is resized first because SetInsets() reads the screen's size; the safe area is in
// pixels and has to be worked out again for the new one.
void ScenarioRunner::Resize(int width, int height) {
  _backend.Resize(width, height);
  SetInsets(_insetTop, _insetBottom);
}

// Keeps the insets as asked and clamps only the pixels used, so a larger window later gets them in
// full. The bottom inset takes precedence: with a height of 1000, top 800 and bottom 300 become
// 700 and 300, which leaves a safe area of height 0.
void ScenarioRunner::SetInsets(int top, int bottom) {
  _insetTop = top;
  _insetBottom = bottom;
  const int height = Engine::Screen::height();
  const int bottomPixels = std::min(bottom, height);
  const int topPixels = std::min(top, height - bottomPixels);
  if (top == 0 && bottom == 0) return Engine::Screen::SetSafeArea(std::nullopt);
  Engine::Screen::SetSafeArea(Engine::Rect(0, static_cast<float>(bottomPixels), static_cast<float>(Engine::Screen::width()),
                                           static_cast<float>(height - bottomPixels - topPixels)));
}

int ScenarioRunner::Run(const ScenarioScript& script, std::string& error) {
  using K = ScenarioCommand::Kind;
  for (const ScenarioCommand& c : script.commands) {
    if (_quit) break;
    switch (c.kind) {
      case K::Drag: {
        // The parser refuses negative slots only; the tray's size is known first here, with the
        // scene built.
        if (c.slot >= static_cast<int>(_game.pieces->pieces.size())) {
          error = "line " + std::to_string(c.line) + ": the tray has no slot " + std::to_string(c.slot) + " (\"" + c.text + "\")";
          return 2;
        }
        std::string note;
        // A drag that fails is reported and the script goes on, as with ad taps, waits and
        // game-over taps. Dialog and banner commands that fail end the run with status 2 instead.
        if (!Drag(c.slot, {c.cellX, c.cellY}, note))
          std::fprintf(stderr, "blockpuzzle: line %d: %s\n", c.line, note.c_str());
        break;
      }
      case K::Press: Press({c.x, c.y}); break;
      case K::Move: Move({c.x, c.y}); break;
      case K::Release: Release(); break;
      case K::Frames: Frames(c.frames); break;
      case K::Advance: Advance(c.seconds); break;
      case K::FocusLost: Focus(false); break;
      case K::FocusGained: Focus(true); break;
      case K::AdShow: ShowAd(c.key); break;
      case K::AdClose:
      case K::AdClick: {
        std::string note;
        if (!TapAd(c.kind == K::AdClose, note)) std::fprintf(stderr, "blockpuzzle: line %d: %s\n", c.line, note.c_str());
        break;
      }
      case K::Sound: SoundManager::SetSoundEnabled(c.on); break;
      case K::Haptics: Haptics::SetEnabled(c.on); break;
      case K::Wait:
        if (!WaitFor(c.key, c.seconds))
          std::fprintf(stderr, "blockpuzzle: line %d: '%s' did not come within %g s\n", c.line, c.key.c_str(), c.seconds);
        break;
      case K::Tap: {
        std::string note;
        if (!Tap(c.key, note)) std::fprintf(stderr, "blockpuzzle: line %d: %s\n", c.line, note.c_str());
        break;
      }
      case K::Button:
      case K::Type:
      case K::Swipe:
      case K::Hold: {
        std::string note;
        if (!DialogCommand(c, note)) {
          // A text meant for a field is not echoed, as nothing typed is printed but the dump.
          const std::string shown = c.kind == K::Type ? std::string("type ...") : c.text;
          error = "line " + std::to_string(c.line) + ": " + note + " (\"" + shown + "\")";
          return 2;
        }
        break;
      }
      case K::Show: Show(c.key); break;
      case K::BannerClick: {
        std::string note;
        if (!TapBanner(note)) {
          error = "line " + std::to_string(c.line) + ": " + note + " (\"" + c.text + "\")";
          return 2;
        }
        break;
      }
      case K::Window: Resize(c.width, c.height); break;
      // For this command the width field carries the top inset and the height field the bottom
      // one.
      case K::SafeArea: SetInsets(c.width, c.height); break;
      case K::Dump: std::printf("%s\n", DumpState().dump().c_str()); break;
      case K::Quit: Quit(); break;
    }
  }
  return 0;
}

nlohmann::ordered_json ScenarioRunner::DumpState() const {
  const auto& grid = *_game.grid;
  nlohmann::ordered_json board;
  board["width"] = grid.Width();
  board["height"] = grid.Height();
  auto cells = nlohmann::ordered_json::array(), shields = nlohmann::ordered_json::array();
  // Rows are written from the top down while y counts up, so on a board 10 high the first string
  // is y = 9.
  for (int y = grid.Height() - 1; y >= 0; --y) {
    std::string row, shieldRow;
    for (int x = 0; x < grid.Width(); ++x) {
      const auto* block = grid.GetGridBlockAt(x, y);
      row += block->IsActive() ? '1' : '0';
      shieldRow += std::to_string(block->Shields());
    }
    cells.push_back(row);
    shields.push_back(shieldRow);
  }
  board["cells"] = cells;
  board["shields"] = shields;
  auto tray = nlohmann::ordered_json::array();
  for (const BlockPiece* piece : _game.pieces->pieces) {
    nlohmann::ordered_json slot;
    slot["piece"] = piece->IsUsed() ? "!" : piece->GetPieceString();
    slot["shields"] = piece->GetShieldString();
    slot["used"] = piece->IsUsed();
    slot["unusable"] = piece->IsUnusable();
    tray.push_back(slot);
  }
  // An ordered object prints its keys in the order they are set, so moving a line here changes the
  // dump's layout.
  nlohmann::ordered_json state;
  state["board"] = board;
  state["tray"] = tray;
  state["score"] = ScoreManager::CurrentScore();
  state["matches"] = ScoreManager::CurrentMatches();
  state["piecesPlaced"] = ScoreManager::CurrentPiecesPlaced();
  state["streak"] = grid.Streak();
  state["gameOver"] = _game.gameOver->IsOver;
  state["ads"] = AdsState();
  state["sound"] = SoundPlayedState();
  state["haptics"] = HapticsPlayedState();
  state.update(GameOverState());  // its keys go last, in their order
  state.update(DialogsState());
  state["layout"] = LayoutState(_scene, _game, BannerStrip());
  return state;
}

}  // namespace App
