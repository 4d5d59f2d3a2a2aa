#pragma once
// An in-process ZUBNativeSavingAndroid, held to the native contract the Android bridge relies
// on: constructed without arguments, given the activity in field "ctx", then "initialize"
// before anything else; one value per key whatever its type; "keyExists" for any type; a
// load of a key holding another type fails as a Java ClassCastException would; a missing
// key loads as the empty value. Every call is recorded with its argument types.
#include <map>
#include <string>
#include <vector>

#include "engine/platform/AndroidClass.h"

namespace SaveTests {

class NativeSavingStandIn final : public Engine::AndroidObject {
 public:
  struct RecordedCall {
    std::string method;
    std::vector<std::string> argumentTypes;
  };

  std::string ClassName() const override { return "ZUBNativeSavingAndroid"; }

  Engine::AndroidValue Invoke(const std::string& method, const Engine::AndroidArgs& args) override {
    RecordedCall call{method, {}};
    for (const Engine::AndroidValue& arg : args) call.argumentTypes.push_back(Engine::AndroidTypeName(arg));
    calls.push_back(call);
    if (method == "initialize") {
      if (!std::holds_alternative<Engine::AndroidObjectRef>(ctx) || !std::get<Engine::AndroidObjectRef>(ctx))
        throw Engine::AndroidException("NullPointerException: ctx is null");
      initialized = true;
      return {};
    }
    if (!initialized) throw Engine::AndroidException("IllegalStateException: not initialized");
    const std::string key = KeyOf(args);
    static const std::map<std::string, size_t> saves = {
        {"saveString", 6}, {"saveBool", 1}, {"saveInt", 2}, {"saveLong", 3}, {"saveFloat", 4}};
    static const std::map<std::string, Engine::AndroidValue> loads = {
        {"loadString", std::string()}, {"loadBool", false}, {"loadInt", int32_t{0}},
        {"loadLong", int64_t{0}},      {"loadFloat", 0.0f}};
    if (const auto save = saves.find(method); save != saves.end()) {
      if (args.size() != 2 || args[1].index() != save->second)
        throw Engine::AndroidException("NoSuchMethodError: " + method + " with these arguments");
      values[key] = args[1];
      return {};
    }
    if (const auto load = loads.find(method); load != loads.end()) {
      const auto stored = values.find(key);
      if (stored == values.end()) return load->second;
      if (stored->second.index() != load->second.index())
        throw Engine::AndroidException(std::string("ClassCastException: ") + Engine::AndroidTypeName(stored->second));
      return stored->second;
    }
    if (method == "keyExists") return values.count(key) > 0;
    throw Engine::AndroidException("NoSuchMethodError: " + method);
  }

  Engine::AndroidValue GetField(const std::string& field) override {
    if (field == "ctx") return ctx;
    throw Engine::AndroidException("NoSuchFieldError: " + field);
  }
  void SetField(const std::string& field, const Engine::AndroidValue& value) override {
    if (field != "ctx") throw Engine::AndroidException("NoSuchFieldError: " + field);
    ctx = value;
  }

  std::map<std::string, Engine::AndroidValue> values;  // the default shared preferences
  std::vector<RecordedCall> calls;
  Engine::AndroidValue ctx;
  bool initialized = false;

 private:
  static std::string KeyOf(const Engine::AndroidArgs& args) {
    if (args.empty() || !std::holds_alternative<std::string>(args[0]))
      throw Engine::AndroidException("IllegalArgumentException: the key must be a String");
    return std::get<std::string>(args[0]);
  }
};

// The activity handed to native components.
class ActivityStandIn final : public Engine::AndroidObject {
 public:
  std::string ClassName() const override { return "android.app.Activity"; }
  Engine::AndroidValue Invoke(const std::string& method, const Engine::AndroidArgs&) override {
    throw Engine::AndroidException("NoSuchMethodError: " + method);
  }
  Engine::AndroidValue GetField(const std::string& field) override {
    throw Engine::AndroidException("NoSuchFieldError: " + field);
  }
  void SetField(const std::string& field, const Engine::AndroidValue&) override {
    throw Engine::AndroidException("NoSuchFieldError: " + field);
  }
};

}  // namespace SaveTests
