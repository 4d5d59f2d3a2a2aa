/*
 * Streams samples to disk as 16-bit PCM behind a header that is written twice. Open writes it with
 * a data size of 0 to reserve its place, Write appends and counts samples, and Close rewrites it
 * with the final size. A failed write is remembered, so later writes are refused and Close reports
 * it.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Engine {

namespace {

void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t(v >> 8));
}

// WAV numbers are little-endian, so the lowest byte goes first on any machine.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A RIFF file cannot say more than 4 GiB; past that the sizes stay at their largest value.
constexpr uint64_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - WavWriter::kHeaderBytes;

}  // namespace

bool WavWriter::Open(const std::string& path, int sampleRate, std::string& error) {
  // Finishes a file that is still open before its state is overwritten.
  Close();
  _file = std::fopen(path.c_str(), "wb");
  if (!_file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  _path = path;
  _rate = sampleRate;
  _samples = 0;
  _failed = false;
  if (!WriteHeader(0)) {
    error = path + ": cannot write the header";
    std::fclose(_file);
    _file = nullptr;
    return false;
  }
  return true;
}

bool WavWriter::WriteHeader(uint32_t dataBytes) {
  std::vector<uint8_t> h;
  h.reserve(kHeaderBytes);
  PutTag(h, "RIFF");
  // The RIFF size leaves out the first 8 bytes: 200 bytes of data give 236.
  Put32(h, dataBytes + kHeaderBytes - 8);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  Put32(h, 16);
  Put16(h, 1);  // integer PCM
  Put16(h, 1);  // mono
  Put32(h, uint32_t(_rate));
  // Bytes per second: 88200 at 44100 Hz.
  Put32(h, uint32_t(_rate) * 2);
  Put16(h, 2);
  Put16(h, 16);
  PutTag(h, "data");
  Put32(h, dataBytes);
  return std::fwrite(h.data(), 1, h.size(), _file) == h.size();
}

bool WavWriter::Write(const float* samples, size_t count) {
  if (!_file || _failed) return false;
  _bytes.clear();
  for (size_t i = 0; i < count; ++i) {
    const float s = std::clamp(samples[i], -1.0f, 1.0f);
    // Full scale maps to 32767 and -32767, so the scale is symmetric.
    Put16(_bytes, uint16_t(int16_t(std::lround(s * 32767.0f))));
  }
  if (std::fwrite(_bytes.data(), 1, _bytes.size(), _file) != _bytes.size()) _failed = true;
  else _samples += count;
  return !_failed;
}

bool WavWriter::Close(std::string* error) {
  if (!_file) return true;
  const uint32_t dataBytes = uint32_t(std::min<uint64_t>(_samples * 2, kMaxDataBytes));
  bool ok = !_failed && std::fseek(_file, 0, SEEK_SET) == 0 && WriteHeader(dataBytes);
  // fclose stands first so that the file is closed even after an earlier failure.
  ok = std::fclose(_file) == 0 && ok;
  _file = nullptr;
  if (!ok && error) *error = _path + ": the sound could not be written in full (" + std::strerror(errno) + ")";
  return ok;
}

}  // namespace Engine
