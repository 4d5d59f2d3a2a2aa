/*
 * Gives the process one ad mediation service to talk to, plus text forms of formats and ad info.
 * AdMediation() hands out the installed service, and until InstallAdMediation supplies one, a
 * silent service takes its place, accepting each call and answering none.
 */
#include "services/Ads/AdMediationService.h"

#include <charconv>
#include <sstream>

#include "services/InstalledService.h"

namespace Services {
namespace {

// Answers before a real service is installed: never initialises, so nothing ever loads or shows.
class SilentAdMediation final : public AdMediationService {
 public:
  void SetVerboseLogging(bool) override {}
  void SetSdkKey(const std::string&) override {}
  // Drops the callback without running it, so code that waits for onInitialized before loading ads
  // simply never starts.
  void InitializeSdk(const std::vector<std::string>&, std::function<void()>) override {}
  bool IsInitialized() const override { return false; }
  void SetUserId(const std::string&) override {}
  void SetHasUserConsent(bool) override {}
  void SetDoNotSell(bool) override {}
  void SetTargetingKeywords(const std::vector<std::string>&) override {}
  void SetLocalExtraParameter(AdFormat, const std::string&, const std::string&, const std::string&) override {}
  void SetListener(AdFormat, FullscreenAdListener*) override {}
  void LoadAd(AdFormat, const std::string&) override {}
  bool IsAdReady(AdFormat, const std::string&) const override { return false; }
  void ShowAd(AdFormat, const std::string&, const std::string&, const std::string&) override {}
};

// The shortest text that reads back as the same amount (0.0123, not 0.012300000000000001).
std::string Shortest(double value) {
  char text[32];
  // The shortest form of a double needs at most 24 characters, as in -2.2250738585072014e-308, so
  // the buffer can't run out and the error code goes unread. No terminator is written, hence the
  // string built from a range.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

}  // namespace

const char* AdFormatLabel(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::Banner: return "BANNER";
    case AdFormat::MRec: return "MREC";
  }
  // Reached only by a value outside the enumerators. With no default case above, a compiler can
  // warn when a new format lacks its label.
  return "INTER";
}

std::string AdInfo::ToString() const {
  std::ostringstream out;
  out << "[MaxAdInfo adUnitIdentifier: " << adUnitIdentifier << ", format: " << format << ", networkName: " << networkName
      << ", networkPlacement: " << networkPlacement << ", placement: " << placement << ", revenue: " << Shortest(revenue)
      << ", revenuePrecision: " << revenuePrecision << ", waterfallName: " << waterfallName
      << ", waterfallTestName: " << waterfallTestName << ", dspName: " << dspName << "]";
  return out.str();
}

AdMediationService& AdMediation() { return *InstalledService<AdMediationService, SilentAdMediation>(); }

void InstallAdMediation(std::unique_ptr<AdMediationService> service) {
  InstallService<AdMediationService, SilentAdMediation>(std::move(service));
}

}  // namespace Services
