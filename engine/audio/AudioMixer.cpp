/*
 * Plays many sounds at once by adding them sample by sample into one buffer. Play puts a Playback
 * on a voice, and Render, called from the audio thread, advances it through Mix until it ends. A
 * sound that is cut moves to _tails, where it fades out independently while its voice is free for
 * the next one. One mutex guards voices, groups and tails.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// At 44100 Hz the fade takes 264 samples. It is at least 1, because Mix divides by it.
AudioMixer::AudioMixer(int outputRate)
    : _outputRate(outputRate > 0 ? outputRate : kDefaultRate),
      _fadeSamples(std::max(1, int(kFadeSeconds * float(_outputRate)))) {}

AudioMixer& AudioMixer::Shared() {
  static AudioMixer mixer;
  return mixer;
}

AudioMixerGroup* AudioMixer::Group(const std::string& name) {
  std::lock_guard lock(_mutex);
  for (auto& g : _groups)
    if (g->name() == name) return g.get();
  // Groups are held by pointer, so the addresses handed out survive growth of the vector.
  _groups.push_back(std::make_unique<AudioMixerGroup>(name));
  return _groups.back().get();
}

int AudioMixer::CreateVoice() {
  std::lock_guard lock(_mutex);
  Voice v;
  v.id = _nextId++;
  _voices.push_back(std::move(v));
  return _voices.back().id;
}

void AudioMixer::ReleaseVoice(int voice) {
  std::lock_guard lock(_mutex);
  auto it = std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == _voices.end()) return;
  if (it->active) {
    // The fading sound keeps its own share of the clip, so it outlives the voice erased below.
    it->current.fadeLeft = _fadeSamples;
    _tails.push_back(std::move(it->current));
  }
  _voices.erase(it);
}

// The caller must hold the lock, and may use the result only until _voices changes.
AudioMixer::Voice* AudioMixer::Find(int voice) {
  for (auto& v : _voices)
    if (v.id == voice) return &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(int voice) const {
  for (auto& v : _voices)
    if (v.id == voice) return &v;
  return nullptr;
}

void AudioMixer::Play(int voice, AudioClipPtr clip, float volume, float pitch, AudioMixerGroup* group, bool loop) {
  std::lock_guard lock(_mutex);
  Voice* v = Find(voice);
  if (!v) return;
  if (v->active) {
    v->current.fadeLeft = _fadeSamples;
    _tails.push_back(std::move(v->current));
  }
  v->current = Playback{};
  v->current.clip = std::move(clip);
  v->current.volume = volume;
  v->current.pitch = pitch;
  v->current.group = group;
  v->current.loop = loop;
  // A null or empty clip leaves the voice idle. Mix and Time rely on this, as they use the clip of
  // an active voice unchecked.
  v->active = v->current.clip && v->current.clip->samples() > 0;
}

void AudioMixer::Stop(int voice) {
  std::lock_guard lock(_mutex);
  Voice* v = Find(voice);
  if (!v || !v->active) return;
  v->current.fadeLeft = _fadeSamples;
  _tails.push_back(std::move(v->current));
  v->current = Playback{};
  v->active = false;
}

void AudioMixer::SetVolume(int voice, float volume) {
  std::lock_guard lock(_mutex);
  // On an idle voice this has no audible effect, since Play sets the volume anew.
  if (Voice* v = Find(voice)) v->current.volume = volume;
}

void AudioMixer::SetPitch(int voice, float pitch) {
  std::lock_guard lock(_mutex);
  if (Voice* v = Find(voice)) v->current.pitch = pitch;
}

bool AudioMixer::IsPlaying(int voice) const {
  std::lock_guard lock(_mutex);
  const Voice* v = Find(voice);
  return v && v->active;
}

float AudioMixer::Time(int voice) const {
  std::lock_guard lock(_mutex);
  const Voice* v = Find(voice);
  if (!v || !v->active) return 0;
  return float(v->current.position / double(v->current.clip->frequency()));
}

int AudioMixer::playingCount() const {
  std::lock_guard lock(_mutex);
  return int(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.active; }));
}

bool AudioMixer::Mix(Playback& p, float* out, int frames) {
  const std::vector<float>& data = p.clip->data();
  const double count = double(data.size());
  // A negative pitch would run backwards forever; treat it as silence.
  const double step = std::max(0.0, double(p.pitch)) * double(p.clip->frequency()) / double(_outputRate);
  const float gain = p.volume * (p.group ? p.group->volume() : 1.0f);
  if (step <= 0) return p.fadeLeft < 0;  // paused in place; a cut paused sound just ends
  for (int i = 0; i < frames; ++i) {
    if (p.position >= count) {
      if (!p.loop || step <= 0) return false;
      // Keeping the remainder avoids a jump in the loop: with 100 samples, position 100.5
      // continues at 0.5.
      p.position = std::fmod(p.position, count);
    }
    const size_t i0 = size_t(p.position);
    // The neighbour for interpolation wraps to the start in a loop; otherwise the last sample is
    // its own neighbour.
    const size_t i1 = i0 + 1 < data.size() ? i0 + 1 : (p.loop ? 0 : i0);
    const float frac = float(p.position - double(i0));
    float sample = data[i0] + (data[i1] - data[i0]) * frac;
    float fade = 1.0f;
    if (p.fadeLeft >= 0) {
      if (p.fadeLeft == 0) return false;
      fade = float(p.fadeLeft) / float(_fadeSamples);
      --p.fadeLeft;
    }
    out[i] += sample * gain * fade;
    p.position += step;
  }
  return true;
}

void AudioMixer::Render(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  std::lock_guard lock(_mutex);
  for (auto& v : _voices)
    if (v.active && !Mix(v.current, out, frames)) {
      v.active = false;
      v.current = Playback{};
    }
  for (size_t i = 0; i < _tails.size();) {
    if (Mix(_tails[i], out, frames)) {
      ++i;
    } else {
      // The order of tails is irrelevant to the sum, so the last one fills the gap. The index
      // stays put so that it is mixed too.
      _tails[i] = std::move(_tails.back());
      _tails.pop_back();
    }
  }
  for (int i = 0; i < frames; ++i) out[i] = Limit(out[i]);
}

float AudioMixer::Limit(float x) {
  const float a = std::fabs(x);
  if (a <= kLimiterKnee) return x;
  // Above the knee the level bends smoothly towards full scale (slope 1 at the knee), so
  // overlapping sounds round off instead of clipping hard.
  const float headroom = 1.0f - kLimiterKnee;
  // An input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.95; copysign restores the sign.
  return std::copysign(kLimiterKnee + headroom * std::tanh((a - kLimiterKnee) / headroom), x);
}

}  // namespace Engine
