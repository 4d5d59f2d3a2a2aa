#include "engine/art/ArtGenerator.h"

#include "engine/GeneratedAssets.h"

namespace Engine::Art {

void ArtGenerator::GenerateAll(GeneratedAssets&) const {}

}  // namespace Engine::Art
