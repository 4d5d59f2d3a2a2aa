#pragma once
// What the profile needs from parts of the system that are not built yet. Each is one function
// here, doing nothing but a debug log line, so that the part that owns the real thing replaces
// exactly one body.
// Main thread only.
#include <string>

namespace ZUBUniquesPending {

// The consent metadata of the other mediator's ad network (never selected by this game).
void SetAdmobConsentMetadata();

}  // namespace ZUBUniquesPending
