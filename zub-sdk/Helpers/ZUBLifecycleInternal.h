#pragma once
// What the lifecycle's sources share: its log line, its breadcrumbs and the seams where
// services that are not in the tree yet will plug in. Not for use outside ZUBLifecycle*.cpp.
#include <string>

namespace ZUB::Helpers::LifecycleDetail {

// The SDK's debug line, under the class's own name whichever source writes it.
void Log(const std::string& message);
// "ZUBLifecycle " + step to the crash reporter's log.
void Breadcrumb(const std::string& step);
inline const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Seam for the consent service: until it exists, no consent is needed anywhere, so analytics
// and attribution collection are allowed and the user is not anonymised.
bool ConsentNotNeededCollectionAllowed();
// Seam for the legal record: the terms never wait for acceptance until it exists.
bool TermsAcceptancePending();
// Seam for the do-not-sell hook: it needs the legal record's choice, so it calls nothing yet.
void DoNotSellHook();

}  // namespace ZUB::Helpers::LifecycleDetail
