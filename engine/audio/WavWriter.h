#pragma once
// Writes a mono 16-bit PCM WAV file as it is fed, so a long run holds no audio in memory. The
// header's sizes are filled in by Close (a file cut short by a crash says 0 bytes of data).
// Depends on: the standard library only.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Engine {

class WavWriter {
 public:
  static constexpr int kHeaderBytes = 44;

  WavWriter() = default;
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates (or truncates) `path`; false with `error` saying why when it cannot.
  bool Open(const std::string& path, int sampleRate, std::string& error);
  // Appends samples in [-1, 1] (values beyond are clamped). False once any write failed.
  bool Write(const float* samples, size_t count);
  // Fills in the header and closes; false (with `error`) when a write or the close failed.
  bool Close(std::string* error = nullptr);

  uint64_t samplesWritten() const { return _samples; }

 private:
  bool WriteHeader(uint32_t dataBytes);

  std::FILE* _file = nullptr;
  std::string _path;
  int _rate = 0;
  uint64_t _samples = 0;
  bool _failed = false;
  std::vector<uint8_t> _bytes;  // reused by every Write: it runs once a frame
};

}  // namespace Engine
