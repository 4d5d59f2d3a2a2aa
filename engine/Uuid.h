#pragma once
// Random (version 4) UUIDs as 32 lower-case hex digits in 8-4-4-4-12 groups, from one
// generator per process seeded from the system's entropy: never the game's seeded
// Engine::Random, which must not move, and two calls never return the same text.
// Main thread only.
#include <string>

namespace Engine {

std::string NewUuidV4();

}  // namespace Engine
