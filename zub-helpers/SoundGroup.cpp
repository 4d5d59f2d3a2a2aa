/*
 * Picks a clip from a named set by index, at random or in turn, and passes it to
 * SoundManager::PlaySound with the set's default settings or the caller's. Load fills a set from
 * JSON on the first request for a name and returns that same object afterwards, so all holders
 * share the position that GetNextSound advances. An empty set yields a null clip, which PlaySound
 * drops.
 */
#include "zub-helpers/SoundGroup.h"

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/platform/Log.h"
#include "zub-helpers/SoundManager.h"
#include "zub-helpers/SoundRandom.h"

Engine::AudioClipPtr SoundGroup::GetSoundAt(int index) const {
  if (sounds.empty()) return nullptr;
  const int n = SoundCount();
  // The second modulo folds a negative remainder back into range: with three clips, index -1 gives
  // -1, then 2, the last clip.
  return sounds[static_cast<size_t>(((index % n) + n) % n)];
}

Engine::AudioClipPtr SoundGroup::GetRandomSound() const {
  if (sounds.empty()) return nullptr;
  return sounds[static_cast<size_t>(SoundRandom::Range(0, SoundCount()))];
}

Engine::AudioClipPtr SoundGroup::GetNextSound() {
  if (sounds.empty()) return nullptr;
  // The step comes before the read, so three clips play in the order 1, 2, 0 and a single clip
  // repeats.
  _index = (_index + 1) % SoundCount();
  return sounds[static_cast<size_t>(_index)];
}

void SoundGroup::PlayRandom() {
  PlayRandom(defaultVolume, defaultPitch, defaultVolumeVariability, defaultPitchVariability);
}

void SoundGroup::PlayRandom(float volume, float pitch, float volumeVariability, float pitchVariability) {
  SoundManager::PlaySound(GetRandomSound(), volume, pitch, volumeVariability, pitchVariability);
}

void SoundGroup::PlayNext() {
  PlayNext(defaultVolume, defaultPitch, defaultVolumeVariability, defaultPitchVariability);
}

void SoundGroup::PlayNext(float volume, float pitch, float volumeVariability, float pitchVariability) {
  SoundManager::PlaySound(GetNextSound(), volume, pitch, volumeVariability, pitchVariability);
}

void SoundGroup::PlaySoundAt(int index) {
  SoundManager::PlaySound(GetSoundAt(index), defaultVolume, defaultPitch, defaultVolumeVariability,
                          defaultPitchVariability);
}

namespace {

std::shared_ptr<SoundGroup> ReadGroup(const std::string& name) {
  auto group = std::make_shared<SoundGroup>();
  auto& assets = Engine::GeneratedAssets::Shared();
  assets.EnsureGenerated();
  const std::string path = assets.assetsDir() + "/sound/groups.json";
  std::ifstream in(path);
  // With exceptions off, a missing file or malformed text gives a discarded value, which the check
  // below turns into an empty group.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Engine::Log::Warning("SoundGroup: cannot read " + path);
    return group;
  }
  if (!doc.contains(name) || !doc[name].is_object()) {
    Engine::Log::Warning("SoundGroup: no group \"" + name + "\" in " + path);
    return group;
  }
  const nlohmann::json& g = doc[name];
  group->defaultVolume = g.value("defaultVolume", 1.0f);
  group->defaultPitch = g.value("defaultPitch", 1.0f);
  group->defaultVolumeVariability = g.value("defaultVolumeVariability", 0.0f);
  group->defaultPitchVariability = g.value("defaultPitchVariability", 0.0f);
  // Entries that are not strings or have no clip are skipped, so indices count only the clips that
  // were found.
  if (g.contains("sounds") && g["sounds"].is_array())
    for (const auto& clipName : g["sounds"])
      if (clipName.is_string())
        if (auto clip = assets.GetClip(clipName.get<std::string>())) group->sounds.push_back(clip);
  if (group->sounds.empty()) Engine::Log::Warning("SoundGroup: \"" + name + "\" has no playable sounds");
  return group;
}

}  // namespace

std::shared_ptr<SoundGroup> SoundGroup::Load(const std::string& name) {
  static std::map<std::string, std::shared_ptr<SoundGroup>> loaded;
  // A failed read also fills the slot, with an empty group, so that name is not read again later
  // in the run.
  auto& slot = loaded[name];
  if (!slot) slot = ReadGroup(name);
  return slot;
}
