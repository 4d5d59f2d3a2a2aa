#pragma once
// Makes the objects of the game loop's screens from designer data: the game-over screen with
// its continue prompt and bonus experience slider (assets/gameover/*.json,
// assets/levels/BonusXP.json), the level row and level-up pop-up (assets/levels/*.json) and the
// ad-break notice (assets/offer/*.json). Absent members keep the components' defaults,
// unusable ones are logged; a picture is generated art looked up by name.
//
// Shared node forms:
// - sprite: {sprite, position [x, y], size [w, h] (drawn sliced when given), scale, rotation
//   (degrees), sortingOrder, color}
// - text: BuildFontText's members plus alignment ("left", "center", "right")
// - hitbox: {size, offset}
// - decor: a list of sprite nodes with an optional name, pictures nothing drives
// Members are read with JsonAsset (Member, Read), sounds with ReadSoundGroup.
// Depends on: DisplayBuilders (texts, puffers, sounds), JsonAsset, the generated art.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

class BlockPieceManager;
class BonusXPManager;
class CustomFontDisplay;
class GameOverManager;
class LevelManager;
class Puffer;
class ScoreManager;
namespace BlockPuzzle::Grid {
class GridManager;
}
namespace Engine {
class BoxCollider2D;
class SpriteRenderer;
}  // namespace Engine
namespace QV::UIKit {
class UIKitPuffer;
}

namespace FlowBuilders {

struct GameOverLinks {
  BlockPuzzle::Grid::GridManager* grid = nullptr;
  BlockPieceManager* pieces = nullptr;
  ScoreManager* score = nullptr;
  // Whether the bonus slider is shown at all (offer mode); built either way.
  bool showBonus = false;
};

// The "Game Over" object: its manager with every presentation field wired, the dimming
// background, the first panel, the continue prompt (its ContinueManager), and the menu with the
// bonus slider (its BonusXPManager). `screen` has members manager, dim, firstPanel, menu;
// `prompt` is the continue prompt's data, `bonus` the slider's.
GameOverManager& BuildGameOverScreen(Engine::Scene& scene, const nlohmann::json& screen, const nlohmann::json& prompt,
                                     const nlohmann::json& bonus, const GameOverLinks& links);
// The bonus slider under `parent`; members: position, bar (a sprite node plus available and
// unavailable picture names), marker, amount (a text node whose decor holds the "XP" label),
// hitbox, maxX, yPosition, speed, xpData [{amount, maxX}], resultPuffer, decor.
BonusXPManager& BuildBonusSlider(Engine::Scene& scene, Engine::Transform* parent, const nlohmann::json& values);
// The level row (its LevelManager; the manager places the row by board size) and the level-up
// pop-up. Members: the manager's values, badge, level, barTrack, bar, expLeft, decor, levelUp
// {position, decor, number, puffer, offerHolder {decor}}.
LevelManager& BuildLevelDisplay(Engine::Scene& scene, const nlohmann::json& values);
// The ad-break notice: {position, pill, decor, puffer (the UI kit puffer's values)}, resting at
// the puffer's default scale.
QV::UIKit::UIKitPuffer& BuildAdBreakNotice(Engine::Scene& scene, const nlohmann::json& values);

// The node forms above, for the screens' builders.
Engine::SpriteRenderer& BuildSprite(Engine::Scene& scene, Engine::Transform* parent, const std::string& name,
                                    const nlohmann::json& node, const std::string& what);
CustomFontDisplay& BuildText(Engine::Scene& scene, Engine::Transform* parent, const std::string& name,
                             const nlohmann::json& node, const std::string& what);
Engine::BoxCollider2D& AddHitbox(Engine::GameObject& object, const nlohmann::json& node, const std::string& what);
void BuildDecor(Engine::Scene& scene, Engine::Transform* parent, const nlohmann::json& list, const std::string& what);
// A puffer on `object` (Puffer::ApplyDesignerValues), resting at its default scale, so a
// pop-up whose default scale is 0 starts hidden.
Puffer& RestingPuffer(Engine::GameObject& object, const nlohmann::json& values);
// A child object at the node's position (and rotation), for groups.
Engine::GameObject& BuildGroup(Engine::Scene& scene, Engine::Transform* parent, const std::string& name,
                               const nlohmann::json& node, const std::string& what);

}  // namespace FlowBuilders
