/*
 * Forwards playback to the shared mixer under a voice id held from construction to destruction.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"

namespace Engine {

AudioSource::AudioSource() : _voice(AudioMixer::Shared().CreateVoice()) {}

AudioSource::~AudioSource() { AudioMixer::Shared().ReleaseVoice(_voice); }

void AudioSource::SetVolume(float v) {
  // Kept here as well, because Play passes it to the mixer again.
  _volume = v;
  AudioMixer::Shared().SetVolume(_voice, v);
}

void AudioSource::SetPitch(float p) {
  _pitch = p;
  AudioMixer::Shared().SetPitch(_voice, p);
}

// Changes to clip, loop or group take effect at the next Play.
void AudioSource::Play() { AudioMixer::Shared().Play(_voice, clip, _volume, _pitch, outputAudioMixerGroup, loop); }

void AudioSource::Stop() { AudioMixer::Shared().Stop(_voice); }

bool AudioSource::isPlaying() const { return AudioMixer::Shared().IsPlaying(_voice); }

float AudioSource::time() const { return AudioMixer::Shared().Time(_voice); }

}  // namespace Engine
