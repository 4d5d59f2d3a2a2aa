/*
 * Plays clips on a ring of audio sources that the component creates on its own object when it
 * wakes; the pool and the counters are static, so callers need no instance. Both PlaySound
 * overloads get a source from NextPlayer, set its clip, volume and pitch, then call Start, which
 * records the sound and plays it. Requests that come before Awake, while muted or without a clip
 * stop in NextPlayer and leave the ring position unchanged.
 */
#include "zub-helpers/SoundManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SoundRandom.h"

void SoundManager::Awake() {
  bSound = buttonSound;
  _audioSources.clear();
  for (int i = 0; i < AUDIO_SOURCE_COUNT; ++i) {
    Engine::AudioSource& source = CreateAudioSource();
    // The static list can outlive the sources, so a weak lifetime token lets PlayerAt detect a
    // destroyed one.
    _audioSources.push_back({&source, source.lifetime()});
  }
  _initialized = true;
}

Engine::AudioSource& SoundManager::CreateAudioSource() {
  auto& source = gameObject().AddComponent<Engine::AudioSource>();
  source.outputAudioMixerGroup = group;
  return source;
}

Engine::AudioSource* SoundManager::PlayerAt(int index) {
  if (index < 0 || index >= poolSize()) return nullptr;
  const Player& p = _audioSources[static_cast<size_t>(index)];
  return p.alive.expired() ? nullptr : p.source;
}

void SoundManager::PlayButtonSound() {
  if (_initialized && bSound) bSound->PlayRandom();
}

Engine::AudioSource* SoundManager::NextPlayer(const Engine::AudioClipPtr& clip) {
  // A null clip must not take a turn: it would cut the sound on that player for nothing.
  if (!clip || !_initialized || _disabledSounds || _audioSources.empty()) return nullptr;
  // The first sound goes to player 1, the sixtieth to player 0, and the sixty-first takes over
  // player 1 again.
  _audioIndex = (_audioIndex + 1) % poolSize();
  return PlayerAt(_audioIndex);
}

void SoundManager::Start(Engine::AudioSource& source) {
  // Reads source.clip, so the clip must be assigned before this call.
  ++_startedByClip[source.clip->name()];
  ++_startedCount;
  _recentStarts.push_back({source.clip->name(), Engine::Time::frameCount()});
  if (_recentStarts.size() > kRecentStarts) _recentStarts.pop_front();
  source.Play();
}

void SoundManager::PlaySound(Engine::AudioClipPtr clip, float volume, float pitch) {
  Engine::AudioSource* source = NextPlayer(clip);
  if (!source) return;
  source->clip = std::move(clip);
  source->SetVolume(volume);
  source->SetPitch(pitch);
  Start(*source);
}

void SoundManager::PlaySound(Engine::AudioClipPtr clip, float volume, float pitch, float volumeVariability,
                             float pitchVariability) {
  Engine::AudioSource* source = NextPlayer(clip);
  if (!source) return;
  source->clip = std::move(clip);
  // A volume of 0.8 with variability 0.1 lands between 0.7 and 0.9.
  source->SetVolume(volume + SoundRandom::Range(-volumeVariability, volumeVariability));
  source->SetPitch(pitch + SoundRandom::Range(-pitchVariability, pitchVariability));
  Start(*source);
}
