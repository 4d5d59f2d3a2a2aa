#pragma once
// Makes the game screen's presentation objects from designer data (assets/display/*.json, one
// JSON object per display; absent members keep the components' defaults, unusable ones are
// logged). Pictures are generated art looked up by name, sounds are sound groups by name.
#include <nlohmann/json_fwd.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <memory>
#include <string>

#include "engine/scene/Transform.h"

class ComboDisplay;
class CustomFontDisplay;
class StreakDisplay;
class HighScoreDisplay;
class Puffer;
class ScoreManager;
class SoundGroup;

// A "Combo Display" object with the pop-up as its child, hidden until the first combo.
// Members: maxXPosition, sortingOrder, comboSprites (names), comboSounds (group name), and the
// motion's displayInDuration, displayInCurve, hangOnScreenDuration, displayOutDuration,
// displayOutCurve.
ComboDisplay& BuildComboDisplay(Engine::Scene& scene, const nlohmann::json& values);
// The same for streaks: streakSprites, streakSounds and streakSoundsOld.
StreakDisplay& BuildStreakDisplay(Engine::Scene& scene, const nlohmann::json& values);
// The best-score banner at `position`: the pill behind its window, the strip of labels
// (labelSprites by element, a wrap copy of each one strip-width on), the score in a sprite font
// (text: font, fontSize, offset, sortingOrder, tint) and the tap box (hitbox: size, offset).
// Also: initialElement, baseOffset, backdropWidth, positions, cycleCurve, cycleDuration,
// allowMultipleHighScores, labelFadeDistance. With a score manager, its highScoreDisplay hook
// is pointed at the banner's Refresh.
HighScoreDisplay& BuildHighScoreDisplay(Engine::Scene& scene, const nlohmann::json& values, ScoreManager* scoreManager);
// A centred sprite-font text at `offset` under `parent` (nullptr: the scene's root). Members:
// font (a font asset name, default "small"), fontSize, offset, sortingOrder, tint, maxCharacters.
CustomFontDisplay& BuildFontText(Engine::Scene& scene, Engine::Transform* parent, const std::string& name,
                                 const nlohmann::json& values, const std::string& what);
// A puffer on `object` with the designer values of Puffer::ApplyDesignerValues.
Puffer& AddPuffer(Engine::GameObject& object, const nlohmann::json& values);
// The sound group named by the member `key`; nullptr (logged) when absent or not a name.
std::shared_ptr<SoundGroup> ReadSoundGroup(const nlohmann::json& j, const char* key, const std::string& what);
