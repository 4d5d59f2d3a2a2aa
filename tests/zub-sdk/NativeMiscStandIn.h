#pragma once
// A stand-in for the native misc class ("com.zub.helpers.ZUBNativeMiscAndroid"): records every
// call (method and arguments, in order, over all objects made) and answers the locale and
// density questions with values the test sets. Registered for the stand-in's lifetime; the
// class registered before it (if any) comes back afterwards.
#include <memory>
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
  struct State {
    std::vector<NativeCall> calls;
    int objectsMade = 0;
    std::string locale = "pt-BR";
    std::string languageCode = "pt";
    float densityScale = 2.0f;
  };

  NativeMiscStandIn() : _previous(Engine::AndroidClass::Find(ZUB::Helpers::NativeMisc::kClassName)) {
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
      if (method == "nativeGetLocaleString") return _state->locale;
      if (method == "nativeGetLocaleLanguageCode") return _state->languageCode;
      if (method == "nativeScreenDensityScale") return _state->densityScale;
      if (method == "nativeLogAndroid" || method == "nativeZUBALCustAdSendKWCheckNotifForALAdId") return {};
      throw Engine::AndroidException("no method " + method);
    }
    Engine::AndroidValue GetField(const std::string&) override { return {}; }
    void SetField(const std::string&, const Engine::AndroidValue&) override {}

   private:
    std::shared_ptr<State> _state;
  };

  std::shared_ptr<State> _state = std::make_shared<State>();
  std::shared_ptr<Engine::AndroidClass> _previous;
};

}  // namespace TestDoubles
