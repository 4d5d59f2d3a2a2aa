#pragma once
// Shows a random picture of `sprites` on `sr`: on its first frame and whenever asked. An empty
// list (or no renderer) does nothing. Picks come from the engine's global generator, as every
// game decision does.
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"

class SpriteRandomizer : public Engine::Component {
 public:
  std::vector<const Engine::Sprite*> sprites;
  Engine::SpriteRenderer* sr = nullptr;

  void RandomizeSprite();

 protected:
  void Start() override;
};
