#pragma once
// Owner of the pool of audio players every sound effect is played on. Add it to one scene
// object; from its creation on, PlaySound hands out the players in turn.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"

class SoundGroup;

class SoundManager : public Engine::Component {
 public:
  static constexpr int AUDIO_SOURCE_COUNT = 60;

  // The designer fields can be given here, since the pool and the button group are taken
  // when the component wakes (or set them on an object created inactive, then activate it).
  explicit SoundManager(std::shared_ptr<SoundGroup> buttonSound_ = nullptr, Engine::AudioMixerGroup* group_ = nullptr)
      : buttonSound(std::move(buttonSound_)), group(group_) {}

  // Designer-set.
  std::shared_ptr<SoundGroup> buttonSound;
  Engine::AudioMixerGroup* group = nullptr;

  static bool SoundEnabled() { return !_disabledSounds && _initialized; }
  static void SetSoundEnabled(bool enabled) { _disabledSounds = !enabled; }
  static void PlayButtonSound();
  // Exactly this volume and pitch. A null clip (an empty group's) plays nothing and cuts nothing.
  static void PlaySound(Engine::AudioClipPtr clip, float volume = 1.0f, float pitch = 1.0f);
  // With uniform random offsets in [-variability, +variability].
  static void PlaySound(Engine::AudioClipPtr clip, float volume, float pitch, float volumeVariability,
                        float pitchVariability);

  Engine::AudioSource& CreateAudioSource();

  // The pool's player i (nullptr when absent or destroyed); for tests and tools.
  static Engine::AudioSource* PlayerAt(int index);
  static int audioIndex() { return _audioIndex; }
  static int poolSize() { return static_cast<int>(_audioSources.size()); }
  // The sounds started on a player since the process began, by clip name (dropped requests
  // are not counted); what QA tools report as played.
  static const std::map<std::string, int>& StartedByClip() { return _startedByClip; }
  static int StartedCount() { return _startedCount; }
  struct StartedSound {
    std::string clip;
    long long frame;  // Engine::Time::frameCount() when it started
  };
  static constexpr size_t kRecentStarts = 64;
  // The latest sounds started, oldest first.
  static const std::deque<StartedSound>& RecentStarts() { return _recentStarts; }

 protected:
  void Awake() override;

 private:
  struct Player {
    Engine::AudioSource* source = nullptr;
    std::weak_ptr<const void> alive;
  };
  // The player for a new sound, or nullptr when the request is dropped (no clip, muted, no
  // pool, a destroyed player).
  static Engine::AudioSource* NextPlayer(const Engine::AudioClipPtr& clip);
  static void Start(Engine::AudioSource& source);

  static inline int _audioIndex = 0;
  static inline std::vector<Player> _audioSources;
  static inline bool _disabledSounds = false;
  static inline std::shared_ptr<SoundGroup> bSound;
  static inline bool _initialized = false;
  static inline std::map<std::string, int> _startedByClip;
  static inline int _startedCount = 0;
  static inline std::deque<StartedSound> _recentStarts;
};
