#include "engine/art/SoundGenerator.h"

#include "engine/GeneratedAssets.h"

namespace Engine::Art {

void SoundGenerator::GenerateAll(GeneratedAssets&) const {}

}  // namespace Engine::Art
