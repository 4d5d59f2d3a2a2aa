#pragma once
// The consent platform on this machine. The device's country is the locale's
// (Engine::AppInfo::cultureName(): "de-DE" -> "DE"); the countries a real platform regulates
// are the EEA's, the United Kingdom and Switzerland.
//
//  - RequestConsentInfoUpdate answers `latencyFrames` frames later (MainThreadQueue).
//  - GetConsentStatus: Obtained once an answer is stored (the IABTCF_TCString key), else
//    Unknown until an update succeeded, then Required in a regulated country, NotRequired
//    elsewhere. A form is available after an update in a regulated country.
//  - LoadConsentForm answers a frame later; the form shows a ConsentFormDialog in the current
//    scene. An answer writes the IAB TCF keys (TcfKeys.h), takes the form down, and its
//    dismissal runs a frame later. A form shows once; a second Show is an error.
// Failures are injected by the settings. Every step is recorded in the service journal under
// service "consent": "info_update", "form_load", "form_shown", "answer".
// Main thread only.
// Depends on: ConsentPlatform, ConsentAnswer, ConsentFormDialog, TcfKeys, ServiceJournal,
// MainThreadQueue, engine AppInfo, Scene and Log.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/Consent/ConsentAnswer.h"
#include "services/Consent/ConsentPlatform.h"
#include "services/Journal/ServiceJournal.h"

namespace Services {

struct LocalConsentSettings {
  // Set: the form answers itself this long (real time) after it shows, as if tapped.
  std::optional<ConsentAnswer> answer;
  double answerAfterSeconds = 0.5;
  int updateFailures = 0;      // the first N updates fail
  int loadFailures = 0;        // the first N form loads fail
  bool updateNeverCompletes = false;
  int latencyFrames = 2;
  std::function<int64_t()> clock;  // Unix ms for the TC string; the program's clock when empty
};

// Whether a real platform asks for consent in `country` (two upper-case letters).
bool ConsentRegulatedCountry(const std::string& country);

class LocalConsentPlatform final : public ConsentPlatform {
 public:
  static constexpr int kErrorInternal = 1, kErrorNetwork = 2, kErrorAlreadyUsed = 3, kErrorNoScene = 4;

  LocalConsentPlatform(std::shared_ptr<ServiceJournal> journal, LocalConsentSettings settings);
  ~LocalConsentPlatform() override;

  void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, std::function<void()> succeeded,
                                std::function<void(ConsentFormError)> failed) override;
  bool IsConsentFormAvailable() const override;
  ConsentStatus GetConsentStatus() const override;
  void LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>)> loaded,
                       std::function<void(ConsentFormError)> failed) override;

  // The device's country as this platform sees it ("" when the locale has none).
  static std::string DeviceCountry();

 private:
  void Record(const char* kind, std::vector<AnalyticsParameter> parameters = {});

  std::shared_ptr<ServiceJournal> _journal;
  LocalConsentSettings _settings;
  bool _updated = false;
  std::string _country;  // as of the last successful update
};

const char* ConsentStatusName(ConsentStatus status);  // "unknown", "not_required", "required", "obtained"

}  // namespace Services
