/*
 * Simulates and draws bursts of short-lived square particles. LoadPreset fills the settings from
 * JSON, Emit appends particles with random velocity and lifetime, Update ages and moves them
 * through Simulate and drops the expired, and Draw blends size and colour by age. Sizes, colours
 * and gravity are read from the settings at each step, so changing them affects particles already
 * in flight.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/platform/Log.h"
#include "engine/render/RendererPass.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace Engine {

// A xorshift step, which would stay at 0 from a zero state; SetSeed sets the lowest bit to prevent
// that. Rounding to float lets the result reach exactly 1.
float ParticleSystem::Next01() {
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  return float(_rng) / 4294967295.0f;
}

bool ParticleSystem::LoadPreset(const std::string& name) {
  GeneratedAssets& assets = GeneratedAssets::Shared();
  const std::string path = assets.assetsDir() + "/art/particles.json";
  std::ifstream in(path);
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains(name) || !doc[name].is_object()) {
    Log::Warning("ParticleSystem: no preset \"" + name + "\" in " + path);
    return false;
  }
  const nlohmann::json& p = doc[name];
  ParticleSettings s;
  // A missing or mistyped entry falls back to the ParticleSettings default, not to the current
  // settings.
  auto f = [&](const char* key, float fallback) { return p.contains(key) && p[key].is_number() ? p[key].get<float>() : fallback; };
  auto c = [&](const char* key, Color fallback) {
    return p.contains(key) && p[key].is_string() ? Color::FromHex(p[key].get<std::string>().c_str()) : fallback;
  };
  s.sprite = assets.GetSprite(p.value("sprite", std::string("particle")));
  s.count = int(f("count", float(s.count)));
  s.lifetimeMin = f("lifetimeMin", s.lifetimeMin);
  s.lifetimeMax = f("lifetimeMax", s.lifetimeMax);
  s.speedMin = f("speedMin", s.speedMin);
  s.speedMax = f("speedMax", s.speedMax);
  s.directionDegrees = f("directionDegrees", s.directionDegrees);
  s.spreadDegrees = f("spreadDegrees", s.spreadDegrees);
  s.gravity = f("gravity", s.gravity);
  s.startSize = f("startSize", s.startSize);
  s.endSize = f("endSize", s.endSize);
  s.startColor = c("startColor", s.startColor);
  s.endColor = c("endColor", s.endColor);
  s.sortingOrder = int(f("sortingOrder", float(s.sortingOrder)));
  settings = s;
  // The pass sorts by the Renderer's own field, so the preset's order has to be copied there.
  sortingOrder = s.sortingOrder;
  return true;
}

void ParticleSystem::Emit(int count) {
  if (count < 0) count = settings.count;
  const Vector3 origin = transform().position();
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = {origin.x, origin.y};
    // With direction 90, spread 90 and a draw of 0.75 the angle is 90 + 0.25 * 90 = 112.5 degrees.
    const float angle = (settings.directionDegrees + (Next01() - 0.5f) * settings.spreadDegrees) * Mathf::Deg2Rad;
    const float speed = settings.speedMin + (settings.speedMax - settings.speedMin) * Next01();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor keeps Draw's age / lifetime from dividing by zero.
    p.lifetime = std::max(0.01f, settings.lifetimeMin + (settings.lifetimeMax - settings.lifetimeMin) * Next01());
    _particles.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  for (Particle& p : _particles) {
    p.age += dt;
    // Velocity changes before position: from rest, gravity -10 and dt 0.1 give velocity -1 and a
    // move of -0.1 in the same step.
    p.velocity.y += settings.gravity * dt;
    p.position += p.velocity * dt;
  }
  _particles.erase(std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   _particles.end());
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Draw(DrawContext& context) {
  if (!settings.sprite) return;
  Texture* tex = settings.sprite->texture();
  const Rect r = settings.sprite->rect();
  const float u0 = r.x / float(tex->width()), u1 = (r.x + r.width) / float(tex->width());
  const float v0 = r.y / float(tex->height()), v1 = (r.y + r.height) / float(tex->height());
  // The depth follows the object, while x and y were fixed in world space at Emit.
  const float z = transform().position().z;
  for (const Particle& p : _particles) {
    const float t = Mathf::Clamp01(p.age / p.lifetime);
    const float h = Mathf::Lerp(settings.startSize, settings.endSize, t) / 2;
    Color c{Mathf::Lerp(settings.startColor.r, settings.endColor.r, t) * tint.r,
            Mathf::Lerp(settings.startColor.g, settings.endColor.g, t) * tint.g,
            Mathf::Lerp(settings.startColor.b, settings.endColor.b, t) * tint.b,
            Mathf::Lerp(settings.startColor.a, settings.endColor.a, t) * tint.a};
    // Corners run anticlockwise from the bottom-left, the order in which DrawQuad puts v1 at the
    // bottom and v0 at the top.
    const Vector3 corners[4] = {{p.position.x - h, p.position.y - h, z}, {p.position.x + h, p.position.y - h, z},
                                {p.position.x + h, p.position.y + h, z}, {p.position.x - h, p.position.y + h, z}};
    context.DrawQuad(tex, corners, u0, v0, u1, v1, c);
  }
}

}  // namespace Engine
