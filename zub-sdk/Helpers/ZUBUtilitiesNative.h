#pragma once
// The SDK's calls into its native misc class ("com.zub.helpers.ZUBNativeMiscAndroid"). Each
// call makes a new native object; every call but the log line first sets the object's "ctx"
// field to the current activity when the engine's player class provides one. A class that is
// not registered, a missing method or a result of another type is logged and answered with
// nullopt/false, so callers can fall back to the engine's own facts. Main thread only.
// Depends on: engine (AndroidClass, Log).
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/AndroidClass.h"

namespace ZUB::Helpers::NativeMisc {

inline constexpr const char* kClassName = "com.zub.helpers.ZUBNativeMiscAndroid";

// "nativeLogAndroid" with `line`; false (not logged, to avoid a loop) when it cannot be made.
bool Log(const std::string& line);
std::optional<std::string> CallString(const std::string& method, const Engine::AndroidArgs& args = {});
std::optional<float> CallFloat(const std::string& method, const Engine::AndroidArgs& args = {});
std::optional<int32_t> CallInt(const std::string& method, const Engine::AndroidArgs& args = {});
std::optional<bool> CallBool(const std::string& method, const Engine::AndroidArgs& args = {});
// A method without a result; false when the call failed.
bool Call(const std::string& method, const Engine::AndroidArgs& args = {});

// The default shared preferences; `defaultValue` when the key is absent, holds another type
// or the class cannot answer.
std::string DefSharedPrefString(const std::string& key, const std::string& defaultValue);
int32_t DefSharedPrefInt(const std::string& key, int32_t defaultValue);
bool DefSharedPrefBool(const std::string& key, bool defaultValue);

}  // namespace ZUB::Helpers::NativeMisc
