#pragma once
// The visual of one cell (a board cell or a tray piece's display cell), driven by the cell's
// state changes: the block picture, a glow over blocks the held piece would clear, the
// placement highlight, the shadow and the shield badge with its count.
//
// Parts: the cell holds the highlight and the whole block (totalBlockTransform: offset while a
// placed block flies in); the whole block holds the shadow, which stays on the cell, and the
// picture (blockTransform: scaled, and lifted along shadowDirection by the height offset);
// the picture carries the glow and the shield badge, so both rise, bob and shrink with it.
//
// Motions are routines of this component, stepped by scaled frame time: landing, clearing,
// the highlight fade, bobbing and its end. Every motion of length <= 0 is complete at once,
// and on a display that is not live (no frames run) every change is applied at once.
//
// Bursts (the clear's and the shield break's particles) are made on first use: most cells of
// a tray piece never need them. The cell's sprite randomizer picks only when asked
// (RandomizeSprite): picking on its own first frame would overwrite the colours a restored
// board or a new tray shape set in the frame the cell was made.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/Grid/DisplayBreakableAnimationSettings.h"

class CustomFontDisplay;
class Puffer;
class SoundGroup;
class SpriteRandomizer;
namespace Engine {
class GameObject;
class ParticleSystem;
}  // namespace Engine

class GridBlockDisplay : public Engine::Component {
 public:
  static constexpr float HIGHLIGHT_DISPLAY_DURATION = 0.15f;
  static constexpr float HIGHLIGHT_TARGET_ALPHA = 0.35f;

  // The designer's template of a cell's visual (assets/grid/GridBlockDisplay.json). Without
  // it a block lands along straight lines and every other motion is instant; the asset gives
  // the motions their feel.
  struct Settings {
    std::string blockSprite = "block_blue";
    std::string glowSprite = "glow";
    std::string highlightSprite = "highlight";
    std::string shadowSprite = "shadow";
    std::string shieldSprite = "shield";
    std::string shieldBreakSound = "shield";  // sound group name; empty for none
    std::string shieldFont = "small";         // sprite font of the shield count; empty for none
    std::string clearParticles = "clear";     // presets of assets/art/particles.json; empty for none
    std::string shieldBreakParticles = "shield_break";
    float clearTintLighten = 0.0f;  // 0: the clear's burst in the block's colour; 1: white
    // The pictures RandomizeSprite picks from, and the names a saved board's colours may take.
    // The scene sets the tray's list here (one palette for the whole game).
    std::vector<std::string> blockSprites;
    Engine::Vector2 shadowDirection = {0.0f, 1.0f};
    float maxShadowHeight = 0.2f;
    float maxShadowAlpha = 0.6f;
    Engine::AnimationCurve shadowAlphaCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    float placeDuration = 0.15f;
    Engine::AnimationCurve placeCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::AnimationCurve movePlaceCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    DisplayBreakableAnimationSettings breakableAnimationSettings;
    float breakDuration = 0.0f;
    Engine::AnimationCurve breakCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    Engine::AnimationCurve breakOffsetCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    float breakableHighlightAlpha = 0.6f;
    Engine::Color glowColor = Engine::Color::White();
    Engine::Color highlightColor = Engine::Color::White();
    Engine::Vector2 shieldOffset = {0.25f, 0.25f};
    float shieldScale = 0.5f;
    float shieldFontSize = 0.5f;        // in the badge's units
    Engine::Vector2 shieldTextOffset;   // of the count on the badge
    std::shared_ptr<const nlohmann::json> shieldPuffer;  // the badge's pop (Puffer's values); null: its defaults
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
  SpriteRandomizer* blockSpriteRandomizer = nullptr;
  Engine::GameObject* shieldDisplay = nullptr;
  CustomFontDisplay* breaksLeft = nullptr;  // the shield count; null without a font
  Puffer* breaksPuffer = nullptr;           // on the badge
  Engine::ParticleSystem* breakShieldPS = nullptr;  // made on the first shield break
  Engine::ParticleSystem* ps = nullptr;             // made on the first clear
  std::shared_ptr<SoundGroup> shieldBreakSound;
  Engine::Vector2 shadowDirection = {0.0f, 1.0f};
  float maxShadowHeight = 0.2f;
  float maxShadowAlpha = 0.6f;
  Engine::AnimationCurve shadowAlphaCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float placeDuration = 0.15f;
  Engine::AnimationCurve placeCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  Engine::AnimationCurve movePlaceCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  DisplayBreakableAnimationSettings breakableAnimationSettings;
  float breakDuration = 0.0f;
  Engine::AnimationCurve breakCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  Engine::AnimationCurve breakOffsetCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
  float breakableHighlightAlpha = 0.6f;

  // Where a placed block starts relative to its cell.
  Engine::Vector2 InitialOffset;

  // Adds the display and its parts (child objects with sprite renderers) to `cell`.
  static GridBlockDisplay& Build(Engine::GameObject& cell, const Settings& settings);

  void StoreGridIndices(int x, int y) {
    _x = x;
    _y = y;
  }
  // Immediate: the block is shown or hidden now. Animated, only on a change: a shown block
  // lands from InitialOffset; a hidden one waits `delay` seconds, bursts and shrinks away.
  void SetVisible(bool isVisible, bool immediate = false, float delay = 0);
  // 0 = resting, 1 = fully lifted: the picture rises along shadowDirection, the shadow shows.
  void SetHeightOffset(float t);
  Engine::Vector2 GetRelativeHeightPosition() const;
  // Fades the placement highlight in or out; a repeated value changes nothing.
  void SetHighlight(bool isHighlighted);
  // The picture the highlight shows (the held piece's block, say); null keeps the current one.
  void SetHighlightSprite(const Engine::Sprite* sprite);
  // Starts the bob (its fade lasts FadeInDuration + delay) or its end (the delay is not used).
  // While a clear of this block is pending the end is left to the clear.
  void DisplayBreakable(bool isBreakable, float delay);
  float GetBreakableSineHeight() const;
  void SetBlockAlpha(float a);
  // 0 hides the badge; otherwise it shows the count and pops the badge (a repeated count too).
  void SetShieldsLeft(int count);
  // The shield break's burst and sound.
  void BreakShield();
  const Engine::Sprite* BlockSprite() const;
  void SetBlockSprite(const Engine::Sprite* sprite);
  // A new random picture of the block colours (the engine's generator draws once).
  void RandomizeSprite();

  bool IsVisible() const { return _isVisible; }
  float HeightOffset() const { return _heightOffset; }
  bool IsHighlighted() const { return _isHighlighted; }
  bool IsShownBreakable() const { return _isBreakable; }
  int ShieldsShown() const { return _shieldsShown; }
  Engine::Vector2Int GridIndices() const { return {_x, _y}; }
  bool IsLanding() const { return _landingRoutine.IsRunning(); }
  bool IsClearing() const { return _clearingRoutine.IsRunning(); }
  bool IsBobbing() const { return _bobRoutine.IsRunning(); }

 private:
  Engine::Routine Landing();
  Engine::Routine Clearing(float delay);
  Engine::Routine HighlightFade(bool on);
  Engine::Routine Bobbing(float fadeDuration);
  Engine::Routine BobbingEnd();

  void ApplyVisible(bool visible);
  void FinishLanding();
  void FinishBobbingEnd();
  void FinishHighlight();
  void SetPictureScale(float s);
  float PictureScale() const;
  void SetGlowAlpha(float a);
  float GlowAlpha() const;
  bool PictureDrawn() const;
  void PlayBurst(Engine::ParticleSystem*& system, const std::string& preset, const char* name, bool tint);
  static void Show(Engine::SpriteRenderer* r, bool on);

  bool _isVisible = false;
  float _heightOffset = 0;
  int _x = 0, _y = 0;
  bool _isHighlighted = false;
  bool _isBreakable = false;
  int _shieldsShown = 0;
  int _baseOrder = 10;
  std::string _clearParticles;
  std::string _shieldBreakParticles;
  float _clearTintLighten = 0;
  Engine::RoutineHandle _landingRoutine;
  Engine::RoutineHandle _clearingRoutine;
  Engine::RoutineHandle _highlightRoutine;
  Engine::RoutineHandle _bobRoutine;  // the bob or its end
};
