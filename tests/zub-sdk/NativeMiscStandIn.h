#pragma once
// A stand-in for the native misc class ("com.zub.helpers.ZUBNativeMiscAndroid"): records every
// call (method and arguments, in order, over all objects made) and answers the locale, density
// and country questions with values the test sets (an absent value answers null). Registered
// for the stand-in's lifetime; the class registered before it (if any) comes back afterwards.
//
// A Device stand-in knows a device's answers and refuses methods it does not know; a Quiet one
// answers every method with null until the test sets an answer. Both are a US device by their
// locale (no carrier), so the legal rules ask nothing of tests that are not about them, and
// both answer the default shared preferences from `defSharedPrefs` (the caller's default for a
// missing key or one of another type).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AndroidClass.h"
#include "zub-sdk/Helpers/ZUBUtilitiesNative.h"

namespace TestDoubles {

struct NativeCall {
  std::string method;
  Engine::AndroidArgs args;
};

class NativeMiscStandIn {
 public:
  enum class Answers { Device, Quiet };

  struct State {
    std::vector<NativeCall> calls;
    int objectsMade = 0;
    std::optional<std::string> locale, languageCode;
    std::optional<float> densityScale;
    std::optional<std::string> carrierGeo, localeGeo = std::string("US");
    std::map<std::string, Engine::AndroidValue> defSharedPrefs;
    bool refuseUnknown = false;
  };

  explicit NativeMiscStandIn(Answers answers = Answers::Device)
      : _previous(Engine::AndroidClass::Find(ZUB::Helpers::NativeMisc::kClassName)) {
    if (answers == Answers::Device) {
      _state->locale = "pt-BR";
      _state->languageCode = "pt";
      _state->densityScale = 2.0f;
      _state->refuseUnknown = true;
    }
    auto state = _state;
    Engine::AndroidClass::Register(ZUB::Helpers::NativeMisc::kClassName,
                                   std::make_shared<Engine::AndroidClassOf>([state](const Engine::AndroidArgs&) {
                                     ++state->objectsMade;
                                     return std::make_shared<Object>(state);
                                   }));
  }
  ~NativeMiscStandIn() {
    if (_previous) Engine::AndroidClass::Register(ZUB::Helpers::NativeMisc::kClassName, _previous);
    else Engine::AndroidClass::Unregister(ZUB::Helpers::NativeMisc::kClassName);
  }
  NativeMiscStandIn(const NativeMiscStandIn&) = delete;
  NativeMiscStandIn& operator=(const NativeMiscStandIn&) = delete;

  State& state() { return *_state; }
  std::vector<NativeCall> CallsOf(const std::string& method) const {
    std::vector<NativeCall> found;
    for (const auto& call : _state->calls)
      if (call.method == method) found.push_back(call);
    return found;
  }

 private:
  class Object : public Engine::AndroidObject {
   public:
    explicit Object(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::string ClassName() const override { return ZUB::Helpers::NativeMisc::kClassName; }
    Engine::AndroidValue Invoke(const std::string& method, const Engine::AndroidArgs& args) override {
      _state->calls.push_back({method, args});
      if (method == "nativeGetLocaleString") return Answer(_state->locale);
      if (method == "nativeGetLocaleLanguageCode") return Answer(_state->languageCode);
      if (method == "nativeScreenDensityScale") return Answer(_state->densityScale);
      if (method == "nativeGetCarrierGeo") return Answer(_state->carrierGeo);
      if (method == "nativeGetLocaleGeo") return Answer(_state->localeGeo);
      if (method.rfind("nativeGetDefSharedPref", 0) == 0 && args.size() == 2) return DefSharedPref(args);
      if (method == "nativeLogAndroid" || method == "nativeZUBALCustAdSendKWCheckNotifForALAdId") return {};
      if (_state->refuseUnknown) throw Engine::AndroidException("no method " + method);
      return {};
    }
    Engine::AndroidValue GetField(const std::string&) override { return {}; }
    void SetField(const std::string&, const Engine::AndroidValue&) override {}

   private:
    Engine::AndroidValue DefSharedPref(const Engine::AndroidArgs& args) const {
      const auto* key = std::get_if<std::string>(&args[0]);
      if (!key) return args[1];
      const auto found = _state->defSharedPrefs.find(*key);
      if (found == _state->defSharedPrefs.end() || found->second.index() != args[1].index()) return args[1];
      return found->second;
    }
    template <class T>
    static Engine::AndroidValue Answer(const std::optional<T>& value) {
      return value ? Engine::AndroidValue(*value) : Engine::AndroidValue();
    }
    std::shared_ptr<State> _state;
  };

  std::shared_ptr<State> _state = std::make_shared<State>();
  std::shared_ptr<Engine::AndroidClass> _previous;
};

}  // namespace TestDoubles
