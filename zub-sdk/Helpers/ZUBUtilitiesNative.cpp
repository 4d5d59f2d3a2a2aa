/*
 * Runs methods of the native misc class and turns their failures into plain return values. The
 * typed calls and Call go through WithObject, which makes the object, sets its context, runs the
 * given lambda and turns an AndroidException into a warning and nullopt. The preference readers
 * build on the typed calls and replace nullopt with the caller's default. Log keeps to its own
 * path, which reports failure only through its result.
 */
#include "zub-sdk/Helpers/ZUBUtilitiesNative.h"

#include <functional>

#include "engine/platform/Log.h"

namespace ZUB::Helpers::NativeMisc {

namespace {

// The activity is the native side's business; an engine without the player class (desktop
// tests) simply leaves ctx unset.
void SetContext(Engine::AndroidObject& object) {
  if (!Engine::AndroidClass::Find(Engine::AndroidClass::kPlayerClassName)) return;
  try {
    object.SetField("ctx", Engine::AndroidClass::GetStatic(Engine::AndroidClass::kPlayerClassName, "currentActivity"));
  } catch (const Engine::AndroidException& error) {
    // A failed ctx is not fatal: the method is still called, and one that needs no context can
    // still answer.
    Engine::Log::Warning(std::string("ZUBNativeMiscAndroid: cannot set ctx: ") + error.what());
  }
}

// Only AndroidException becomes nullopt; another exception type passes through to the caller.
template <class T>
std::optional<T> WithObject(const std::string& method, const std::function<T(Engine::AndroidObject&)>& call) {
  try {
    const Engine::AndroidObjectRef object = Engine::AndroidClass::Create(kClassName);
    // A null object joins the exception path, so it gets the same warning and nullopt as a failed
    // call.
    if (!object) throw Engine::AndroidException("the class made no object");
    SetContext(*object);
    return call(*object);
  } catch (const Engine::AndroidException& error) {
    Engine::Log::Warning("ZUBNativeMiscAndroid." + method + " failed: " + error.what());
    return std::nullopt;
  }
}

}  // namespace

// Stays clear of WithObject because that writes a warning on failure, which could lead back here.
bool Log(const std::string& line) {
  try {
    const Engine::AndroidObjectRef object = Engine::AndroidClass::Create(kClassName);
    if (!object) return false;
    object->Call("nativeLogAndroid", {line});
    return true;
  } catch (const Engine::AndroidException&) {
    return false;
  }
}

// The lambda may capture by reference because WithObject runs it before returning.
std::optional<std::string> CallString(const std::string& method, const Engine::AndroidArgs& args) {
  return WithObject<std::string>(method, [&](Engine::AndroidObject& object) { return object.CallString(method, args); });
}

std::optional<float> CallFloat(const std::string& method, const Engine::AndroidArgs& args) {
  return WithObject<float>(method, [&](Engine::AndroidObject& object) { return object.CallFloat(method, args); });
}

std::optional<int32_t> CallInt(const std::string& method, const Engine::AndroidArgs& args) {
  return WithObject<int32_t>(method, [&](Engine::AndroidObject& object) { return object.CallInt(method, args); });
}

std::optional<bool> CallBool(const std::string& method, const Engine::AndroidArgs& args) {
  return WithObject<bool>(method, [&](Engine::AndroidObject& object) { return object.CallBool(method, args); });
}

// WithObject needs a value to return, so the lambda answers true once the method has run; nullopt
// from a failure becomes false.
bool Call(const std::string& method, const Engine::AndroidArgs& args) {
  return WithObject<bool>(method, [&](Engine::AndroidObject& object) {
           object.Call(method, args);
           return true;
         })
      .value_or(false);
}

// The default is used twice: the native method receives it as an argument, and value_or supplies
// it when the call itself fails.
std::string DefSharedPrefString(const std::string& key, const std::string& defaultValue) {
  return CallString("nativeGetDefSharedPrefString", {key, defaultValue}).value_or(defaultValue);
}

int32_t DefSharedPrefInt(const std::string& key, int32_t defaultValue) {
  return CallInt("nativeGetDefSharedPrefInt", {key, defaultValue}).value_or(defaultValue);
}

bool DefSharedPrefBool(const std::string& key, bool defaultValue) {
  return CallBool("nativeGetDefSharedPrefBoolean", {key, defaultValue}).value_or(defaultValue);
}

}  // namespace ZUB::Helpers::NativeMisc
