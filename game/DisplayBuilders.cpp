/*
 * Builds the combo, streak and high score displays as scene objects from JSON. Each builder
 * creates a root object, adds the display component, then hangs child renderers under it and
 * stores pointers to them in the component. Values written in the code are defaults that the JSON
 * may replace. Those pointers do not own anything, so the children must live as long as the
 * display that uses them.
 */
#include "game/DisplayBuilders.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "game/ComboDisplay.h"
#include "game/Grid/JsonAsset.h"
#include "game/HighScoreDisplay.h"
#include "game/Puffer.h"
#include "game/ScoreManager.h"
#include "game/StreakDisplay.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SpriteFonts/CustomFont.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"

namespace {

namespace A = BlockPuzzle::Grid::JsonAsset;
using A::Member;
using Engine::GameObject;

// Pictures by name, in order; a missing one keeps its place (as nullptr) so that later indices
// still name the right picture.
std::vector<const Engine::Sprite*> Sprites(const nlohmann::json& j, const char* key, const std::string& what) {
  // An absent key gives an empty list silently; a value of the wrong type gives an empty list and
  // a warning.
  std::vector<const Engine::Sprite*> out;
  const nlohmann::json& names = Member(j, key);
  if (names.is_null()) return out;
  if (!names.is_array()) {
    Engine::Log::Warning("[" + what + "] - '" + key + "' is not a list of sprite names");
    return out;
  }
  for (const auto& name : names)
    out.push_back(name.is_string() ? Engine::GeneratedAssets::Shared().GetSprite(name.get<std::string>()) : nullptr);
  return out;
}

// The pop-up object under `root`: drawn only while it pops.
Engine::SpriteRenderer& PopUp(Engine::Scene& scene, GameObject& root, const nlohmann::json& j, const std::string& what) {
  // The object starts both disabled and at zero width and height, so nothing shows before the
  // first motion. Callers keep the returned renderer and move its transform, not the root's.
  GameObject& pop = scene.CreateGameObject(what + " Pop-up", &root.transform());
  int order = 80;
  A::Read(j, "sortingOrder", order, what);
  auto& sr = pop.AddComponent<Engine::SpriteRenderer>(nullptr, order);
  sr.SetEnabled(false);
  pop.transform().SetLocalScale({0, 0, 1});
  return sr;
}

// The position is relative to `parent`, so a picture under the strip travels with it.
Engine::SpriteRenderer& Picture(Engine::Scene& scene, Engine::Transform& parent, const std::string& name,
                                const Engine::Sprite* sprite, Engine::Vector2 at, int order) {
  GameObject& o = scene.CreateGameObject(name, &parent);
  o.transform().SetLocalPosition({at.x, at.y, 0});
  return o.AddComponent<Engine::SpriteRenderer>(sprite, order);
}

// All or nothing: three entries with one string among them leave two numbers, the sizes differ and
// the whole list is refused. Positions pair with label pictures by index, so a shortened list
// would put later pictures in the wrong place.
void ReadPositions(const nlohmann::json& j, HighScoreDisplay& d) {
  const nlohmann::json& list = Member(j, "positions");
  if (list.is_null()) return;
  std::vector<float> positions;
  if (list.is_array())
    for (const auto& p : list)
      if (p.is_number()) positions.push_back(p.get<float>());
  if (positions.empty() || positions.size() != list.size()) {
    Engine::Log::Warning("[HighScoreDisplay] - 'positions' is not a list of numbers; keeping the default");
    return;
  }
  d.positions = std::move(positions);
}

// Reads d.positions and d.backdropWidth, so both must be set before this runs.
void BuildStrip(Engine::Scene& scene, GameObject& root, const nlohmann::json& j, HighScoreDisplay& d) {
  GameObject& strip = scene.CreateGameObject("High Score Strip", &root.transform());
  d.highScoreBackdrop = &strip.transform();
  int order = 61;
  A::Read(j, "labelSortingOrder", order, "HighScoreDisplay");
  const std::vector<const Engine::Sprite*> pictures = Sprites(j, "labelSprites", "HighScoreDisplay");
  // The shorter list decides: three positions and two pictures make four labels, two copies of
  // each picture.
  for (size_t i = 0; i < d.positions.size() && i < pictures.size(); ++i)
    for (int copy = 0; copy < 2; ++copy) {
      // The second copy sits one backdropWidth to the right. At position 0.25 and width 8 the
      // copies are at x = 2 and x = 10, so a strip moved left by 8 shows the second where the
      // first was.
      const float fraction = d.positions[i] + float(copy);
      const std::string name = "Label " + std::to_string(i) + (copy ? " (wrap)" : "");
      auto& sr = Picture(scene, strip.transform(), name, pictures[i], {fraction * d.backdropWidth, 0}, order);
      d.labels.push_back({&sr, fraction});
    }
}

// The text hangs under the root rather than the strip, so moving the strip leaves it in place.
void BuildScoreText(Engine::Scene& scene, GameObject& root, const nlohmann::json& j, HighScoreDisplay& d) {
  d.highScoreText = &BuildFontText(scene, &root.transform(), "High Score Text", j, "HighScoreDisplay.text");
}

}  // namespace

// Shared by displays that need a line of text; `what` only labels the messages about the JSON
// values.
CustomFontDisplay& BuildFontText(Engine::Scene& scene, Engine::Transform* parent, const std::string& name,
                                 const nlohmann::json& j, const std::string& what) {
  GameObject& o = scene.CreateGameObject(name, parent);
  Engine::Vector2 offset(0, 0);
  A::Read(j, "offset", offset, what);
  o.transform().SetLocalPosition({offset.x, offset.y, 0});
  auto& text = o.AddComponent<CustomFontDisplay>();
  std::string font = "small";
  A::Read(j, "font", font, what);
  text.font = CustomFont::Load(font);
  text.fontAlignment = CustomFontDisplay::Alignment::Center;
  A::Read(j, "fontSize", text.fontSize, what);
  A::Read(j, "sortingOrder", text.sortingOrder, what);
  A::Read(j, "tint", text.tint, what);
  A::Read(j, "maxCharacters", text.maxCharacters, what);
  // Comes last, once the font, size, order, tint and character limit are all in place.
  text.Initialize();
  return text;
}

// The displayer is the pop-up child, so placing a combo moves that child while the root stays
// where it was created.
ComboDisplay& BuildComboDisplay(Engine::Scene& scene, const nlohmann::json& j) {
  const std::string what = "ComboDisplay";
  GameObject& root = scene.CreateGameObject("Combo Display");
  auto& combo = root.AddComponent<ComboDisplay>();
  combo.comboSR = &PopUp(scene, root, j, "Combo");
  combo.comboDisplayer = &combo.comboSR->transform();
  A::Read(j, "maxXPosition", combo.maxXPosition, what);
  combo.comboSprites = Sprites(j, "comboSprites", what);
  combo.comboSounds = ReadSoundGroup(j, "comboSounds", what);
  combo.motion.ApplyDesignerValues(j, what);
  return combo;
}

// Wired like the combo display, with its own pop-up child, but it reads two sound groups, and
// either may end up null.
StreakDisplay& BuildStreakDisplay(Engine::Scene& scene, const nlohmann::json& j) {
  const std::string what = "StreakDisplay";
  GameObject& root = scene.CreateGameObject("Streak Display");
  auto& streak = root.AddComponent<StreakDisplay>();
  streak.streakSR = &PopUp(scene, root, j, "Streak");
  streak.streakDisplayer = &streak.streakSR->transform();
  A::Read(j, "maxXPosition", streak.maxXPosition, what);
  streak.streakSprites = Sprites(j, "streakSprites", what);
  streak.streakSounds = ReadSoundGroup(j, "streakSounds", what);
  streak.streakSoundsOld = ReadSoundGroup(j, "streakSoundsOld", what);
  streak.motion.ApplyDesignerValues(j, what);
  return streak;
}

// The order matters: the plain values and positions are read before the pill and strip, which are
// laid out from them. A null scoreManager is accepted; the display is then built without being
// hooked up for refreshes.
HighScoreDisplay& BuildHighScoreDisplay(Engine::Scene& scene, const nlohmann::json& j, ScoreManager* scoreManager) {
  const std::string what = "HighScoreDisplay";
  GameObject& root = scene.CreateGameObject("High Score Display");
  Engine::Vector2 position(0, 7.7f);
  A::Read(j, "position", position, what);
  root.transform().SetLocalPosition({position.x, position.y, 0});
  auto& d = root.AddComponent<HighScoreDisplay>();
  d.scoreManager = scoreManager;
  A::Read(j, "initialElement", d.initialElement, what);
  A::Read(j, "baseOffset", d.baseOffset, what);
  A::Read(j, "backdropWidth", d.backdropWidth, what);
  A::Read(j, "cycleDuration", d.cycleDuration, what);
  A::Read(j, "allowMultipleHighScores", d._allowMultipleHighScores, what);
  A::Read(j, "labelFadeDistance", d.labelFadeDistance, what);
  A::Read(j, "cycleCurve", d.cycleCurve, what);
  ReadPositions(j, d);

  const nlohmann::json& pill = Member(j, "pill");
  std::string pillSprite = "hs_pill";
  Engine::Vector2 pillSize(3.4f, 0.62f);
  int pillOrder = 60;
  A::Read(pill, "sprite", pillSprite, what + ".pill");
  A::Read(pill, "size", pillSize, what + ".pill");
  A::Read(pill, "sortingOrder", pillOrder, what + ".pill");
  // Placed at baseOffset, hence after that value is read. The default order of 60 is one below the
  // labels' default of 61.
  auto& pillSR = Picture(scene, root.transform(), "High Score Pill", Engine::GeneratedAssets::Shared().GetSprite(pillSprite),
                         d.baseOffset, pillOrder);
  pillSR.drawMode = Engine::SpriteDrawMode::Sliced;
  pillSR.size = pillSize;

  BuildStrip(scene, root, j, d);
  BuildScoreText(scene, root, Member(j, "text"), d);

  const nlohmann::json& box = Member(j, "hitbox");
  // The box sits on the root, so its offset is relative to the display's position. The defaults
  // reach from 1.05 below that point to 0.55 above it.
  auto& hitbox = root.AddComponent<Engine::BoxCollider2D>();
  hitbox.size = {4, 1.6f};
  hitbox.offset = {0, -0.25f};
  A::Read(box, "size", hitbox.size, what + ".hitbox");
  A::Read(box, "offset", hitbox.offset, what + ".hitbox");
  d.hitbox = &hitbox;
  // The callback holds a reference to the display, so the display must outlive it or the callback
  // must be replaced first.
  if (scoreManager) scoreManager->highScoreDisplay = [&d] { d.Refresh(); };
  return d;
}

Puffer& AddPuffer(Engine::GameObject& object, const nlohmann::json& values) {
  auto& puffer = object.AddComponent<Puffer>();
  puffer.ApplyDesignerValues(values);
  return puffer;
}

// Null when the name cannot be read, after a warning, so whoever plays the group must test it
// first, as ComboDisplay does.
std::shared_ptr<SoundGroup> ReadSoundGroup(const nlohmann::json& j, const char* key, const std::string& what) {
  std::string name;
  if (!A::Read(j, key, name, what)) {
    Engine::Log::Warning("[" + what + "] - no sound group '" + key + "'");
    return nullptr;
  }
  return SoundGroup::Load(name);
}
