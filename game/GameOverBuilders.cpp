// The game-over screen: dimming background, first panel, continue prompt and menu.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "game/DisplayBuilders.h"
#include "game/FlowBuilders.h"
#include "game/GameOverManager/ContinueManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/JsonAsset.h"
#include "game/Puffer.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"

namespace FlowBuilders {
namespace {

namespace A = BlockPuzzle::Grid::JsonAsset;
using A::Member;
using Engine::GameObject;

// Has to run before BuildDim and BuildMenu, which use bgColor, inactiveY and inactiveZRot while
// they build.
void ReadManager(const nlohmann::json& j, GameOverManager& m) {
  const std::string what = "GameOver.manager";
  A::Read(j, "bgColor", m.bgColor, what);
  A::Read(j, "activeY", m.activeY, what);
  A::Read(j, "inactiveY", m.inactiveY, what);
  A::Read(j, "inactiveZRot", m.inactiveZRot, what);
  A::Read(j, "displayInitialDuration", m.displayInitialDuration, what);
  A::Read(j, "displayInitialCurve", m.displayInitialCurve, what);
  A::Read(j, "maxInitialSize", m.maxInitialSize, what);
  A::Read(j, "hangTime", m.hangTime, what);
  A::Read(j, "displayDuration", m.displayDuration, what);
  A::Read(j, "displayCurve", m.displayCurve, what);
  m.gameOverSound = ReadSoundGroup(j, "gameOverSound", what);
  m.resetSound = ReadSoundGroup(j, "resetSound", what);
}

// Hidden until a game over: no alpha, renderer off.
void BuildDim(Engine::Scene& scene, GameObject& root, const nlohmann::json& j, GameOverManager& m) {
  Engine::SpriteRenderer& dim = BuildSprite(scene, &root.transform(), "Game Over BG", j, "GameOver.dim");
  // Takes the colour from the manager's bgColor, not from the node: a "color" in the dim data is
  // overwritten here.
  dim.color = m.bgColor.WithAlpha(0);
  dim.SetEnabled(false);
  m.gameOverBGSR = &dim;
}

// Builds two levels: a plain holder, handed over as gameOverUIHolder, and inside it the panel that
// carries the node's position and the decor. The manager gets both, so each can be moved or scaled
// without the other.
void BuildFirstPanel(Engine::Scene& scene, GameObject& root, const nlohmann::json& j, GameOverManager& m) {
  const std::string what = "GameOver.firstPanel";
  GameObject& holder = scene.CreateGameObject("Game Over UI", &root.transform());
  m.gameOverUIHolder = &holder.transform();
  GameObject& panel = BuildGroup(scene, &holder.transform(), "Game Over First Panel", j, what);
  BuildDecor(scene, &panel.transform(), Member(j, "decor"), what);
  // Zero size keeps the panel out of sight from the moment it is built; GameOverManager::Start
  // later deactivates it as well. This replaces any scale in the node.
  panel.transform().SetLocalScale({0, 0, 1});
  m.initialGameOverTransform = &panel.transform();
}

// Everything the menu shows hangs under one object, gameOverHolder, so moving that object moves
// texts, badges, button and bonus slider together.
void BuildMenu(Engine::Scene& scene, GameObject& root, const nlohmann::json& j, const nlohmann::json& bonus,
               const GameOverLinks& links, GameOverManager& m) {
  const std::string what = "GameOver.menu";
  GameObject& menu = BuildGroup(scene, &root.transform(), "Game Over Menu", j, what);
  // Parked where the hidden menu rests, so its first appearance slides in.
  menu.transform().SetLocalPosition({menu.transform().localPosition().x, m.inactiveY, 0});
  // Of the node's placement only x and scale survive: with position [1, 4] and an inactiveY of -12
  // the menu starts at (1, -12), turned by inactiveZRot.
  menu.transform().SetLocalRotationZ(m.inactiveZRot);
  m.gameOverHolder = &menu.transform();
  BuildDecor(scene, &menu.transform(), Member(j, "decor"), what);
  m.scoreDisplay = &BuildText(scene, &menu.transform(), "Final Score", Member(j, "score"), what + ".score");
  m.matchDisplay = &BuildText(scene, &menu.transform(), "Final Lines", Member(j, "matches"), what + ".matches");
  m.newBestScoreSR = &BuildSprite(scene, &menu.transform(), "New Best Score", Member(j, "newBestScore"), what);
  m.newBestMatchesSR = &BuildSprite(scene, &menu.transform(), "New Best Lines", Member(j, "newBestMatches"), what);
  // Both badges start off; StartGameOver switches each one by the result. A score of 50 against a
  // best of 50 shows the badge, a score of 0 never does.
  m.newBestScoreSR->SetEnabled(false);
  m.newBestMatchesSR->SetEnabled(false);
  // One node describes the whole button: its picture, the decor laid on it and its tap area.
  const nlohmann::json& play = Member(j, "playButton");
  Engine::SpriteRenderer& button = BuildSprite(scene, &menu.transform(), "Play Again Button", play, what + ".playButton");
  BuildDecor(scene, &button.transform(), Member(play, "decor"), what + ".playButton");
  // GameOverManager::Update tests taps against this box, and only while the menu is showing. With
  // no box set, a tap anywhere would start a new game.
  m.gameOverHitbox = &AddHitbox(button.gameObject(), Member(play, "hitbox"), what + ".playButton");
  // The extra holder keeps two switches apart: showBonus decides here on the holder, while
  // StartGameOver calls SetActive on the slider's manager at each game over. The manager pointer
  // is set in both cases.
  GameObject& bonusHolder = scene.CreateGameObject("Bonus XP Holder", &menu.transform());
  m.bonusXpManager = &BuildBonusSlider(scene, &bonusHolder.transform(), bonus);
  bonusHolder.SetActive(links.showBonus);
}

// Splits its results: the prompt's own puffer goes to GameOverManager, which shrinks and stops it
// in LeaveGameOver, while the digit, its puffer and the two tap boxes go to the returned
// ContinueManager.
ContinueManager& BuildPrompt(Engine::Scene& scene, GameObject& root, const nlohmann::json& j, GameOverManager& m) {
  const std::string what = "ContinuePrompt";
  GameObject& prompt = BuildGroup(scene, &root.transform(), "Continue Prompt", j, what);
  m.continuePuffer = &RestingPuffer(prompt, Member(j, "puffer"));
  auto& manager = prompt.AddComponent<ContinueManager>();
  BuildDecor(scene, &prompt.transform(), Member(j, "decor"), what);
  manager.countdownSR = &BuildSprite(scene, &prompt.transform(), "Countdown Digit", Member(j, "digit"), what + ".digit");
  // The digit has its own puffer on its own object, so ShowDigit can puff it without touching the
  // prompt around it.
  manager.countdownPuffer = &RestingPuffer(manager.countdownSR->gameObject(), Member(j, "digitPuffer"));
  std::vector<std::string> digits;
  A::Read(j, "digitSprites", digits, what);
  // A wrong count is only logged and the names are used as they come. ShowDigit checks the index,
  // so with eight names the digits 8 and 9 leave the previous picture in place.
  if (digits.size() != 10) Engine::Log::Warning("[" + what + "] - 'digitSprites' should name the ten digits 0 to 9");
  // Order matters: the position in the list is the digit the picture stands for.
  for (const std::string& name : digits) manager.countdownSprites.push_back(Engine::GeneratedAssets::Shared().GetSprite(name));
  const nlohmann::json& yes = Member(j, "continueButton");
  Engine::SpriteRenderer& yesButton = BuildSprite(scene, &prompt.transform(), "Watch Ad Button", yes, what + ".continueButton");
  BuildDecor(scene, &yesButton.transform(), Member(yes, "decor"), what + ".continueButton");
  manager.pressContinueHitbox = &AddHitbox(yesButton.gameObject(), Member(yes, "hitbox"), what + ".continueButton");
  const nlohmann::json& no = Member(j, "noThanks");
  Engine::SpriteRenderer& noButton = BuildSprite(scene, &prompt.transform(), "No Thanks", no, what + ".noThanks");
  manager.pressNoThanksHitbox = &AddHitbox(noButton.gameObject(), Member(no, "hitbox"), what + ".noThanks");
  return manager;
}

}  // namespace

// The manager component comes first because each builder writes its pointers into it. The linked
// objects are borrowed, and a null link is allowed: ClearBoardAndDeal skips it.
GameOverManager& BuildGameOverScreen(Engine::Scene& scene, const nlohmann::json& screen, const nlohmann::json& prompt,
                                     const nlohmann::json& bonus, const GameOverLinks& links) {
  GameObject& root = scene.CreateGameObject("Game Over");
  auto& m = root.AddComponent<GameOverManager>();
  m.grid = links.grid;
  m.pieceManager = links.pieces;
  m.score = links.score;
  ReadManager(Member(screen, "manager"), m);
  BuildDim(scene, root, Member(screen, "dim"), m);
  BuildFirstPanel(scene, root, Member(screen, "firstPanel"), m);
  m.continueManager = &BuildPrompt(scene, root, prompt, m);
  BuildMenu(scene, root, Member(screen, "menu"), bonus, links, m);
  return m;
}

}  // namespace FlowBuilders
