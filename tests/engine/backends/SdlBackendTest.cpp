// The window backend under SDL's dummy video driver: coordinates, focus, closing and typing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/backends/SdlBackend.h"
#include "engine/input/Input.h"
#include "engine/input/TextInputField.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace {

using Engine::SdlBackend;
using Engine::Vector2;
using Engine::Vector3;

TEST(SdlBackendCoordinates, WindowPointsMapToTheWorldForSeveralWindowSizes) {
  struct Case { Vector2 window, drawable; };
  // The second case has a drawable twice the window's size, as on a high-density display. A
  // mapping that left out that scale would put the window's centre a quarter of the way across the
  // screen.
  const Case cases[] = {{{540, 960}, {540, 960}}, {{540, 960}, {1080, 1920}}, {{300, 700}, {300, 700}},
                        {{720, 1280}, {720, 1280}}, {{800, 600}, {800, 600}}};
  Engine::Scene scene;
  auto& camObj = scene.CreateGameObject("Camera");
  camObj.transform().SetPosition({1, 2, -10});
  auto& cam = camObj.AddComponent<Engine::Camera>();
  cam.orthographicSize = 8;
  for (const Case& c : cases) {
    Engine::Screen::SetSize(int(c.drawable.x), int(c.drawable.y));
    // The camera fixes the height and the width follows the drawable's shape: 800 x 600 gives
    // halfW = 8 * 800 / 600, about 10.67.
    const float halfH = 8, halfW = 8 * c.drawable.x / c.drawable.y;
    const float unit = c.drawable.y / 16;  // pixels per world unit
    auto world = [&](Vector2 w) { return cam.ScreenToWorldPoint(SdlBackend::WindowToScreen(w, c.window, c.drawable)); };
    // At 540 x 960 a world unit is 60 pixels, so tol is 1/60. Window points map to pixel centres,
    // which leaves the corner points slightly inside the view's edges.
    const float tol = 1.0f / unit;  // within a pixel
    Vector3 centre = world({c.window.x / 2, c.window.y / 2});
    EXPECT_NEAR(centre.x, 1, tol);
    EXPECT_NEAR(centre.y, 2, tol);
    Vector3 topLeft = world({0, 0});
    EXPECT_NEAR(topLeft.x, 1 - halfW, tol);
    EXPECT_NEAR(topLeft.y, 2 + halfH, tol);
    Vector3 bottomRight = world({c.window.x - 1, c.window.y - 1});
    EXPECT_NEAR(bottomRight.x, 1 + halfW, tol);
    EXPECT_NEAR(bottomRight.y, 2 - halfH, tol);
  }
  // The screen size is static state and would otherwise carry over into later tests.
  Engine::Screen::Reset();
}

TEST(SdlBackendCoordinates, DefaultWindowIsPortraitAndFitsTheDisplay) {
  struct Case { int w, h; };
  for (Case c : {Case{1920, 1050}, Case{1366, 728}, Case{800, 1280}, Case{400, 300}}) {
    Engine::Vector2Int s = SdlBackend::DefaultWindowSize(c.w, c.h);
    // Sizes are whole pixels and may miss 0.5625 by a little, hence the slack.
    EXPECT_NEAR(float(s.x) / float(s.y), 9.0f / 16.0f, 0.01f);
    // Skipped for the 400 x 300 display alone, where only the shape and the width are checked.
    if (c.h >= 380) {
      EXPECT_LE(s.y, c.h);
    }
    EXPECT_LE(s.x, c.w);
  }
}

// Logs focus and quit calls into the fixture's list and keeps the position of the latest press.
// lastPress starts at -1, so a press that never arrived can't pass for one at the origin.
class Recorder : public Engine::Component {
 public:
  explicit Recorder(std::vector<std::string>& log) : _log(log) {}
  Vector3 lastPress{-1, -1, -1};

 protected:
  void Update() override {
    if (Engine::Input::GetMouseButtonDown(0)) lastPress = Engine::Input::mousePosition();
  }
  void OnApplicationFocus(bool focus) override { _log.push_back(focus ? "Focus" : "FocusLost"); }
  void OnApplicationQuit() override { _log.push_back("Quit"); }

 private:
  std::vector<std::string>& _log;
};

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the backend is built, because SDL chooses its driver when video starts.
    // The 1 replaces a driver already set in the environment.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine::Time::Reset();
    Engine::Input::Reset();
    backend = std::make_unique<SdlBackend>(Engine::SdlBackendSettings{200, 400, "test", false, false});
    ASSERT_TRUE(backend->ok());
    recorder = &scene.CreateGameObject("Recorder").AddComponent<Recorder>(log);
    scene.CreateGameObject("Camera").AddComponent<Engine::Camera>();
    // Pumping first moves waiting driver events into the queue, where the flush can reach them.
    // Left there, they could add focus entries to a test's log.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
  }
  // Addresses the event to the backend's own window. SDL_PushEvent copies the event, so the local
  // variable may go out of scope.
  void PushWindow(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(backend->window());
    SDL_PushEvent(&e);
  }
  void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }
  // Declared before scene because the recorder keeps a reference to it: members are destroyed in
  // reverse order, so the list outlives the component.
  std::vector<std::string> log;
  Engine::Scene scene;
  Recorder* recorder = nullptr;
  std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlBackendTest, FocusChangesReachTheSceneOnceEach) {
  // Three events but two changes: the second loss repeats the current state and must leave no
  // entry.
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(Engine::RunFrames(*backend, scene, 1), 1);
  // RunFrames ends with its own focus lost and quit.
  EXPECT_EQ(log, (std::vector<std::string>{"FocusLost", "Focus", "FocusLost", "Quit"}));
}

TEST_F(SdlBackendTest, ClosingSendsFocusLostThenQuitExactlyOnce) {
  // Takes the scene past its first frames. This run logs its own closing calls, so the list is
  // cleared before the run under test.
  EXPECT_EQ(Engine::RunFrames(*backend, scene, 2), 2);
  log.clear();
  // Window managers send focus lost with the close; it must not double the loop's own.
  PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindow(SDL_WINDOWEVENT_CLOSE);
  PushQuit();
  // With no frame limit, only the queued close can end this run. It does so in the first poll,
  // before a frame is counted.
  EXPECT_EQ(Engine::RunFrames(*backend, scene, -1), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"FocusLost", "Quit"}));
}

TEST_F(SdlBackendTest, MousePressesArriveInScreenPixelsWithYUp) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.x = 50;
  e.button.y = 100;
  e.button.windowID = SDL_GetWindowID(backend->window());
  SDL_PushEvent(&e);
  // The poll hands the press to Input, and the recorder reads it in the Update that Step runs, so
  // the poll must come first.
  ASSERT_TRUE(backend->PollEvents(scene));
  scene.Step(1.0f / 60);
  // Window y runs down and screen y runs up. Pixel 50 has its centre at 50.5, and y = 100 becomes
  // 400 - 100.5 = 299.5.
  EXPECT_FLOAT_EQ(recorder->lastPress.x, 50.5f);
  EXPECT_FLOAT_EQ(recorder->lastPress.y, 400 - 100.5f);
  EXPECT_EQ(Engine::Screen::width(), 200);
  EXPECT_EQ(Engine::Screen::height(), 400);
}

TEST_F(SdlBackendTest, ScreenshotsWriteTheCapturedWindowFrame) {
  EXPECT_FALSE(backend->SaveScreenshot("/tmp/never.png"));  // nothing captured yet
  // Must be on before the run, so that the presented frame is kept for the screenshot.
  backend->SetCaptureFrames(true);
  Engine::RunFrames(*backend, scene, 1);
  const std::string path = ::testing::TempDir() + "/sdl-window.png";
  EXPECT_TRUE(backend->SaveScreenshot(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[4] = {};
  EXPECT_EQ(std::fread(sig, 1, 4, f), 4u);
  std::fclose(f);
  // Bytes 1 to 3 of a PNG file spell its name; byte 0 is not a letter and is left unchecked.
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(sig[2], 'N');
  EXPECT_EQ(sig[3], 'G');
}

TEST_F(SdlBackendTest, ResizingUpdatesTheScreenAndKeepsTheCameraHeight) {
  auto* cam = Engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  cam->orthographicSize = 8;
  SDL_SetWindowSize(backend->window(), 300, 400);
  SDL_PumpEvents();
  // Pushed by hand so that the poll sees a size change whether or not the dummy driver sends one.
  PushWindow(SDL_WINDOWEVENT_SIZE_CHANGED);
  ASSERT_TRUE(backend->PollEvents(scene));
  EXPECT_EQ(Engine::Screen::width(), 300);
  EXPECT_EQ(Engine::Screen::height(), 400);
  // The world view stays 16 units high; only its width follows the window.
  const Vector3 top = cam->ScreenToWorldPoint({150, 400, 0});
  // The right edge at mid height: half the height is 8 and the shape is 300 / 400, so x is 8 *
  // 0.75 = 6.
  const Vector3 right = cam->ScreenToWorldPoint({300, 200, 0});
  EXPECT_NEAR(top.y, 8, 1e-4f);
  EXPECT_NEAR(right.x, 8 * 300.0f / 400.0f, 1e-4f);
}

TEST_F(SdlBackendTest, FramesArePacedToTheTargetRateAndReportTheirRealLength) {
  const int saved = Engine::Time::targetFrameRate();
  Engine::Time::SetTargetFrameRate(20);
  backend->WaitForNextFrame();  // starts the clock
  const auto start = std::chrono::steady_clock::now();
  float reported = 0;
  // At 20 frames a second each wait lasts 0.05 s and three last 0.15 s. The lower bounds leave 1
  // ms for rounding.
  for (int i = 0; i < 3; ++i) {
    const float dt = backend->WaitForNextFrame();
    EXPECT_GE(dt, 0.049f);
    reported += dt;
  }
  const float real = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(real, 0.149f);
  // A wait that returned the nominal 0.05 s would fail here once its oversleeping added up to more
  // than 20 ms.
  EXPECT_NEAR(reported, real, 0.02f);
  Engine::Time::SetTargetFrameRate(saved);
}

TEST_F(SdlBackendTest, TextInputRunsOnlyWhileAFieldIsFocused) {
  auto& object = scene.CreateGameObject("Field");
  object.AddComponent<Engine::TextRenderer>();
  auto& field = object.AddComponent<Engine::TextInputField>();
  SDL_StartTextInput();  // as SDL does on its own at start-up
  // PollEvents is what brings SDL's text input in line with the focused field, so each step polls
  // before it looks.
  ASSERT_TRUE(backend->PollEvents(scene));
  EXPECT_FALSE(SDL_IsTextInputActive()) << "no keyboard while nothing is edited";

  field.ActivateInputField();
  ASSERT_TRUE(backend->PollEvents(scene));
  EXPECT_TRUE(SDL_IsTextInputActive());
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(backend->window());
  // The text mixes a one-byte and a two-byte UTF-8 character, and both must reach the field
  // unchanged. snprintf keeps the copy within SDL's fixed buffer and ends it with a null.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "4\xC3\xA9");
  SDL_PushEvent(&e);
  ASSERT_TRUE(backend->PollEvents(scene));
  EXPECT_EQ(field.text(), "4\xC3\xA9");

  field.DeactivateInputField();
  ASSERT_TRUE(backend->PollEvents(scene));
  EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
