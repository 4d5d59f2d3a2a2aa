#pragma once
// What the lifecycle's sources share: its log line, its breadcrumbs, the do-not-sell hook and
// the start-up's analytics collection switch. Not for use outside ZUBLifecycle*.cpp.
#include <string>

namespace ZUB::Helpers::LifecycleDetail {

// The SDK's debug line, under the class's own name whichever source writes it.
void Log(const std::string& message);
// "ZUBLifecycle " + step to the crash reporter's log.
void Breadcrumb(const std::string& step);

// The do-not-sell hook: the app profile's EnableDoNotSell when the legal record's doNotSell is
// set, else its DisableDoNotSell. Nothing without a profile.
void DoNotSellHook();

inline constexpr const char* GEO_UNAVAILABLE = "UNAVAILABLE";

// The analytics collection switch before the consent service has spoken: a saved consent
// result of 1 allows, any other non-zero one forbids; without one (0) the device's country
// decides, and an unknown country ("" or UNAVAILABLE) forbids, since it may need consent.
bool CollectionAllowedAtStart(int savedConsentResult, const std::string& deviceGeo);

}  // namespace ZUB::Helpers::LifecycleDetail
