#pragma once
// The advertising-id client on this machine: a random id in UUID form, made once per data
// folder and kept in the preferences under kPreferenceKey (so it survives launches, as a
// device's does), and the limit-ad-tracking flag from the settings. The id arrives a frame
// later (MainThreadQueue). With `flagReadFails` the flag read fails, as a platform call can.
// Main thread only.
// Depends on: AdvertisingIdClient, MainThreadQueue, engine Preferences and Log.
#include <optional>
#include <string>

#include "services/Device/AdvertisingId.h"

namespace Services {

struct LocalAdvertisingIdSettings {
  bool limitAdTracking = false;
  bool flagReadFails = false;
};

class LocalAdvertisingId final : public AdvertisingIdClient {
 public:
  static constexpr const char* kPreferenceKey = "LocalAdvertisingId.id";
  static constexpr const char* kFlagError = "Google Play services is not available on this device";

  explicit LocalAdvertisingId(LocalAdvertisingIdSettings settings = {}) : _settings(settings) {}
  ~LocalAdvertisingId() override;

  void RequestAdvertisingId(
      std::function<void(std::string id, bool trackingLimited, std::optional<std::string> error)> done) override;
  bool IsLimitAdTrackingEnabled(std::string& error) override;

  // The device's id, made and stored at the first call ("" when the preferences are not open).
  static std::string DeviceId();

 private:
  LocalAdvertisingIdSettings _settings;
};

}  // namespace Services
