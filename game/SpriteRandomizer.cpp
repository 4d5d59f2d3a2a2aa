#include "game/SpriteRandomizer.h"

#include "engine/Random.h"

void SpriteRandomizer::Start() { RandomizeSprite(); }

void SpriteRandomizer::RandomizeSprite() {
  // Nothing to pick from: leave the renderer as it is rather than draw from the generator.
  if (sprites.empty() || !sr) return;
  sr->sprite = sprites[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(sprites.size())))];
}
