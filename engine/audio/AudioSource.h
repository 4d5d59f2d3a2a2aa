#pragma once
// An audio player component: plays one clip at a time with its own volume and pitch, routed to
// an optional mixer group. Backed by one voice of AudioMixer::Shared().
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/scene/Component.h"

namespace Engine {

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClipPtr clip;
  AudioMixerGroup* outputAudioMixerGroup = nullptr;
  bool loop = false;

  float volume() const { return _volume; }
  void SetVolume(float v);
  float pitch() const { return _pitch; }
  void SetPitch(float p);

  // Starts `clip` from the beginning; a sound still playing on this player is cut (faded).
  void Play();
  void Stop();
  bool isPlaying() const;
  float time() const;
  int voice() const { return _voice; }

  // Expires when this player is destroyed; lets pools tell a dead player from a live one.
  std::weak_ptr<const void> lifetime() const { return _alive; }

 private:
  int _voice;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  std::shared_ptr<const void> _alive = std::make_shared<int>(0);
};

}  // namespace Engine
