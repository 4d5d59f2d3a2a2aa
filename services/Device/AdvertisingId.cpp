#include "services/Device/AdvertisingId.h"

#include "services/InstalledService.h"

namespace Services {
namespace {

constexpr const char* kNoClient = "no advertising-id client";

class SilentAdvertisingId final : public AdvertisingIdClient {
 public:
  void RequestAdvertisingId(std::function<void(std::string, bool, std::optional<std::string>)> done) override {
    // Runs inside the request itself, so whatever the callback uses must be ready before asking.
    if (done) done("", false, kNoClient);
  }
  bool IsLimitAdTrackingEnabled(std::string& error) override {
    error = kNoClient;
    return false;
  }
};

}  // namespace

AdvertisingIdClient& AdvertisingId() { return *InstalledService<AdvertisingIdClient, SilentAdvertisingId>(); }

void InstallAdvertisingId(std::unique_ptr<AdvertisingIdClient> client) {
  InstallService<AdvertisingIdClient, SilentAdvertisingId>(std::move(client));
}

}  // namespace Services
