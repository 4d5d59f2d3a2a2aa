#pragma once
// The platform's advertising-id client: the device's advertising identifier and its
// limit-ad-tracking flag. The id arrives asynchronously (main thread, a later frame); the flag
// is read at once and may fail, as a platform call can.
//
// One client is installed per process (InstallAdvertisingId); until one is, a silent one
// answers an empty id and throws nothing: its flag read fails with "no advertising-id client".
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Services {

class AdvertisingIdClient {
 public:
  virtual ~AdvertisingIdClient() = default;
  // `done(id, limited, error)`: the id as the platform reports it (possibly empty).
  virtual void RequestAdvertisingId(
      std::function<void(std::string id, bool trackingLimited, std::optional<std::string> error)> done) = 0;
  // The limit-ad-tracking flag, or the error text when it cannot be read.
  virtual bool IsLimitAdTrackingEnabled(std::string& error) = 0;
};

AdvertisingIdClient& AdvertisingId();
void InstallAdvertisingId(std::unique_ptr<AdvertisingIdClient> client);

}  // namespace Services
