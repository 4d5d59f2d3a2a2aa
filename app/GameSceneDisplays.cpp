#include "app/GameSceneDisplays.h"

#include <nlohmann/json.hpp>

#include "game/ComboDisplay.h"
#include "game/DisplayBuilders.h"
#include "game/Grid/GridManager.h"
#include "game/Grid/JsonAsset.h"
#include "game/Puffer.h"
#include "game/ScoreManager.h"
#include "game/StreakDisplay.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"

namespace App {
namespace {

namespace A = BlockPuzzle::Grid::JsonAsset;

// The running score in the score font, pulsing as it counts up.
void BuildScore(Engine::Scene& scene, ScoreManager& score) {
  CustomFontDisplay& text = BuildFontText(scene, nullptr, "Score", A::LoadAsset("display/Score.json", "Score"), "Score");
  text.UpdateText(score.ScoreText());
  Puffer& puffer = AddPuffer(text.gameObject(), A::LoadAsset("display/ScorePuffer.json", "ScorePuffer"));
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
