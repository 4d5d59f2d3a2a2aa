/*
 * Connects an SDL window to the engine: operating system events become input, text and focus
 * calls, and the scene is drawn through an SDL renderer. Window size in points and drawable size
 * in pixels are kept side by side, because mouse events use the first and drawing the second. The
 * renderer pointer doubles as the sign of a successful start: without it polling asks to close and
 * presenting does nothing. Frame timing measures from the start of one frame to the start of the
 * next.
 */
#include "engine/backends/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <thread>

#include "engine/input/Input.h"
#include "engine/input/TextInputField.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/RendererPass.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace Engine {

// Scales each axis separately and flips y. With a 400x800 window drawn at 800x1600, the top-left
// point (0, 0) becomes (1, 1599). An empty window axis falls back to a scale of 1 to avoid
// dividing by zero.
Vector2 SdlBackend::WindowToScreen(Vector2 window, Vector2 windowSize, Vector2 drawableSize) {
  const float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f;
  const float sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f;
  // Window coordinates are whole pixels; map their centres so both backends agree on which
  // pixel a point is in.
  return {(window.x + 0.5f) * sx, drawableSize.y - (window.y + 0.5f) * sy};
}

// Height leads unless the result is too wide. A usable 1920x1000 gives 478x850; a usable 400x1000
// would also want 478, so width leads instead and gives 360x640. The 320 minimum applies to the
// height before this narrowing, and an unknown width of 0 skips it.
Vector2Int SdlBackend::DefaultWindowSize(int usableWidth, int usableHeight) {
  int h = std::max(320, int(float(usableHeight) * 0.85f));
  int w = h * 9 / 16;
  if (w > usableWidth && usableWidth > 0) {
    w = int(float(usableWidth) * 0.9f);
    h = w * 16 / 9;
  }
  return {w, h};
}

// Each early return leaves the renderer null, which ok() reports and PollEvents turns into an
// immediate close.
SdlBackend::SdlBackend(SdlBackendSettings settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error(std::string("SdlBackend: no video: ") + SDL_GetError());
    return;
  }
  int w = settings.width, h = settings.height;
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
  if (w <= 0 || h <= 0) {
    // These values stay in use if SDL cannot report the display's bounds.
    SDL_Rect usable{0, 0, 540, 1060};
    SDL_GetDisplayUsableBounds(0, &usable);
    Vector2Int size = DefaultWindowSize(usable.w, usable.h);
    w = size.x;
    h = size.y;
  }
  _window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!_window) {
    Log::Error(std::string("SdlBackend: cannot open a window: ") + SDL_GetError());
    return;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  _renderer = SDL_CreateRenderer(_window, -1, flags);
  // Falls back to software drawing where no accelerated renderer can be made.
  if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_renderer) {
    Log::Error(std::string("SdlBackend: no renderer: ") + SDL_GetError());
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(_renderer, &info);
  // Vsync was only a request, so the flag is read back from the renderer obtained;
  // WaitForNextFrame picks its slack by it.
  _vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  Log::Info(std::string("SdlBackend: renderer ") + info.name + (_vsync ? " with vsync" : ""));
  UpdateScreenSize();
  if (settings.audio) _audio.Open();
}

// Teardown runs from dependants to owners: textures let go of the renderer, the renderer goes
// before its window, and the SDL subsystems go last.
SdlBackend::~SdlBackend() {
  _audio.Close();
  if (_captured) SDL_FreeSurface(_captured);
  if (_renderer) {
    Texture::ForgetRendererEverywhere(_renderer);
    SDL_DestroyRenderer(_renderer);
  }
  if (_window) SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::UpdateScreenSize() {
  SDL_GetWindowSize(_window, &_winW, &_winH);
  // If the output size is unavailable, one point is taken as one pixel.
  if (SDL_GetRendererOutputSize(_renderer, &_drawW, &_drawH) != 0) {
    _drawW = _winW;
    _drawH = _winH;
  }
  Screen::SetSize(_drawW, _drawH);
}

// Gives each SDL finger id a small number that lasts while the finger is down. Forgetting still
// returns the old number, so the release reaches the right touch. Numbers count up from 0 without
// reuse: a finger that gets 0, lifts and presses again gets 1. They therefore don't collide with
// the mouse's id of -1.
int SdlBackend::FingerSlot(int64_t sdlFinger, bool forget) {
  auto it = _fingers.find(sdlFinger);
  int slot = it != _fingers.end() ? it->second : (_fingers[sdlFinger] = _nextFinger++);
  if (forget) _fingers.erase(sdlFinger);
  return slot;
}

bool SdlBackend::PollEvents(Scene& scene) {
  // Must precede any feeding, as it clears the last frame's button edges and finished touches.
  Input::BeginFrame();
  if (!_renderer) return false;
  // Text input (and a phone's keyboard) only while a field is focused; SDL starts it on its own.
  const bool typing = TextInputField::focused() != nullptr;
  if (typing != bool(SDL_IsTextInputActive())) typing ? SDL_StartTextInput() : SDL_StopTextInput();
  // Read the whole batch first: a close in it outranks a focus change next to it.
  std::vector<SDL_Event> events;
  SDL_Event e;
  bool closing = false;
  while (SDL_PollEvent(&e)) {
    events.push_back(e);
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) closing = true;
  }
  for (const SDL_Event& ev : events) {
    // Skipping this leaves _focused true, so RunFrames sends the one focus-lost call itself.
    if (closing && ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) continue;
    // Events queued before the close are still handled; those after it are dropped.
    if (!Handle(ev, scene)) return false;
  }
  return !closing;
}

// Translates one event; types it has no use for return true and keep the app running.
bool SdlBackend::Handle(const SDL_Event& e, Scene& scene) {
  const Vector2 winSize{float(_winW), float(_winH)}, drawSize{float(_drawW), float(_drawH)};
  auto toScreen = [&](int x, int y) { return WindowToScreen({float(x), float(y)}, winSize, drawSize); };
  auto button = [](Uint8 b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1; };
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return false;
        case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateScreenSize(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // The assignment inside the call stores the new state and passes it on; the test before
          // it drops repeats.
          if (!_focused) scene.SendApplicationFocus(_focused = true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (_focused) scene.SendApplicationFocus(_focused = false);
          break;
        default: break;
      }
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (int b = button(e.button.button); b >= 0)
        Input::FeedMouseButton(e.type == SDL_MOUSEBUTTONDOWN, toScreen(e.button.x, e.button.y), b);
      return true;
    case SDL_MOUSEMOTION:
      Input::FeedMouseMove(toScreen(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Real touches from here on; the mouse events SDL makes from them stay mouse-only.
      Input::SetSimulateTouchWithMouse(false);
      // SDL gives finger positions as fractions of the window with y down. On an 800x1600
      // drawable, (0.25, 0.25) becomes (200, 1200).
      const Vector2 p{e.tfinger.x * float(_drawW), (1.0f - e.tfinger.y) * float(_drawH)};
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      Input::FeedTouch(FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERUP), phase, p);
      return true;
    }
    case SDL_TEXTINPUT:
      TextInputField::FeedText(e.text.text);
      return true;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: TextInputField::FeedKey(TextInputField::Key::Backspace); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: TextInputField::FeedKey(TextInputField::Key::Submit); break;
        case SDLK_ESCAPE: TextInputField::FeedKey(TextInputField::Key::Cancel); break;
        default: break;
      }
      return true;
    default:
      return true;
  }
}

void SdlBackend::Present(Scene& scene) {
  if (!_renderer) return;
  RendererPass::Draw(scene, _renderer, _drawW, _drawH);
  // The read-back has to come before SDL_RenderPresent, after which the back buffer's contents are
  // no longer defined.
  if (_capture) {
    // A resized drawable needs a new surface, since the pixels are read at the current output
    // size.
    if (_captured && (_captured->w != _drawW || _captured->h != _drawH)) {
      SDL_FreeSurface(_captured);
      _captured = nullptr;
    }
    if (!_captured) _captured = SDL_CreateRGBSurfaceWithFormat(0, _drawW, _drawH, 32, SDL_PIXELFORMAT_RGBA32);
    if (_captured) SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, _captured->pixels, _captured->pitch);
  }
  SDL_RenderPresent(_renderer);
}

// Returns measured time, except on the first frame, which has no predecessor and reports the
// nominal step.
float SdlBackend::WaitForNextFrame() {
  using Clock = std::chrono::steady_clock;
  const int fps = Time::targetFrameRate();
  if (_firstFrame) {
    _firstFrame = false;
    _frameStart = Clock::now();
    return 1.0f / float(fps > 0 ? fps : 60);
  }
  // With vsync, presenting already waited for the display; sleep only to reach a lower target.
  if (fps > 0) {
    const auto due = _frameStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // Under vsync a frame within 4 ms of its due time starts at once; waiting out the remainder
    // could miss the next display refresh.
    const auto slack = std::chrono::milliseconds(_vsync ? 4 : 0);
    if (Clock::now() + slack < due) {
      // Sleeping may overrun, so it stops 1 ms early and the loop below yields through the rest.
      std::this_thread::sleep_until(due - std::chrono::milliseconds(1));
      while (Clock::now() < due) std::this_thread::yield();
    }
  }
  const auto now = Clock::now();
  const float elapsed = std::chrono::duration<float>(now - _frameStart).count();
  // Counting from the actual start, not the due time, means a late frame isn't followed by
  // shortened ones to catch up.
  _frameStart = now;
  return elapsed;
}

bool SdlBackend::SaveScreenshot(const std::string& pngPath) {
  // Needs SetCaptureFrames(true) and a Present after it.
  if (!_captured) {
    Log::Error("screenshot " + pngPath + " not written: no frame was captured");
    return false;
  }
  if (IMG_SavePNG(_captured, pngPath.c_str()) != 0) {
    Log::Error("screenshot " + pngPath + " not written: " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace Engine
