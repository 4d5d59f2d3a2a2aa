/*
 * Answers both questions with a fixed false, reading no state.
 */
#include "zub-sdk/Helpers/ZUBLegalPending.h"

namespace ZUB::Helpers::LegalPending {

bool TermsAcceptancePending() { return false; }
bool ConsentFormMayShow() { return false; }

}  // namespace ZUB::Helpers::LegalPending
