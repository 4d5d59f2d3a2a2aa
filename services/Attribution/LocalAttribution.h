#pragma once
// The attribution service on this machine. It keeps a device id made once per install (the
// file "attribution-device-id" in the journal's folder), records every call in the service
// journal, and after StartSDK hands the install's conversion data to the listener on the main
// thread, `delayFrames` frames later (through MainThreadQueue, so PumpLocalServices must run
// each frame).
//
// What the conversion data says is a scenario: organic by default; for tests and QA the
// environment variable BLOCKPUZZLE_ATTRIBUTION chooses another (see FromEnvironment), or a file
// holds the very conversion data to report (FromFile: "blockpuzzle --attribution FILE").
// Depends on: AttributionService, ServiceJournal, MainThreadQueue, engine Clock, FileText and Log.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/Attribution/AttributionService.h"
#include "services/Journal/ServiceJournal.h"

namespace Services {

struct ConversionScenario {
  enum class Kind { Organic, NonOrganic, Failure, Silent, Given };
  Kind kind = Kind::Organic;
  // NonOrganic: values written over the stock non-organic set (media_source "qa_network"...).
  std::vector<std::pair<std::string, std::string>> values;
  // Given: the conversion data, one JSON object, delivered as it is written.
  std::string data;
  std::string error = "conversion data could not be loaded (local stand-in)";
  long long delayFrames = 30;

  // BLOCKPUZZLE_ATTRIBUTION: unset or "organic"; "non-organic" or "non-organic:KEY=VALUE,..."
  // (each KEY=VALUE over the stock set); "fail" or "fail:MESSAGE"; "none" (no callback ever).
  // Anything else is logged and read as organic.
  static ConversionScenario FromEnvironment();
  static ConversionScenario Parse(const std::string& text);
  // Given, with the text of `file` when it holds one JSON object (at most 1 MiB); otherwise
  // nothing, with a sentence in `error` (missing, unreadable, not JSON, not an object).
  static std::optional<ConversionScenario> FromFile(const std::filesystem::path& file, std::string& error);
};

class LocalAttribution final : public AttributionService {
 public:
  LocalAttribution(std::shared_ptr<ServiceJournal> journal, ConversionScenario scenario);
  ~LocalAttribution() override;

  void SetIsDebug(bool) override {}
  void InitSDK(const std::string& devKey, const std::string& appId, ConversionDataListener* listener) override;
  // The conversion data still comes and is recorded; it only reaches no listener.
  void ClearConversionListener(ConversionDataListener* listener) override;
  void StartSDK() override;
  void AnonymizeUser(bool anonymize) override;
  void SetCustomerUserId(const std::string& id) override;
  std::string GetAppsFlyerId() override { return _deviceId; }
  void SendEvent(const std::string& name, const AttributionParameters& parameters) override;
  void SetSharingFilterForPartners(const std::vector<std::string>& partners) override;

  // The conversion data as the listener gets it (a JSON object of text values).
  std::string ConversionData() const;

 private:
  void LoadOrMakeDeviceId();
  void Deliver();
  void Record(const char* kind, const std::string& name, std::vector<AnalyticsParameter> parameters = {},
              std::optional<std::string> value = std::nullopt);

  std::shared_ptr<ServiceJournal> _journal;
  ConversionScenario _scenario;
  ConversionDataListener* _listener = nullptr;
  std::string _deviceId;
  bool _firstLaunch = false;  // the device id was made by this process
  bool _started = false;
};

}  // namespace Services
