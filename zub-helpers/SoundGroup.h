#pragma once
// A designer-made set of variants of one sound effect, played through the SoundManager's pool.
// Groups are shared assets: load them once (SoundGroup::Load) and keep the pointer, so the
// PlayNext position carries over between scenes of a run.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

class SoundGroup {
 public:
  std::vector<Engine::AudioClipPtr> sounds;
  float defaultVolume = 1.0f;
  float defaultPitch = 1.0f;
  float defaultVolumeVariability = 0.0f;
  float defaultPitchVariability = 0.0f;

  int SoundCount() const { return static_cast<int>(sounds.size()); }
  // Clip at index modulo the count (negative indices wrap too); null for an empty group.
  Engine::AudioClipPtr GetSoundAt(int index) const;
  Engine::AudioClipPtr GetRandomSound() const;
  // Advances to the next variant, then returns it: the first call of a run plays variant 1.
  Engine::AudioClipPtr GetNextSound();

  void PlayRandom();
  void PlayRandom(float volume, float pitch, float volumeVariability, float pitchVariability);
  void PlayNext();
  void PlayNext(float volume, float pitch, float volumeVariability, float pitchVariability);
  void PlaySoundAt(int index);

  int index() const { return _index; }

  // The group named `name` in the groups asset (assets/sound/groups.json), its clips taken from
  // the generated audio by name. Loaded once per run and then shared; an unknown name logs and
  // yields an empty group that plays nothing.
  static std::shared_ptr<SoundGroup> Load(const std::string& name);

 private:
  int _index = 0;
};
