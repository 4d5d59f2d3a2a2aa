/*
 * Turns frame times into a running sample total and moves the newly due samples from the mixer to
 * the WAV file in chunks.
 */
#include "engine/audio/AudioRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"

namespace Engine {

namespace {
int64_t MilliSamples(float seconds, int rate) {
  // The negated test also catches NaN.
  if (!(seconds > 0)) return 0;
  const double s = std::min(double(seconds), double(AudioRecorder::kMaxFrameSeconds));
  return std::llround(s * double(rate) * 1000.0);
}
}  // namespace

AudioRecorder::AudioRecorder(AudioMixer& mixer)
    : _mixer(mixer), _rateHz(mixer.outputRate()), _chunk(size_t(kChunkFrames)) {}

int64_t AudioRecorder::Frame(float seconds) {
  _milliSamples += MilliSamples(seconds, _rateHz);
  // At 735.5 samples a frame, the first span is 735 and the second 1471 - 735 = 736.
  const int64_t span = _milliSamples / 1000 - _rendered;
  _rendered += span;
  for (int64_t due = span; due > 0;) {
    const int n = int(std::min<int64_t>(due, kChunkFrames));
    _mixer.Render(_chunk.data(), n);
    _wav.Write(_chunk.data(), size_t(n));
    due -= n;
  }
  return span;
}

}  // namespace Engine
