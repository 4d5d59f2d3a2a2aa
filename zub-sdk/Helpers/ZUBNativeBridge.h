#pragma once
// Receives the string messages of the app's native layer (custom ads the mediation service
// renders natively) and answers them: keyword checks, analytics events, store and link
// opening, and app messages passed on to the app profile. The native side addresses its
// messages to the scene object named kHostObjectName by method name, with one text parameter
// whose fields are separated by kFieldSeparator. A message lacking a field its format needs
// is logged and ignored.
//
// A scene singleton: a second instance destroys its own object. Main thread only.
// Depends on: engine (Component, Scene), ZUBUtilities, ZUBAnalytics, ZUBUniquesBridge.
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace ZUB::Helpers {

class ZUBNativeBridge : public Engine::Component {
 public:
  static constexpr const char* kHostObjectName = "ZUBNativeBridge";
  static constexpr const char* kFieldSeparator = "<||>";

  ~ZUBNativeBridge() override;

  // The live instance, or nullptr.
  static ZUBNativeBridge* Shared() { return _shared; }

  // Logs "Init()"; there is nothing else to set up.
  void Init();

  // "ZUBAppLovinCustomAdCheckKeywords", "ZUBAppLovinCustomAdSendAnlEvent",
  // "ZUBAppLovinCustomAdGoToStoreListing", "ZUBAppLovinCustomAdGoToURL",
  // "ZUBUniquesNativeToAppMsg"; false for any other method.
  bool ReceiveMessage(const std::string& method, const std::string& argument) override;

  // The parameter's fields (a parameter without a separator is one field).
  static std::vector<std::string> Fields(const std::string& parameter);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // ad unit id <||> expression of clauses joined by " OR ".
  void ZUBAppLovinCustomAdCheckKeywords(const std::string& parameter);
  // event name <||> server parameter [<||> parameter name <||> parameter value].
  void ZUBAppLovinCustomAdSendAnlEvent(const std::string& parameter);
  void ZUBAppLovinCustomAdGoToStoreListing(const std::string& parameter);
  void ZUBAppLovinCustomAdGoToURL(const std::string& parameter);
  void ZUBUniquesNativeToAppMsg(const std::string& parameter);

  static inline ZUBNativeBridge* _shared = nullptr;
};

}  // namespace ZUB::Helpers
