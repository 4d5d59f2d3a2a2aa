/*
 * Measures the screen area that objects cover and reports it as JSON. ScreenRectOf passes the main
 * camera and one Extent through Collect, where each visible sprite and text widens it, and
 * ScreenRectJson turns the outcome into an array or null. LayoutState runs that for the named game
 * elements and adds the screen, safe area and banner figures.
 */
#include "app/LayoutProbe.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Scene.h"
#include "game/Grid/GridManager.h"
#include "game/Levels/LevelManager.h"
#include "zub-helpers/AspectRatio/AspectRatioComponents.h"

namespace App {
namespace {

// Starts inside out, so the first Add sets both ends and an Extent without points still has xMin >
// xMax. A single point gives xMin == xMax, which counts as not empty.
struct Extent {
  float xMin = std::numeric_limits<float>::max(), yMin = std::numeric_limits<float>::max();
  float xMax = std::numeric_limits<float>::lowest(), yMax = std::numeric_limits<float>::lowest();
  bool empty() const { return xMin > xMax; }
  void Add(Engine::Vector2 p) {
    xMin = std::min(xMin, p.x), yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x), yMax = std::max(yMax, p.y);
  }
};

bool Draws(const Engine::Renderer& renderer) { return renderer.enabled(); }

void AddSprite(const Engine::SpriteRenderer& sprite, const Engine::Camera& camera, Extent& extent) {
  if (!Draws(sprite) || !sprite.sprite || sprite.color.a <= 0) return;
  Engine::Vector3 corners[4];
  sprite.WorldCorners(corners);
  // Measured apart from the shared extent, so that a sprite dropped below leaves no trace in it:
  // one of 40 by 0.3 pixels is skipped although it is wide.
  Extent own;
  for (const Engine::Vector3& corner : corners) own.Add(Engine::Vector2(camera.WorldToScreenPoint(corner)));
  if (own.xMax - own.xMin < 0.5f || own.yMax - own.yMin < 0.5f) return;  // scaled to nothing
  extent.Add({own.xMin, own.yMin});
  extent.Add({own.xMax, own.yMax});
}

void AddText(const Engine::TextRenderer& text, const Engine::Camera& camera, Extent& extent) {
  if (!Draws(text) || text.color.a <= 0) return;
  const Engine::Rect bounds = text.textBounds();
  if (bounds.width <= 0 || bounds.height <= 0) return;
  // The bounds are in the text's own space, so each corner goes through its transform before the
  // camera projects it.
  for (const Engine::Vector2 corner : {Engine::Vector2(bounds.xMin(), bounds.yMin()), Engine::Vector2(bounds.xMax(), bounds.yMax())})
    extent.Add(Engine::Vector2(camera.WorldToScreenPoint(text.transform().TransformPoint(Engine::Vector3(corner)))));
}

void Collect(const Engine::GameObject& object, const Engine::Camera& camera, Extent& extent) {
  for (const Engine::SpriteRenderer* sprite : object.GetComponentsInChildren<Engine::SpriteRenderer>())
    AddSprite(*sprite, camera, extent);
  for (const Engine::TextRenderer* text : object.GetComponentsInChildren<Engine::TextRenderer>()) AddText(*text, camera, extent);
}

// A missing object and one that draws nothing both become JSON null, so the element's key stays in
// the dump.
nlohmann::ordered_json ElementOf(const Engine::GameObject* object) {
  return object ? ScreenRectJson(ScreenRectOf(*object)) : nlohmann::ordered_json();
}

}  // namespace

nlohmann::ordered_json ScreenRectJson(const std::optional<Engine::Rect>& rect) {
  if (!rect) return nullptr;
  // Tenths of a pixel: finer says nothing on a screen.
  auto tenths = [](float value) { return std::round(static_cast<double>(value) * 10) / 10; };
  // For example 12.34 becomes 123.4, rounds to 123 and is written as 12.3. Working in double keeps
  // the digits of a widened float out of the output.
  return nlohmann::ordered_json::array({tenths(rect->x), tenths(rect->y), tenths(rect->width), tenths(rect->height)});
}

std::optional<Engine::Rect> ScreenRectOf(const Engine::GameObject& object) {
  const Engine::Camera* camera = Engine::Camera::main();
  if (!camera || !object.activeInHierarchy()) return std::nullopt;
  Extent extent;
  Collect(object, *camera, extent);
  if (extent.empty()) return std::nullopt;
  return Engine::Rect::MinMaxRect(extent.xMin, extent.yMin, extent.xMax, extent.yMax);
}

nlohmann::ordered_json LayoutState(const Engine::Scene& scene, const GameScene& game,
                                   const std::optional<Engine::Rect>& bannerStrip) {
  const Engine::Rect safe = Engine::Screen::safeArea();
  // The height comes from a hook that may be unset; the band then has no height.
  const float banner =
      AspectRatioSafeAreaAligner::bannerHeightPixels ? AspectRatioSafeAreaAligner::bannerHeightPixels() : 0.0f;
  nlohmann::ordered_json elements;
  // Top to bottom, as on the screen.
  elements["bestScore"] = ElementOf(scene.FindAnywhere("High Score Display"));
  elements["score"] = ElementOf(scene.FindAnywhere("Score"));
  elements["level"] = ElementOf(game.levels ? &game.levels->gameObject() : nullptr);
  elements["board"] = ElementOf(game.grid ? &game.grid->gameObject() : nullptr);
  elements["tray"] = ElementOf(scene.FindAnywhere("Block Piece Manager"));
  nlohmann::ordered_json out;
  out["screen"] = nlohmann::ordered_json::array({Engine::Screen::width(), Engine::Screen::height()});
  out["safeArea"] = ScreenRectJson(safe);
  // With a safe area starting at y 34, a screen 1080 wide and a banner of 150, this gives [0, 34,
  // 1080, 150].
  out["bannerArea"] = ScreenRectJson(Engine::Rect(0, safe.y, static_cast<float>(Engine::Screen::width()), banner));
  out["banner"] = ScreenRectJson(bannerStrip);
  out["elements"] = elements;
  return out;
}

}  // namespace App
