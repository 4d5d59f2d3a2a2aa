/*
 * Gives the process one consent platform through Consent(), with a silent stand-by used until
 * InstallConsentPlatform hands over another.
 */
#include "services/Consent/ConsentPlatform.h"

#include "services/InstalledService.h"

namespace Services {
namespace {

// No platform on this device: updates never complete, so no form is ever asked for.
class SilentConsentPlatform final : public ConsentPlatform {
 public:
  // Neither callback runs, not even the one for failure, so a caller must not make its own
  // progress depend on a reply.
  void RequestConsentInfoUpdate(const ConsentRequestParameters&, std::function<void()>,
                                std::function<void(ConsentFormError)>) override {}
  bool IsConsentFormAvailable() const override { return false; }
  ConsentStatus GetConsentStatus() const override { return ConsentStatus::Unknown; }
  void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>)>,
                       std::function<void(ConsentFormError)>) override {}
};

}  // namespace

ConsentPlatform& Consent() { return *InstalledService<ConsentPlatform, SilentConsentPlatform>(); }

// Takes ownership of `platform`.
void InstallConsentPlatform(std::unique_ptr<ConsentPlatform> platform) {
  InstallService<ConsentPlatform, SilentConsentPlatform>(std::move(platform));
}

}  // namespace Services
