#pragma once
// What the SDK asks of the legal service before it interrupts the player. The legal service
// is not in the tree yet: until it is, the terms never wait for acceptance and no consent
// form may show. Each answer is a one-line body the legal service replaces with its own.
// Main thread only.
// Depends on: nothing.

namespace ZUB::Helpers::LegalPending {

// The player still has to accept the terms (nothing may cover that screen).
bool TermsAcceptancePending();
// A consent form may appear now (nothing may cover it).
bool ConsentFormMayShow();

}  // namespace ZUB::Helpers::LegalPending
