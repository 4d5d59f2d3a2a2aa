#pragma once
// The consent platform as the SDK uses it (shaped like Google's User Messaging Platform):
// update the consent information, ask whether a form is available and what the consent
// status is, load a form, show it with a dismissal callback. On an answer the platform writes
// the IAB TCF v2 keys ("IABTCF_TCString", "IABTCF_PurposeConsents", ...) into the app's
// default shared preferences, where the SDK reads them back through its native class.
// Every asynchronous operation completes on the main thread in a later frame.
//
// One platform is installed per process (InstallConsentPlatform); until one is, a silent one
// answers: its updates never complete and it never has a form.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Services {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  // No debug geography and no test devices: this SDK never sets them.
};

struct ConsentFormError {
  int code = 0;
  std::string message;
};

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // Shows the form over everything; `dismissed` runs once when the player answered or closed
  // it (with an error when it could not show).
  virtual void Show(std::function<void(std::optional<ConsentFormError>)> dismissed) = 0;
};

class ConsentPlatform {
 public:
  virtual ~ConsentPlatform() = default;
  virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, std::function<void()> succeeded,
                                        std::function<void(ConsentFormError)> failed) = 0;
  virtual bool IsConsentFormAvailable() const = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
  virtual void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>)> loaded,
                               std::function<void(ConsentFormError)> failed) = 0;
};

ConsentPlatform& Consent();
void InstallConsentPlatform(std::unique_ptr<ConsentPlatform> platform);

}  // namespace Services
