/*
 * Answers advertising-id requests from an id kept in the preferences and a flag fixed at
 * construction; requests go through MainThreadQueue, while the flag is answered at once.
 */
#include "services/Device/LocalAdvertisingId.h"

#include "engine/Uuid.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "services/Local/MainThreadQueue.h"

namespace Services {

// Posted callbacks hold this object's pointer, so they must not outlive it.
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
  // Clears text left from an earlier failure, since false alone can also mean "not limited".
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
  // A UUID with its hyphens has 36 characters; a missing id or one of another length is replaced.
  if (id.size() != 36) {
    id = Engine::NewUuidV4();
    Preferences::SetString(kPreferenceKey, id);
  }
  return id;
}

}  // namespace Services
