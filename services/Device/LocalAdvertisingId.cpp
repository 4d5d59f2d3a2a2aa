#include "services/Device/LocalAdvertisingId.h"

#include <cstdio>
#include <random>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "services/Local/MainThreadQueue.h"

namespace Services {

LocalAdvertisingId::~LocalAdvertisingId() { MainThreadQueue::Cancel(this); }

void LocalAdvertisingId::RequestAdvertisingId(std::function<void(std::string, bool, std::optional<std::string>)> done) {
  MainThreadQueue::Post(this, 1, [this, done = std::move(done)] {
    if (done) done(DeviceId(), _settings.limitAdTracking, std::nullopt);
  });
}

bool LocalAdvertisingId::IsLimitAdTrackingEnabled(std::string& error) {
  if (_settings.flagReadFails) {
    error = kFlagError;
    return false;
  }
  error.clear();
  return _settings.limitAdTracking;
}

std::string LocalAdvertisingId::DeviceId() {
  using Engine::Preferences;
  if (!Preferences::IsOpen()) {
    Engine::Log::Warning("[LocalAdvertisingId] - the preferences are not open; the advertising id is empty");
    return "";
  }
  std::string id = Preferences::GetString(kPreferenceKey);
  if (id.size() != 36) {
    id = NewId();
    Preferences::SetString(kPreferenceKey, id);
  }
  return id;
}

std::string LocalAdvertisingId::NewId() {
  // The device's own randomness: the game's seeded generator must not move.
  std::random_device device;
  std::mt19937_64 generator((uint64_t(device()) << 32) ^ device());
  uint64_t hi = generator(), lo = generator();
  hi = (hi & ~0xF000ull) | 0x4000ull;                      // version 4
  lo = (lo & ~(0xC000ull << 48)) | (0x8000ull << 48);      // variant 1
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(hi >> 32), unsigned(hi >> 16 & 0xFFFF),
                unsigned(hi & 0xFFFF), unsigned(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
  return text;
}

}  // namespace Services
