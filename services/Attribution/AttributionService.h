#pragma once
// The attribution service as the SDK uses it: initialise with a developer key and a
// conversion-data listener, start, anonymise, the customer user id, its own device id, events
// with text parameters, the partner sharing filter, and the conversion and app-open
// attribution callbacks, which arrive on the main thread in a later frame.
//
// One service is installed per process; until one is, a silent one answers. Main thread only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Services {

// Text parameters in the order the caller built them.
using AttributionParameters = std::vector<std::pair<std::string, std::string>>;

class ConversionDataListener {
 public:
  virtual ~ConversionDataListener() = default;
  // `conversionData`: the install's conversion data as one JSON object of text values.
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual void SetIsDebug(bool debug) = 0;
  // The listener must outlive the service's use of it (or be cleared with ClearConversionListener).
  virtual void InitSDK(const std::string& devKey, const std::string& appId, ConversionDataListener* listener) = 0;
  // Forgets `listener` when it is the one InitSDK was given: none of its callbacks still to come
  // reaches it. Not a call of the SDK's, so nothing is recorded; for a listener being destroyed.
  virtual void ClearConversionListener(ConversionDataListener* listener) = 0;
  virtual void StartSDK() = 0;
  virtual void AnonymizeUser(bool anonymize) = 0;
  virtual void SetCustomerUserId(const std::string& id) = 0;
  virtual std::string GetAppsFlyerId() = 0;
  virtual void SendEvent(const std::string& name, const AttributionParameters& parameters) = 0;
  virtual void SetSharingFilterForPartners(const std::vector<std::string>& partners) = 0;
};

AttributionService& Attribution();
void InstallAttribution(std::unique_ptr<AttributionService> service);

}  // namespace Services
