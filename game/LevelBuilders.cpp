// The level row, the level-up pop-up and the bonus experience slider.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "game/DisplayBuilders.h"
#include "game/FlowBuilders.h"
#include "game/Grid/JsonAsset.h"
#include "game/Levels/BonusXPManager.h"
#include "game/Levels/LevelManager.h"
#include "game/Puffer.h"
#include "zub-helpers/Saving/PersistentBool.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"

namespace FlowBuilders {
namespace {

namespace A = BlockPuzzle::Grid::JsonAsset;
using A::Member;
using Engine::GameObject;

// Returns null when the key cannot be read, so callers must accept a missing picture; `what` names
// the owner in the log.
const Engine::Sprite* Picture(const nlohmann::json& j, const char* key, const std::string& what) {
  std::string name;
  if (!A::Read(j, key, name, what)) {
    Engine::Log::Warning("[" + what + "] - no picture '" + key + "'");
    return nullptr;
  }
  return Engine::GeneratedAssets::Shared().GetSprite(name);
}

// Zones as designers list them: nearest the centre first. An entry without a usable amount or
// half width is left out (logged) rather than paying 0 or covering the whole bar.
std::vector<BonusXPManager::BonusXPData> Zones(const nlohmann::json& list, const std::string& what) {
  std::vector<BonusXPManager::BonusXPData> zones;
  // A missing list that reads as null gives no zones without a warning; another wrong type is
  // logged.
  if (!list.is_array()) {
    if (!list.is_null()) Engine::Log::Warning("[" + what + "] - 'xpData' is not a list of zones");
    return zones;
  }
  for (const auto& entry : list) {
    BonusXPManager::BonusXPData zone;
    // The checks run left to right, so members are read only from an object, and the amounts are
    // compared only once both reads have succeeded.
    const bool usable = entry.is_object() && A::Read(entry, "amount", zone.amount, what) &&
                        A::Read(entry, "maxX", zone.maxX, what) && zone.amount > 0 && zone.maxX > 0;
    // Zones keep their listed order and are not sorted. GetCurrentAmount takes the first zone wide
    // enough, so a wide zone listed before a narrow one would hide it.
    if (usable) zones.push_back(zone);
    else Engine::Log::Warning("[" + what + "] - an 'xpData' zone needs a positive amount and maxX; left out");
  }
  return zones;
}

// Has to run before the manager's row is switched on, because the bar takes its width when the
// component wakes.
void ReadLevelValues(const nlohmann::json& j, LevelManager& m) {
  m.ApplyDesignerValues(j);
  m.levelUpSound = ReadSoundGroup(j, "levelUpSound", "LevelDisplay");
}

// Builds the pop-up and stores its puffer, number and offer holder in the manager, which keeps
// plain pointers to these scene objects.
void BuildLevelUp(Engine::Scene& scene, const nlohmann::json& j, LevelManager& m) {
  const std::string what = "LevelDisplay.levelUp";
  // The null parent keeps the pop-up outside the level row, so it is a separate object from the
  // row that BuildLevelDisplay switches off and on.
  GameObject& pop = BuildGroup(scene, nullptr, "Level Up", j, what);
  m.levelUpPuffer = &RestingPuffer(pop, Member(j, "puffer"));
  BuildDecor(scene, &pop.transform(), Member(j, "decor"), what);
  m.levelUpNumber = &BuildText(scene, &pop.transform(), "Level Up Number", Member(j, "number"), what + ".number");
  const nlohmann::json& offer = Member(j, "offerHolder");
  // The offer part gets its own group under the pop-up, with its decor beneath it, so the manager
  // can show or hide it as one piece without touching the level number.
  GameObject& holder = BuildGroup(scene, &pop.transform(), "Level Up Offer", offer, what + ".offerHolder");
  BuildDecor(scene, &holder.transform(), Member(offer, "decor"), what + ".offerHolder");
  m.levelUpOfferHolder = &holder;
}

}  // namespace

// Builds the slider's parts and wires them into a BonusXPManager on the root object. The manager
// sits on the root because it switches the marker and the amount off while inactive, yet must go
// on running itself.
BonusXPManager& BuildBonusSlider(Engine::Scene& scene, Engine::Transform* parent, const nlohmann::json& j) {
  const std::string what = "BonusXP";
  GameObject& root = BuildGroup(scene, parent, "Bonus XP", j, what);
  auto& bonus = root.AddComponent<BonusXPManager>();
  BuildDecor(scene, &root.transform(), Member(j, "decor"), what);
  const nlohmann::json& bar = Member(j, "bar");
  bonus.sr = &BuildSprite(scene, &root.transform(), "Bonus XP Bar", bar, what + ".bar");
  bonus.availableSprite = Picture(bar, "available", what + ".bar");
  bonus.unavailableSprite = Picture(bar, "unavailable", what + ".bar");
  // The bar starts with the unavailable picture, matching the inactive state that the manager's
  // Start sets.
  bonus.sr->sprite = bonus.unavailableSprite;
  // The hitbox belongs to the bar's object, so a tap counts anywhere within it and need not hit
  // the moving marker.
  bonus.rewardTapHitbox = &AddHitbox(bonus.sr->gameObject(), Member(j, "hitbox"), what + ".hitbox");
  bonus.sliderTransform = &BuildSprite(scene, &root.transform(), "Bonus XP Marker", Member(j, "marker"), what + ".marker").transform();
  const nlohmann::json& amount = Member(j, "amount");
  bonus.rewardAmount = &BuildText(scene, &root.transform(), "Bonus XP Amount", amount, what + ".amount");
  // The puffer is attached to the amount's own object, so the pop after a tap acts on the number
  // just won.
  bonus.resultPuffer = &RestingPuffer(bonus.rewardAmount->gameObject(), Member(j, "resultPuffer"));
  // Decor hangs under the amount rather than the root, which ties it to the object that is
  // switched with the slider's state.
  BuildDecor(scene, &bonus.rewardAmount->transform(), Member(amount, "decor"), what + ".amount");
  A::Read(j, "maxX", bonus.maxX, what);
  A::Read(j, "yPosition", bonus.yPosition, what);
  A::Read(j, "speed", bonus.speed, what);
  // These half widths are compared with the marker's local x, so they use the same units as maxX
  // above.
  bonus.xpData = Zones(Member(j, "xpData"), what);
  return bonus;
}

LevelManager& BuildLevelDisplay(Engine::Scene& scene, const nlohmann::json& j) {
  const std::string what = "LevelDisplay";
  GameObject& row = scene.CreateGameObject("Level Display");
  // The visible parts go under a child object, while the manager is added to the row itself.
  GameObject& parts = scene.CreateGameObject("Level Row", &row.transform());
  BuildDecor(scene, &parts.transform(), Member(j, "decor"), what);
  BuildSprite(scene, &parts.transform(), "Level Badge", Member(j, "badge"), what + ".badge");
  CustomFontDisplay& level = BuildText(scene, &parts.transform(), "Level Number", Member(j, "level"), what + ".level");
  BuildSprite(scene, &parts.transform(), "Level Bar Track", Member(j, "barTrack"), what + ".barTrack");
  Engine::SpriteRenderer& bar = BuildSprite(scene, &parts.transform(), "Level Bar", Member(j, "bar"), what + ".bar");
  const nlohmann::json& left = Member(j, "expLeft");
  CustomFontDisplay& expLeft = BuildText(scene, &parts.transform(), "Experience Left", left, what + ".expLeft");
  // Placed under the count so that it goes with it when OnFirstMove switches the count's object
  // on.
  BuildDecor(scene, &expLeft.transform(), Member(left, "decor"), what + ".expLeft");
  // The manager shows the saved level when it wakes: its fields are set while the row is off.
  row.SetActive(false);
  auto& m = row.AddComponent<LevelManager>();
  m.levelDisplay = &level;
  m.expLeftDisplay = &expLeft;
  m.exPBar = &bar;
  ReadLevelValues(j, m);
  BuildLevelUp(scene, Member(j, "levelUp"), m);
  // Waking comes last: by now the displays, the bar, the designer values and the level-up parts
  // are all set.
  row.SetActive(true);
  return m;
}

}  // namespace FlowBuilders
