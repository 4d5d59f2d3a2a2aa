#pragma once
// Records what the mixer plays, frame by frame, for runs without a sound card: after each frame
// the mixer renders exactly that frame's span of samples into a WAV file.
//
// Frame spans are counted in thousandths of a sample, so float frame times (1/60 s is not
// exact in a float) add up without drift: 60 fps at 44100 Hz gives 735 samples every frame,
// and an odd frame time carries its remainder to the next frame. A frame longer than
// kMaxFrameSeconds (an `advance` of hours) renders only kMaxFrameSeconds: every effect has
// ended by then, and the file would otherwise grow by gigabytes of silence. The file is then
// shorter than the run by the rest.
// Depends on: AudioMixer, WavWriter.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/WavWriter.h"

namespace Engine {

class AudioMixer;

class AudioRecorder {
 public:
  static constexpr float kMaxFrameSeconds = 5.0f;
  static constexpr int kChunkFrames = 4096;  // samples rendered per mixer call

  explicit AudioRecorder(AudioMixer& mixer);

  bool Open(const std::string& path, std::string& error) { return _wav.Open(path, _rateHz, error); }
  // Renders the samples of one frame that took `seconds` (negative or NaN counts as 0) and
  // returns how many that frame's span holds (written only while the file is open).
  int64_t Frame(float seconds);
  bool Close(std::string* error = nullptr) { return _wav.Close(error); }

  uint64_t samplesWritten() const { return _wav.samplesWritten(); }

 private:
  AudioMixer& _mixer;
  int _rateHz;
  int64_t _milliSamples = 0;  // thousandths of a sample due since the start
  int64_t _rendered = 0;      // samples rendered since the start
  std::vector<float> _chunk;
  WavWriter _wav;
};

}  // namespace Engine
