#include "app/GameSceneDisplays.h"

#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "game/ComboDisplay.h"
#include "game/DisplayBuilders.h"
#include "game/Grid/GridManager.h"
#include "game/Grid/JsonAsset.h"
#include "game/HighScoreDisplay.h"
#include "game/Puffer.h"
#include "game/ScoreManager.h"
#include "game/StreakDisplay.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"

namespace App {
namespace {

namespace A = BlockPuzzle::Grid::JsonAsset;

// The running score in the score font, pulsing as it counts up.
void BuildScore(Engine::Scene& scene, ScoreManager& score) {
  const nlohmann::json values = A::LoadAsset("display/Score.json", "Score");
  const std::string what = "Score";
  Engine::Vector2 position(0, 6.1f);
  std::string fontName = "score";
  A::Read(values, "position", position, what);
  A::Read(values, "font", fontName, what);
  Engine::GameObject& object = scene.CreateGameObject("Score");
  object.transform().SetLocalPosition(Engine::Vector3(position));
  auto& text = object.AddComponent<CustomFontDisplay>();
  text.font = CustomFont::Load(fontName);
  text.fontAlignment = CustomFontDisplay::Alignment::Center;
  A::Read(values, "fontSize", text.fontSize, what);
  A::Read(values, "sortingOrder", text.sortingOrder, what);
  A::Read(values, "tint", text.tint, what);
  A::Read(values, "maxCharacters", text.maxCharacters, what);
  text.Initialize();
  text.UpdateText(score.ScoreText());
  Puffer& puffer = AddPuffer(object, A::LoadAsset("display/ScorePuffer.json", "ScorePuffer"));
  score.currentScoreDisplay = [&text](const std::string& shown) { text.UpdateText(shown); };
  score.scoreDisplayPuffer = [&puffer] { puffer.PuffFull(); };
}

}  // namespace

void BuildDisplays(Engine::Scene& scene, GameScene& game) {
  BuildScore(scene, *game.score);
  BuildHighScoreDisplay(scene, A::LoadAsset("display/HighScoreDisplay.json", "HighScoreDisplay"), game.score);
  game.grid->comboDisplay = &BuildComboDisplay(scene, A::LoadAsset("display/ComboDisplay.json", "ComboDisplay"));
  game.grid->streakDisplay = &BuildStreakDisplay(scene, A::LoadAsset("display/StreakDisplay.json", "StreakDisplay"));
}

}  // namespace App
