#pragma once
// What a headless run played and felt: --audio-out writes the mixer's output as a WAV file,
// frame by frame with the run (mono, 16-bit PCM, at the mixer's rate of 44100 Hz), and the
// state dump reports the sounds started and the haptic signals recorded.
// Depends on: AudioRecorder, SoundManager, Haptics.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioRecorder.h"

namespace App {

class AudioOut {
 public:
  // Nothing to do for an empty path. False (the reason printed) when the file cannot be made.
  bool Open(const std::string& path);
  // Renders the sound of one frame of `seconds` into the file (nothing when not open).
  void Frame(float seconds);
  // Frame, bound to this object, for the frame loops; empty when not open.
  std::function<void(float)> Hook();
  // Completes the file; false (the reason printed) when it could not be written in full.
  bool Finish();

 private:
  std::unique_ptr<Engine::AudioRecorder> _recorder;
  std::string _path;
};

// {"enabled", "started", "byClip": {clip name: sounds started}, "recent": [{"clip", "frame"}]}
// (frame: Engine::Time::frameCount() when the sound started; --audio-out's samples of frame f
// are those from (f - 1) to f frame spans)
nlohmann::ordered_json SoundPlayedState();
// {"enabled", "manager": made yet, "signals", "byType": {"Soft": n, ...}, "recent": [{"type",
// "frame"}]}; counts are those
// the desktop manager recorded (zero while another platform's manager is in use).
nlohmann::ordered_json HapticsPlayedState();

}  // namespace App
