#pragma once
// The software mixer: a set of voices (one per audio player) rendered into a mono float
// buffer. Render is a pure function of the voices' state, so it is tested without a sound card;
// the audio device calls it from its own thread, which is why every call takes the lock.
//
// Pitch resamples: a voice at pitch p advances p source samples per output sample (scaled by
// the clip's rate over the output rate), so it plays p times faster and p times higher.
// Cutting a sounding voice (Play of a new clip, Stop) fades the old sound out over
// kFadeSeconds instead of jumping to silence, which would click.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"

namespace Engine {

class AudioMixer {
 public:
  static constexpr float kFadeSeconds = 0.006f;
  static constexpr int kDefaultRate = 44100;
  static constexpr float kLimiterKnee = 0.8f;
  // The output stage: levels up to the knee pass unchanged, louder ones are bent softly below
  // full scale.
  static float Limit(float x);

  explicit AudioMixer(int outputRate = kDefaultRate);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The mixer the audio players and the audio device use.
  static AudioMixer& Shared();

  int outputRate() const { return _outputRate; }
  // The group with this name, created (volume 1) on first use.
  AudioMixerGroup* Group(const std::string& name);

  // Voices: one per player. Ids are never reused.
  int CreateVoice();
  void ReleaseVoice(int voice);
  // Starts the clip from its beginning; a sound still playing on the voice fades out.
  void Play(int voice, AudioClipPtr clip, float volume, float pitch, AudioMixerGroup* group, bool loop = false);
  void Stop(int voice);
  void SetVolume(int voice, float volume);
  void SetPitch(int voice, float pitch);
  bool IsPlaying(int voice) const;
  // Seconds into the clip of a playing voice; 0 when idle.
  float Time(int voice) const;

  // Mixes `frames` samples into `out` (overwritten), advancing every voice. The output passes
  // through Limit, so it stays within (-1, 1).
  void Render(float* out, int frames);
  int playingCount() const;

 private:
  struct Playback {
    AudioClipPtr clip;
    double position = 0;  // in source samples
    float volume = 1, pitch = 1;
    AudioMixerGroup* group = nullptr;
    bool loop = false;
    int fadeLeft = -1;  // samples of fade-out left; -1 = not fading
  };
  struct Voice {
    int id = 0;
    Playback current;
    bool active = false;
  };
  Voice* Find(int voice);
  const Voice* Find(int voice) const;
  // Adds one sample of `p` per output frame; false once it has ended.
  bool Mix(Playback& p, float* out, int frames);

  int _outputRate;
  int _fadeSamples;
  int _nextId = 1;
  std::vector<Voice> _voices;
  std::vector<Playback> _tails;  // cut sounds fading out
  std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
  mutable std::mutex _mutex;
};

}  // namespace Engine
