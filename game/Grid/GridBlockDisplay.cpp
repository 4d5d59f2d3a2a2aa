// The cell visual's designer values, its parts, the shield badge and the bursts. The motions
// are in GridBlockDisplayMotion.cpp.
#include "game/Grid/GridBlockDisplay.h"

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/Grid/JsonAsset.h"
#include "game/Puffer.h"
#include "game/SpriteRandomizer.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"

using Engine::Color;
using Engine::SpriteRenderer;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// An empty name means a part without a picture and gives null.
const Engine::Sprite* SpriteNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  return Engine::GeneratedAssets::Shared().GetSprite(name);
}

// The child and its renderer are made even when no sprite is named, so Build can wire and colour
// every part without null checks.
SpriteRenderer& Part(Engine::GameObject& parent, const char* name, const std::string& sprite, int order) {
  auto& go = parent.scene().CreateGameObject(name, &parent.transform());
  return go.AddComponent<SpriteRenderer>(SpriteNamed(sprite), order);
}

// A particle preset read once per run. The sprite is looked up again at each use, since the
// generated art may be made anew (tests do) and the old pictures go with it.
struct BurstPreset {
  Engine::ParticleSettings settings;
  std::string sprite;
};

// Failed loads are cached as well, as an empty optional, so a missing preset is tried only once
// per assets directory. The directory is part of the key, so switching it reads the preset afresh.
// The returned pointer stays valid because map entries do not move when others are added.
const BurstPreset* Preset(const std::string& name) {
  static std::map<std::string, std::optional<BurstPreset>> cache;
  if (name.empty()) return nullptr;
  const std::string& dir = Engine::GeneratedAssets::Shared().assetsDir();
  auto [it, added] = cache.try_emplace(dir + "\n" + name);
  if (added) {
    Engine::ParticleSystem loader;
    // A preset that names no sprite falls back to the one called "particle".
    if (loader.LoadPreset(name))
      it->second = BurstPreset{loader.settings, loader.settings.sprite ? loader.settings.sprite->name() : "particle"};
  }
  return it->second ? &*it->second : nullptr;
}

// The colour a burst of this block takes: the middle of the picture, where its face is.
Color DominantColour(const Engine::Sprite* sprite) {
  // White leaves the burst's own colours unchanged when there is no picture to sample.
  if (!sprite || !sprite->texture()) return Color::White();
  const Engine::Texture& tex = *sprite->texture();
  const Engine::Rect r = sprite->rect();
  const int cx = int(r.x + r.width / 2), cy = int(r.y + r.height / 2);
  float sum[3] = {0, 0, 0};
  int n = 0;
  for (int y = cy - 2; y <= cy + 2; ++y)
    for (int x = cx - 2; x <= cx + 2; ++x) {
      // Samples of the 5 by 5 square that fall outside the texture are skipped, so the average
      // divides by n rather than 25.
      if (x < 0 || y < 0 || x >= tex.width() || y >= tex.height()) continue;
      // The pitch is the length of a row in bytes and each pixel takes four; the fourth byte is
      // left out of the average.
      const uint8_t* p = tex.pixels() + y * tex.pitch() + x * 4;
      for (int c = 0; c < 3; ++c) sum[c] += float(p[c]);
      ++n;
    }
  if (n == 0) return Color::White();
  // Averages and scales to 0..1 in one step: 25 samples of 51 sum to 1275, and 1275 / (255 * 25) =
  // 0.2.
  return {sum[0] / (255.0f * float(n)), sum[1] / (255.0f * float(n)), sum[2] / (255.0f * float(n)), 1.0f};
}

}  // namespace

// Begins with the defaults of Settings and lets each member found in the JSON replace its own. The
// label passed along names this type to the reader.
GridBlockDisplay::Settings GridBlockDisplay::Settings::FromJson(const nlohmann::json& j) {
  Settings s;
  using BlockPuzzle::Grid::JsonAsset::Read;
  const std::string what = "GridBlockDisplay";
  Read(j, "blockSprite", s.blockSprite, what);
  Read(j, "glowSprite", s.glowSprite, what);
  Read(j, "highlightSprite", s.highlightSprite, what);
  Read(j, "shadowSprite", s.shadowSprite, what);
  Read(j, "shieldSprite", s.shieldSprite, what);
  Read(j, "shieldBreakSound", s.shieldBreakSound, what);
  Read(j, "shieldFont", s.shieldFont, what);
  Read(j, "clearParticles", s.clearParticles, what);
  Read(j, "shieldBreakParticles", s.shieldBreakParticles, what);
  Read(j, "clearTintLighten", s.clearTintLighten, what);
  Read(j, "blockSprites", s.blockSprites, what);
  Read(j, "shadowDirection", s.shadowDirection, what);
  Read(j, "maxShadowHeight", s.maxShadowHeight, what);
  Read(j, "maxShadowAlpha", s.maxShadowAlpha, what);
  Read(j, "shadowAlphaCurve", s.shadowAlphaCurve, what);
  Read(j, "placeDuration", s.placeDuration, what);
  Read(j, "placeCurve", s.placeCurve, what);
  Read(j, "movePlaceCurve", s.movePlaceCurve, what);
  // The key is checked first because indexing a const JSON object with an absent key is undefined.
  if (j.is_object() && j.contains("breakableAnimationSettings"))
    s.breakableAnimationSettings = DisplayBreakableAnimationSettings::FromJson(j["breakableAnimationSettings"]);
  Read(j, "breakDuration", s.breakDuration, what);
  Read(j, "breakCurve", s.breakCurve, what);
  Read(j, "breakOffsetCurve", s.breakOffsetCurve, what);
  Read(j, "breakableHighlightAlpha", s.breakableHighlightAlpha, what);
  Read(j, "glowColor", s.glowColor, what);
  Read(j, "highlightColor", s.highlightColor, what);
  Read(j, "shieldOffset", s.shieldOffset, what);
  Read(j, "shieldScale", s.shieldScale, what);
  Read(j, "shieldFontSize", s.shieldFontSize, what);
  Read(j, "shieldTextOffset", s.shieldTextOffset, what);
  // Kept as raw JSON for Build to hand to each cell's Puffer. Copies of the settings share the one
  // parsed object.
  if (j.is_object() && j.contains("shieldPuffer")) s.shieldPuffer = std::make_shared<const nlohmann::json>(j["shieldPuffer"]);
  Read(j, "sortingOrder", s.sortingOrder, what);
  return s;
}

GridBlockDisplay::Settings GridBlockDisplay::Settings::Load(const std::string& assetPath) {
  return FromJson(BlockPuzzle::Grid::JsonAsset::LoadAsset(assetPath, "GridBlockDisplay"));
}

// Builds the cell's object tree and returns the display component added to the cell. The highlight
// hangs directly on the cell and stays put, while shadow and block sit under Block Holder, and
// glow and shield under the block picture, so they follow its motion. With a sortingOrder of 10
// the highlight draws at 9, shadow and block at 10, glow at 11, badge at 13 and count at 14.
GridBlockDisplay& GridBlockDisplay::Build(Engine::GameObject& cell, const Settings& s) {
  Engine::Scene& scene = cell.scene();
  auto& d = cell.AddComponent<GridBlockDisplay>();
  const int base = s.sortingOrder;
  d._baseOrder = base;
  auto& total = scene.CreateGameObject("Block Holder", &cell.transform());
  d.totalBlockTransform = &total.transform();
  d.highlightSpriteRenderer = &Part(cell, "Highlight", s.highlightSprite, base - 1);
  d.shadowSpriteRenderer = &Part(total, "Shadow", s.shadowSprite, base);
  d.blockSpriteRenderer = &Part(total, "Block", s.blockSprite, base);
  d.blockTransform = &d.blockSpriteRenderer->transform();
  Engine::GameObject& picture = d.blockSpriteRenderer->gameObject();
  d.blockOverlaySpriteRenderer = &Part(picture, "Glow", s.glowSprite, base + 1);

  auto& randomizer = picture.AddComponent<SpriteRandomizer>();
  randomizer.sr = d.blockSpriteRenderer;
  // Names without a sprite are left out, so the randomizer never picks an empty picture.
  for (const auto& name : s.blockSprites)
    if (const auto* sprite = SpriteNamed(name)) randomizer.sprites.push_back(sprite);
  randomizer.SetEnabled(false);  // picks only when asked (see the header)
  d.blockSpriteRandomizer = &randomizer;

  auto& shield = scene.CreateGameObject("Shield", &picture.transform());
  shield.transform().SetLocalPosition(Vector3(s.shieldOffset));
  shield.transform().SetLocalScale({s.shieldScale, s.shieldScale, 1});
  // The badge is a child of the shield object: SetShieldsLeft switches the parent on and off,
  // while the puffer scales only the badge and the count beneath it.
  SpriteRenderer& badge = Part(shield, "Badge", s.shieldSprite, base + 3);
  d.breaksPuffer = &badge.gameObject().AddComponent<Puffer>();
  if (s.shieldPuffer) d.breaksPuffer->ApplyDesignerValues(*s.shieldPuffer);
  // Without a font no counter is built, and SetShieldsLeft then shows the badge alone.
  if (!s.shieldFont.empty()) {
    auto& count = scene.CreateGameObject("Count", &badge.transform());
    count.transform().SetLocalPosition(Vector3(s.shieldTextOffset));
    auto& text = count.AddComponent<CustomFontDisplay>();
    text.font = CustomFont::Load(s.shieldFont);
    text.fontSize = s.shieldFontSize;
    text.fontAlignment = CustomFontDisplay::Alignment::Center;
    text.sortingOrder = base + 4;
    text.maxCharacters = 2;  // counts stay small; a pool per cell must too
    text.Initialize();
    d.breaksLeft = &text;
  }
  d.shieldDisplay = &shield;

  d.shieldBreakSound = s.shieldBreakSound.empty() ? nullptr : SoundGroup::Load(s.shieldBreakSound);
  d._clearParticles = s.clearParticles;
  d._shieldBreakParticles = s.shieldBreakParticles;
  d._clearTintLighten = s.clearTintLighten;
  d.shadowDirection = s.shadowDirection;
  d.maxShadowHeight = s.maxShadowHeight;
  d.maxShadowAlpha = s.maxShadowAlpha;
  d.shadowAlphaCurve = s.shadowAlphaCurve;
  d.placeDuration = s.placeDuration;
  d.placeCurve = s.placeCurve;
  d.movePlaceCurve = s.movePlaceCurve;
  d.breakableAnimationSettings = s.breakableAnimationSettings;
  d.breakDuration = s.breakDuration;
  d.breakCurve = s.breakCurve;
  d.breakOffsetCurve = s.breakOffsetCurve;
  d.breakableHighlightAlpha = s.breakableHighlightAlpha;
  // Glow and highlight take the designer's colour but start transparent, whatever alpha that
  // colour has.
  d.blockOverlaySpriteRenderer->color = s.glowColor.WithAlpha(0);
  d.highlightSpriteRenderer->color = s.highlightColor.WithAlpha(0);
  d.shadowSpriteRenderer->color = Color::White().WithAlpha(0);
  Show(d.highlightSpriteRenderer, false);
  // A new cell starts empty: the block is hidden, and the zero count switches the shield object
  // off.
  d.ApplyVisible(false);
  d.SetShieldsLeft(0);
  return d;
}

// Accepts null, so callers need not check for a part that was not wired.
void GridBlockDisplay::Show(SpriteRenderer* r, bool on) {
  if (r) r->SetEnabled(on);
}

// Negative counts are treated as 0. The text is rebuilt only when the number changes, and zero
// gives an empty string.
void GridBlockDisplay::SetShieldsLeft(int count) {
  if (count < 0) count = 0;
  const bool changed = count != _shieldsShown;
  _shieldsShown = count;
  if (breaksLeft && changed) breaksLeft->UpdateText(count > 0 ? std::to_string(count) : std::string());
  // Needs both a count and a visible block, so a hidden cell shows no badge even while its count
  // is above zero.
  if (shieldDisplay) shieldDisplay->SetActive(count > 0 && _isVisible);
  // Every count pops, a repeated one too: a new shape dealt the old one's count is news.
  // Active first: a puffer on an inactive object does not run.
  if (count > 0 && breaksPuffer) breaksPuffer->PuffFull();
}

// GridBlock calls this before it passes on the lower count. The burst keeps the preset's own
// colours, since no tint is asked for.
void GridBlockDisplay::BreakShield() {
  PlayBurst(breakShieldPS, _shieldBreakParticles, "Shield Break Burst", false);
  if (shieldBreakSound) shieldBreakSound->PlayRandom();
}

// The system is created on the first burst and stored through the reference in the caller's
// member, so later bursts reuse it. An empty or unreadable preset makes the call do nothing.
void GridBlockDisplay::PlayBurst(Engine::ParticleSystem*& system, const std::string& preset, const char* name, bool tint) {
  const BurstPreset* p = Preset(preset);
  if (!p) return;
  if (!system) {
    auto& go = scene().CreateGameObject(name, &transform());
    system = &go.AddComponent<Engine::ParticleSystem>();
    system->settings = p->settings;
    // Replaces the sprite pointer copied with the cached settings, which may refer to art that has
    // since been made anew.
    system->settings.sprite = SpriteNamed(p->sprite);
    system->sortingOrder = p->settings.sortingOrder;
    // Every cell its own sequence, the same in every run.
    system->SetSeed(0x9E3779B9u * uint32_t(1 + _x * 16 + _y));
  }
  // From where the picture is: a lifted block bursts where it floats.
  system->transform().SetLocalPosition(Vector3(GetRelativeHeightPosition()));
  // Worked out at each burst because the block's picture can change. A lighten value of 0 keeps
  // the block's colour and 1 gives white: at 0.25 a channel of 0.2 becomes 0.2 + 0.25 * 0.8 = 0.4.
  if (tint) system->tint = Color::Lerp(DominantColour(BlockSprite()), Color::White(), _clearTintLighten);
  system->Emit();
}

const Engine::Sprite* GridBlockDisplay::BlockSprite() const {
  return blockSpriteRenderer ? blockSpriteRenderer->sprite : nullptr;
}

void GridBlockDisplay::SetBlockSprite(const Engine::Sprite* sprite) {
  if (blockSpriteRenderer) blockSpriteRenderer->sprite = sprite;
}

// Build leaves the randomizer component disabled, so a new picture is picked through this explicit
// call.
void GridBlockDisplay::RandomizeSprite() {
  if (blockSpriteRandomizer) blockSpriteRandomizer->RandomizeSprite();
}

// Null is ignored and the current highlight stays, whereas SetBlockSprite passes null on and
// empties the block.
void GridBlockDisplay::SetHighlightSprite(const Engine::Sprite* sprite) {
  if (sprite && highlightSpriteRenderer) highlightSpriteRenderer->sprite = sprite;
}

// Changes the alpha of the block picture alone; glow, shadow and shield have renderers of their
// own and keep theirs.
void GridBlockDisplay::SetBlockAlpha(float a) {
  if (blockSpriteRenderer) blockSpriteRenderer->color = blockSpriteRenderer->color.WithAlpha(a);
}
