#pragma once
// The visual of one cell (a board cell or a tray piece's display cell), driven by the cell's
// state changes: the block picture, a glow over blocks the held piece would clear, the
// placement highlight, the shadow and the shield badge with its count.
//
// Showing and hiding happen at once; an animated hide waits for its delay first (a routine),
// so the sweep of a board reset and the order of a clear stay visible. The landing, bobbing
// and bursting motions join this component later.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

class SoundGroup;
namespace Engine {
class GameObject;
}

class GridBlockDisplay : public Engine::Component {
 public:
  static constexpr float HIGHLIGHT_DISPLAY_DURATION = 0.15f;
  static constexpr float HIGHLIGHT_TARGET_ALPHA = 0.35f;

  // The designer's template of a cell's visual (assets/grid/GridBlockDisplay.json).
  struct Settings {
    std::string blockSprite = "block_blue";
    std::string glowSprite = "glow";
    std::string highlightSprite = "highlight";
    std::string shadowSprite = "shadow";
    std::string shieldSprite = "shield";
    std::string shieldBreakSound = "shield";  // sound group name; empty for none
    Engine::Vector2 shadowDirection = {0.0f, 1.0f};
    float maxShadowHeight = 0.2f;
    float maxShadowAlpha = 0.6f;
    float breakableHighlightAlpha = 0.6f;
    Engine::Color glowColor = Engine::Color::White();
    Engine::Color highlightColor = Engine::Color::White();
    Engine::Vector2 shieldOffset = {0.25f, 0.25f};
    float shieldScale = 0.5f;
    int sortingOrder = 10;  // base draw order of the cell: shadow, block, glow, badge above it

    static Settings FromJson(const nlohmann::json& j);
    static Settings Load(const std::string& assetPath = "grid/GridBlockDisplay.json");
  };

  // Designer-wired parts (made by Build).
  Engine::Transform* totalBlockTransform = nullptr;
  Engine::Transform* blockTransform = nullptr;
  Engine::SpriteRenderer* blockSpriteRenderer = nullptr;
  Engine::SpriteRenderer* blockOverlaySpriteRenderer = nullptr;
  Engine::SpriteRenderer* highlightSpriteRenderer = nullptr;
  Engine::SpriteRenderer* shadowSpriteRenderer = nullptr;
  Engine::GameObject* shieldDisplay = nullptr;
  Engine::SpriteRenderer* breaksLeft = nullptr;  // the shield count as a digit glyph
  std::shared_ptr<SoundGroup> shieldBreakSound;
  Engine::Vector2 shadowDirection = {0.0f, 1.0f};
  float maxShadowHeight = 0.2f;
  float maxShadowAlpha = 0.6f;
  float breakableHighlightAlpha = 0.6f;

  // Where a placed block starts relative to its cell.
  Engine::Vector2 InitialOffset;

  // Adds the display and its parts (child objects with sprite renderers) to `cell`.
  static GridBlockDisplay& Build(Engine::GameObject& cell, const Settings& settings);

  void StoreGridIndices(int x, int y) {
    _x = x;
    _y = y;
  }
  void SetVisible(bool isVisible, bool immediate = false, float delay = 0);
  void SetHeightOffset(float t);
  Engine::Vector2 GetRelativeHeightPosition() const;
  void SetHighlight(bool isHighlighted);
  void DisplayBreakable(bool isBreakable, float delay);
  float GetBreakableSineHeight() const;
  void SetBlockAlpha(float a);
  // 0 hides the badge; otherwise it shows the count.
  void SetShieldsLeft(int count);
  void BreakShield();
  const Engine::Sprite* BlockSprite() const;
  void SetBlockSprite(const Engine::Sprite* sprite);

  bool IsVisible() const { return _isVisible; }
  float HeightOffset() const { return _heightOffset; }
  bool IsHighlighted() const { return _isHighlighted; }
  bool IsShownBreakable() const { return _isBreakable; }
  int ShieldsShown() const { return _shieldsShown; }
  Engine::Vector2Int GridIndices() const { return {_x, _y}; }

 private:
  Engine::Routine HideAfter(float delay);
  void ApplyVisible(bool visible);
  static void Show(Engine::SpriteRenderer* r, bool on);

  bool _isVisible = false;
  float _heightOffset = 0;
  int _x = 0, _y = 0;
  bool _isHighlighted = false;
  bool _isBreakable = false;
  int _shieldsShown = 0;
  Engine::RoutineHandle _clearingRoutine;
};
