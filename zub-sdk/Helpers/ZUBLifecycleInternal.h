#pragma once
// What the lifecycle's sources share: its log line, its breadcrumbs and the seams where
// services that are not in the tree yet will plug in. Not for use outside ZUBLifecycle*.cpp.
#include <array>
#include <string>

namespace ZUB::Helpers::LifecycleDetail {

// The SDK's debug line, under the class's own name whichever source writes it.
void Log(const std::string& message);
// "ZUBLifecycle " + step to the crash reporter's log.
void Breadcrumb(const std::string& step);

// Seam for the consent service: until it exists, no consent is needed anywhere, so analytics
// and attribution collection are allowed and the user is not anonymised.
bool ConsentNotNeededCollectionAllowed();
// Seam for the do-not-sell hook: it needs the legal record's choice, so it calls nothing yet.
void DoNotSellHook();

// --- device country and the countries whose rules need consent (the legal service takes
// these over once it is in the tree; until then this is their one home)

// The countries where the consent rules apply. Matching is exact and case-sensitive.
inline constexpr std::array<const char*, 36> CONSENT_REQUIRED_GEOS{
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU",
    "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB", "IS", "LI", "NO", "UK", "BR", "NC", "RE", "MQ"};
inline constexpr const char* GEO_UNAVAILABLE = "UNAVAILABLE";

bool IsConsentRequiredGeo(const std::string& geo);
// The network carrier's country from the native class, else the locale's; "" when neither is
// known (no native class, a failed call, empty answers). Logs which one it used.
std::string GetDeviceGeo();
// The analytics collection switch before the consent service has spoken: a saved consent
// result of 1 allows, any other non-zero one forbids; without one (0) the device's country
// decides, and an unknown country ("" or UNAVAILABLE) forbids, since it may need consent.
bool CollectionAllowedAtStart(int savedConsentResult, const std::string& deviceGeo);

}  // namespace ZUB::Helpers::LifecycleDetail
