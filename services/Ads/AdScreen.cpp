/*
 * Runs a fullscreen ad as one scene component with child sprites and texts. Awake builds the
 * children once and lays them out; after that each Update settles the reward, follows the camera,
 * refreshes the countdown and reads the pointer. Layout computes the drawn positions and the hit
 * boxes together, so presses are tested in world space against what is on screen. Closing is a
 * one-way flag: Update reports it once and then does nothing, leaving removal to the owner.
 */
#include "services/Ads/AdScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/art/GeneratedAssets.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererPass.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace Services {
namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

// Without a camera the screen lays itself out for the default view of the game.
constexpr float kFallbackHalfHeight = 9.4f;

// With no camera the point comes back unchanged, still in screen units.
Vector2 ToWorld(Vector2 screen) {
  const Engine::Camera* camera = Engine::Camera::main();
  if (!camera) return screen;
  const Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
  return {world.x, world.y};
}

}  // namespace

// A flat, opaque rectangle centred on its object. The backdrop covers the whole view: drawn as
// stretched, blended art it cost the software renderer more than the whole game below it.
class AdScreen::Fill final : public Engine::Renderer {
 public:
  Color color;
  Vector2 size;

  // Corners pass through the transform, so the quad follows the screen object as Layout moves it.
  // They run anticlockwise from the lower left.
  void Draw(Engine::DrawContext& context) override {
    const Engine::Transform& t = transform();
    const float x = size.x / 2, y = size.y / 2;
    const Vector3 corners[4] = {t.TransformPoint({-x, -y, 0}), t.TransformPoint({x, -y, 0}), t.TransformPoint({x, y, 0}),
                                t.TransformPoint({-x, y, 0})};
    context.DrawQuad(nullptr, corners, 0, 0, 1, 1, color);
  }
};

bool AdScreen::Box::Contains(Vector2 p) const {
  // Edges count as inside. The box knows nothing of rotation or scale, which holds because Layout
  // gives world centres and half sizes.
  return std::fabs(p.x - centre.x) <= half.x && std::fabs(p.y - centre.y) <= half.y;
}

AdScreen::AdScreen(Settings settings, Events events) : _settings(std::move(settings)), _events(std::move(events)) {}

void AdScreen::Awake() {
  _visible = this;
  // Unscaled time keeps the countdown running while the game's own time is slowed or paused.
  _shownAt = Engine::Time::unscaledTime();
  Build();
  // Build must come first, as Layout dereferences the child pointers it sets. Storing the view
  // here spares the first Update a second layout.
  _laidOut = CurrentView();
  Layout(*_laidOut);
}

void AdScreen::OnDestroy() {
  // A newer screen may have taken over the pointer in its own Awake, so only the current holder
  // clears it.
  if (_visible == this) _visible = nullptr;
  // Runs only if the owner has not called Detach, which empties the events. The handler is moved
  // out and the rest cleared first, so nothing more can be reported while it runs.
  if (auto gone = std::move(_events.gone)) {
    _events = {};
    gone();
  }
}

double AdScreen::Elapsed() const { return Engine::Time::unscaledTime() - _shownAt; }

bool AdScreen::CloseUsable() const {
  return _settings.format == AdFormat::Rewarded || Elapsed() >= _settings.closeableAfterSeconds;
}

std::optional<Vector2> AdScreen::CloseButtonWorld() const {
  if (_closing || !CloseUsable()) return std::nullopt;
  return _close.centre;
}

std::optional<Vector2> AdScreen::ClickTargetWorld() const {
  if (_closing) return std::nullopt;
  return _click.centre;
}

std::string AdScreen::CountdownText() const {
  // Rounds up so a started second still counts: with a countdown of 5 and 2.3 seconds elapsed, 2.7
  // becomes 3. At 5 seconds it reaches 0 and the closing text appears.
  const int left = static_cast<int>(std::ceil(_settings.countdownSeconds - Elapsed()));
  if (_settings.format == AdFormat::Rewarded)
    return _rewardEarned ? "Reward earned" : "Reward in " + std::to_string(std::max(left, 1));
  return left > 0 ? "Ad ends in " + std::to_string(left) : "Thanks for watching";
}

// Orders stack from kSortingOrder: backdrop 30000, panel 30001, creative and buttons 30002, blocks
// and texts 30003.
Engine::SpriteRenderer& AdScreen::Sprite(const char* name, const char* art, int order) {
  Engine::GameObject& o = scene().CreateGameObject(name, &transform());
  auto& r = o.AddComponent<Engine::SpriteRenderer>(Engine::GeneratedAssets::Shared().GetSprite(art), kSortingOrder + order);
  r.drawMode = Engine::SpriteDrawMode::Sliced;
  return r;
}

Engine::TextRenderer& AdScreen::Label(const char* name, int order, bool bold) {
  Engine::GameObject& o = scene().CreateGameObject(name, &transform());
  auto& t = o.AddComponent<Engine::TextRenderer>();
  t.sortingOrder = kSortingOrder + order;
  t.bold = bold;
  t.wordWrap = false;
  return t;
}

void AdScreen::Build() {
  // Has to precede the Sprite calls, which fetch their art by name.
  Engine::GeneratedAssets::Shared().EnsureGenerated();
  _backdrop = &scene().CreateGameObject("Ad Backdrop", &transform()).AddComponent<Fill>();
  _backdrop->sortingOrder = kSortingOrder;
  _backdrop->color = Color::FromHex("#0C1124");
  _panel = &Sprite("Ad Panel", "panel", 1);
  _creative = &Sprite("Ad Creative", "panel", 2);
  _creative->color = Color(0.45f, 0.5f, 0.62f, 1);  // a darker well: the sample's blocks stand out
  const char* colours[] = {"block_blue", "block_red", "block_yellow", "block_green", "block_purple"};
  for (int i = 0; i < kBlocks; ++i) {
    _blocks[i] = &Sprite("Ad Creative Block", colours[i], 3);
    // Blocks are sized through their transform's scale in Layout, unlike the sliced sprites, which
    // get a size.
    _blocks[i]->drawMode = Engine::SpriteDrawMode::Simple;
  }
  _clickButton = &Sprite("Ad Learn More", "button", 2);
  _closeButton = &Sprite("Ad Close", "button", 2);
  _closeButton->color = Color(0.55f, 0.6f, 0.72f, 1);
  _title = &Label("Ad Title", 3, true);
  _title->SetText("Advertisement");
  _subtitle = &Label("Ad Format", 3, false);
  _subtitle->color = Color(0.78f, 0.84f, 0.96f, 1);
  const char* format = _settings.format == AdFormat::Rewarded ? "Rewarded video" : "Interstitial";
  // The two escaped bytes are a middle dot in UTF-8; without a network name the separator is left
  // out too.
  _subtitle->SetText(std::string(format) + (_settings.networkName.empty() ? "" : " \xC2\xB7 " + _settings.networkName));
  _creativeText = &Label("Ad Creative Text", 3, false);
  _creativeText->wordWrap = true;
  _creativeText->SetText("<b>Sample ad</b>\n<size=70%>shown by the local ad service</size>");
  _creativeText->color = Color(0.92f, 0.95f, 1.0f, 1);
  _countdown = &Label("Ad Countdown", 3, true);
  _clickText = &Label("Ad Learn More Text", 3, true);
  _clickText->SetText("Learn more");
  _closeText = &Label("Ad Close Text", 3, true);
  _closeText->SetText("X");
}

AdScreen::View AdScreen::CurrentView() {
  const Engine::Camera* camera = Engine::Camera::main();
  return {camera ? camera->orthographicSize : kFallbackHalfHeight, Engine::Screen::width(), Engine::Screen::height(),
          camera ? camera->transform().position() : Vector3::Zero()};
}

void AdScreen::Layout(const View& view) {
  const float halfH = view.halfHeight;
  // The lower bound of 1 avoids dividing by zero when the window has no height.
  const float halfW = halfH * float(view.width) / float(std::max(view.height, 1));
  const Vector3 eye = view.eye;
  transform().SetPosition({eye.x, eye.y, 0});
  // One unit of layout: a tenth of the widest portrait column that fits the view.
  const float u = std::min(2 * halfW, 2 * halfH * 0.5625f) / 10;
  auto place = [](Engine::Component& c, float x, float y) { c.transform().SetLocalPosition({x, y, 0}); };
  auto text = [&](Engine::TextRenderer& t, float x, float y, float size, float width) {
    place(t, x, y);
    t.fontSize = size * u;
    t.rectSize = {width * u, size * u * 2.2f};
  };

  // Reaches one world unit past each edge of the view.
  _backdrop->size = {2 * halfW + 2, 2 * halfH + 2};
  // With a half height of 9.4 in a 1080 by 1920 window, u is 1.0575 and the panel about 9.73 by
  // 13.96. A 1920 by 1080 window gives the same u, because there the height is the limit.
  const Vector2 panel{9.2f * u, 13.2f * u};
  _panel->size = panel;
  place(*_panel, 0, 0);
  text(*_title, 0, 5.4f * u, 0.8f, 8.6f);
  text(*_subtitle, 0, 4.4f * u, 0.42f, 8.6f);
  _creative->size = {7.6f * u, 4.6f * u};
  place(*_creative, 0, 1.1f * u);
  // A small piece of blocks over the caption, like a puzzle game's ad.
  const Vector2 cells[kBlocks] = {{-1.5f, 0}, {-0.5f, 0}, {0.5f, 0}, {1.5f, 0}, {0.5f, 1}};
  for (int i = 0; i < kBlocks; ++i) {
    place(*_blocks[i], cells[i].x * 0.85f * u, 1.55f * u + cells[i].y * 0.85f * u);
    _blocks[i]->transform().SetLocalScale({0.8f * u, 0.8f * u, 1});
  }
  text(*_creativeText, 0, 0.0f * u, 0.55f, 7.0f);
  // Overrides the single-line height of 1.21 u that text() has just set, making room for two
  // lines, so it must follow that call.
  _creativeText->rectSize.y = 2.0f * u;
  // Sized for its longest line, "Thanks for watching", to keep clear of the panel's edges.
  text(*_countdown, 0, -2.5f * u, 0.6f, 8.6f);
  _clickButton->size = {5.4f * u, 1.5f * u};
  // Hit boxes are in world coordinates and include the eye, while place() takes offsets local to
  // this object. Change the offset in both or presses will miss the button.
  _click = {{eye.x, eye.y - 4.6f * u}, _clickButton->size * 0.5f};
  place(*_clickButton, 0, -4.6f * u);
  text(*_clickText, 0, -4.6f * u, 0.55f, 5.0f);
  const float closeSide = std::max(1.2f * u, 0.9f);  // the art's rounded border needs 0.88
  // Anchored to the view's corner, not the panel's. In the 1080 by 1920 example the side is 1.269
  // and the centre lies about 4.02 right of and 8.13 above the eye.
  const Vector2 closeAt{halfW - 0.6f * u - closeSide / 2, halfH - 0.6f * u - closeSide / 2};
  _closeButton->size = {closeSide, closeSide};
  _close = {{eye.x + closeAt.x, eye.y + closeAt.y}, {closeSide / 2, closeSide / 2}};
  place(*_closeButton, closeAt.x, closeAt.y);
  text(*_closeText, closeAt.x, closeAt.y, 0.6f, 1.2f);
}

void AdScreen::Update() {
  if (_closing) return;
  // Comes before the pointer is read, so a close in the very frame the countdown ends still earns
  // the reward. The flag is set before the handler runs, and Update goes on using the screen
  // afterwards, so the handler must not destroy it on the spot.
  if (_settings.format == AdFormat::Rewarded && !_rewardEarned && Elapsed() >= _settings.countdownSeconds) {
    _rewardEarned = true;
    if (_events.rewardEarned) _events.rewardEarned();
  }
  // Laid out again only when the view changes; the countdown's text only when it changes.
  if (const View view = CurrentView(); view != _laidOut) {
    _laidOut = view;
    Layout(view);
  }
  if (std::string countdown = CountdownText(); countdown != _countdown->text) _countdown->SetText(std::move(countdown));
  const float closeAlpha = CloseUsable() ? 1.0f : 0.35f;
  _closeButton->color.a = closeAlpha;
  _closeText->color.a = closeAlpha;
  // The automatic close wins over the pointer in its frame; a press or release then is not read.
  if (_settings.autoCloseSeconds && Elapsed() >= *_settings.autoCloseSeconds) _closing = true;
  else ReadPointer();
  // A copy: the owner detaches the screen from inside its handler.
  if (_closing)
    if (auto closed = _events.closed) closed();
}

void AdScreen::ReadPointer() {
  std::optional<Vector2> down, up;
  const Vector3 mouse = Engine::Input::mousePosition();
  if (Engine::Input::GetMouseButtonDown(0)) down = Vector2{mouse.x, mouse.y};
  if (Engine::Input::GetMouseButtonUp(0)) up = Vector2{mouse.x, mouse.y};
  // The mouse's own simulated touch is the press just read.
  for (const Engine::Touch& t : Engine::Input::touches()) {
    if (t.fingerId == Engine::Input::kMouseFingerId) continue;
    if (t.phase == Engine::TouchPhase::Began) down = t.position;
    if (t.phase == Engine::TouchPhase::Ended) up = t.position;
  }
  // Handled before the release, so a tap that begins and ends within one frame still counts. All
  // fingers share this one remembered target, and a press elsewhere resets it to None.
  if (down) _pressed = TargetAt(*down);
  if (!up) return;
  const Target released = TargetAt(*up);
  // Each release uses up the remembered press, so a second release without a new press finds None
  // and does nothing.
  const Target pressed = std::exchange(_pressed, Target::None);
  if (released != pressed) return;
  if (released == Target::Close) _closing = true;
  if (released == Target::Click && _events.clicked) _events.clicked();
}

AdScreen::Target AdScreen::TargetAt(Vector2 screen) const {
  const Vector2 world = ToWorld(screen);
  // Close is tested first and wins where the boxes overlap. A press made before it becomes usable
  // is not remembered as Close, so releasing it later does not close the ad.
  if (CloseUsable() && _close.Contains(world)) return Target::Close;
  if (_click.Contains(world)) return Target::Click;
  return Target::None;
}

}  // namespace Services
