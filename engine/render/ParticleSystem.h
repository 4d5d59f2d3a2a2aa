#pragma once
// A small burst emitter: Emit spawns particles at the object's position that fly out with a
// random speed and direction, fall with gravity, and shrink and fade from the start to the end
// size and colour over their lifetime. Drawn in the sorted pass like sprites. Its randomness
// is its own, so effects never shift the game's random sequence.
// Depends on: Renderer, Sprite, Time.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace Engine {

struct ParticleSettings {
  const Sprite* sprite = nullptr;
  int count = 12;
  float lifetimeMin = 0.4f, lifetimeMax = 0.6f;
  float speedMin = 1, speedMax = 3;
  float directionDegrees = 90, spreadDegrees = 360;
  float gravity = 0;
  float startSize = 0.3f, endSize = 0.05f;  // world units
  Color startColor = Color::White(), endColor = Color(1, 1, 1, 0);
  int sortingOrder = 20;
};

class ParticleSystem : public Renderer {
 public:
  ParticleSettings settings;
  Color tint = Color::White();  // multiplies both colours (a block's colour, for example)

  // Settings of a named preset in <assets>/art/particles.json; false (logged) when absent,
  // leaving the settings unchanged.
  bool LoadPreset(const std::string& name);
  // Spawns `count` particles (settings.count when negative).
  void Emit(int count = -1);
  void Play() { Emit(); }
  int particleCount() const { return int(_particles.size()); }
  bool isPlaying() const { return !_particles.empty(); }
  void SetSeed(uint32_t seed) { _rng = seed | 1u; }

  // Advances every particle by `dt` seconds (Update does this with the frame time).
  void Simulate(float dt);
  void Draw(DrawContext& context) override;

 protected:
  void Update() override;

 private:
  struct Particle {
    Vector2 position, velocity;
    float age = 0, lifetime = 1;
  };
  float Next01();
  std::vector<Particle> _particles;
  uint32_t _rng = 0x2545F491u;
};

}  // namespace Engine
