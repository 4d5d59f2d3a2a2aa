#pragma once
// Constants shared across the SDK's services.

namespace ZUB::Helpers::ZUBSDKConstants {

// A focus gain more than this long after the last focus loss starts a new analytics session.
inline constexpr int MIN_MINUTES_BETWEEN_SESSIONS = 30;
inline constexpr const char* ZUB_SDK_VERSION = "3.0.5";
// Stands for an absent value in event parameters and saved attribution fields.
inline constexpr const char* ZUB_NULL = "zub_null";

}  // namespace ZUB::Helpers::ZUBSDKConstants
