#include "game/Grid/GridBlockDisplay.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/art/GlyphNames.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "game/Grid/JsonAsset.h"
#include "zub-helpers/SoundGroup.h"

using Engine::Color;
using Engine::SpriteRenderer;
using Engine::Vector2;
using Engine::Vector3;

namespace {

const Engine::Sprite* SpriteNamed(const std::string& name) {
  if (name.empty()) return nullptr;
  return Engine::GeneratedAssets::Shared().GetSprite(name);
}

Vector2 Normalised(Vector2 v) {
  float m = v.Magnitude();
  return m < 0.00001f ? Vector2::Zero() : v / m;
}

SpriteRenderer& Part(Engine::GameObject& parent, const char* name, const std::string& sprite, int order) {
  auto& go = parent.scene().CreateGameObject(name, &parent.transform());
  auto& r = go.AddComponent<SpriteRenderer>(SpriteNamed(sprite), order);
  return r;
}

}  // namespace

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
  Read(j, "shadowDirection", s.shadowDirection, what);
  Read(j, "maxShadowHeight", s.maxShadowHeight, what);
  Read(j, "maxShadowAlpha", s.maxShadowAlpha, what);
  Read(j, "breakableHighlightAlpha", s.breakableHighlightAlpha, what);
  Read(j, "glowColor", s.glowColor, what);
  Read(j, "highlightColor", s.highlightColor, what);
  Read(j, "shieldOffset", s.shieldOffset, what);
  Read(j, "shieldScale", s.shieldScale, what);
  Read(j, "sortingOrder", s.sortingOrder, what);
  return s;
}

GridBlockDisplay::Settings GridBlockDisplay::Settings::Load(const std::string& assetPath) {
  return FromJson(BlockPuzzle::Grid::JsonAsset::LoadAsset(assetPath, "GridBlockDisplay"));
}

GridBlockDisplay& GridBlockDisplay::Build(Engine::GameObject& cell, const Settings& s) {
  auto& d = cell.AddComponent<GridBlockDisplay>();
  auto& total = cell.scene().CreateGameObject("Block Holder", &cell.transform());
  d.totalBlockTransform = &total.transform();
  d.highlightSpriteRenderer = &Part(cell, "Highlight", s.highlightSprite, s.sortingOrder - 1);
  d.shadowSpriteRenderer = &Part(total, "Shadow", s.shadowSprite, s.sortingOrder);
  d.blockSpriteRenderer = &Part(total, "Block", s.blockSprite, s.sortingOrder);
  d.blockTransform = &d.blockSpriteRenderer->transform();
  d.blockOverlaySpriteRenderer = &Part(d.blockSpriteRenderer->gameObject(), "Glow", s.glowSprite, s.sortingOrder + 1);
  auto& shield = cell.scene().CreateGameObject("Shield", &total.transform());
  shield.transform().SetLocalPosition(Vector3(s.shieldOffset));
  shield.transform().SetLocalScale({s.shieldScale, s.shieldScale, 1});
  Part(shield, "Badge", s.shieldSprite, s.sortingOrder + 3);
  d.breaksLeft = &Part(shield, "Count", "", s.sortingOrder + 4);
  d.breaksLeft->color = Color::Black();
  d.shieldDisplay = &shield;
  d.shieldBreakSound = s.shieldBreakSound.empty() ? nullptr : SoundGroup::Load(s.shieldBreakSound);
  d.shadowDirection = s.shadowDirection;
  d.maxShadowHeight = s.maxShadowHeight;
  d.maxShadowAlpha = s.maxShadowAlpha;
  d.breakableHighlightAlpha = s.breakableHighlightAlpha;
  d.blockOverlaySpriteRenderer->color = s.glowColor.WithAlpha(0);
  d.highlightSpriteRenderer->color = s.highlightColor.WithAlpha(HIGHLIGHT_TARGET_ALPHA);
  Show(d.highlightSpriteRenderer, false);
  d.ApplyVisible(false);
  d.SetShieldsLeft(0);
  return d;
}

void GridBlockDisplay::Show(SpriteRenderer* r, bool on) {
  if (r) r->SetEnabled(on);
}

void GridBlockDisplay::ApplyVisible(bool visible) {
  Show(blockSpriteRenderer, visible);
  Show(blockOverlaySpriteRenderer, visible && _isBreakable);
  Show(shadowSpriteRenderer, visible && _heightOffset > 0.01f);
  if (blockTransform) blockTransform->SetLocalScale(visible ? Vector3::One() : Vector3(0, 0, 1));
  if (blockSpriteRenderer) blockSpriteRenderer->color = Color::White();
  if (totalBlockTransform) totalBlockTransform->SetLocalPosition(Vector3::Zero());
  if (shieldDisplay) shieldDisplay->SetActive(visible && _shieldsShown > 0);
}

void GridBlockDisplay::SetVisible(bool isVisible, bool immediate, float delay) {
  bool changed = isVisible != _isVisible;
  _isVisible = isVisible;
  if (immediate) {
    StopCoroutine(_clearingRoutine);
    ApplyVisible(isVisible);
    return;
  }
  if (!changed) return;
  StopCoroutine(_clearingRoutine);
  if (isVisible || delay <= 0 || !isActiveAndEnabled()) {
    // Landing is not animated yet: a placed block is at its cell at once, and InitialOffset
    // keeps where its flight would start.
    ApplyVisible(isVisible);
    return;
  }
  // Hidden in state now, on screen until its turn in the clear comes.
  _clearingRoutine = StartCoroutine(HideAfter(delay));
}

Engine::Routine GridBlockDisplay::HideAfter(float delay) {
  co_await Engine::WaitForSeconds(delay);
  ApplyVisible(false);
}

void GridBlockDisplay::SetHeightOffset(float t) {
  _heightOffset = t;
  Show(shadowSpriteRenderer, t > 0.01f && _isVisible);
  if (blockSpriteRenderer) blockSpriteRenderer->sortingOrder = (t > 0.01f ? 1 : 0) + shadowSpriteRenderer->sortingOrder;
  if (blockOverlaySpriteRenderer && blockSpriteRenderer)
    blockOverlaySpriteRenderer->sortingOrder = blockSpriteRenderer->sortingOrder + 1;
  if (blockTransform) blockTransform->SetLocalPosition(Vector3(GetRelativeHeightPosition()));
}

Vector2 GridBlockDisplay::GetRelativeHeightPosition() const {
  return Normalised(shadowDirection) * (_heightOffset * maxShadowHeight);
}

void GridBlockDisplay::SetHighlight(bool isHighlighted) {
  if (isHighlighted == _isHighlighted) return;
  _isHighlighted = isHighlighted;
  Show(highlightSpriteRenderer, isHighlighted);
}

void GridBlockDisplay::DisplayBreakable(bool isBreakable, float /*delay*/) {
  _isBreakable = isBreakable;
  if (blockOverlaySpriteRenderer) {
    blockOverlaySpriteRenderer->color = blockOverlaySpriteRenderer->color.WithAlpha(isBreakable ? breakableHighlightAlpha : 0);
    Show(blockOverlaySpriteRenderer, isBreakable && _isVisible);
  }
}

float GridBlockDisplay::GetBreakableSineHeight() const {
  // The bobbing settings arrive with the animation; until then the block rests.
  return 0.0f;
}

void GridBlockDisplay::SetBlockAlpha(float a) {
  if (blockSpriteRenderer) blockSpriteRenderer->color = blockSpriteRenderer->color.WithAlpha(a);
}

void GridBlockDisplay::SetShieldsLeft(int count) {
  _shieldsShown = count;
  if (breaksLeft) {
    std::string digits = count > 0 ? std::to_string(count) : "";
    // One glyph fits the badge; counts of 10 or more show their last digit.
    breaksLeft->sprite = digits.empty() ? nullptr : SpriteNamed(Engine::Art::GlyphSpriteName(digits.back()));
  }
  if (shieldDisplay) shieldDisplay->SetActive(count > 0 && _isVisible);
}

void GridBlockDisplay::BreakShield() {
  if (shieldBreakSound) shieldBreakSound->PlayRandom();
}

const Engine::Sprite* GridBlockDisplay::BlockSprite() const {
  return blockSpriteRenderer ? blockSpriteRenderer->sprite : nullptr;
}

void GridBlockDisplay::SetBlockSprite(const Engine::Sprite* sprite) {
  if (blockSpriteRenderer) blockSpriteRenderer->sprite = sprite;
}
