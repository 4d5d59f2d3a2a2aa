/*
 * Turns a method name and one text argument into a call on the matching handler. ReceiveMessage
 * finds the name in a fixed table, logs the message and runs the handler, which either splits the
 * argument with Fields or passes it on whole. Messages that cannot be used end in a logged
 * warning; the others go on to the utilities, the analytics, a native reply call or the app
 * profile. The handlers keep no state between messages. The shared pointer is claimed in Awake and
 * given up only by the instance that holds it.
 */
#include "zub-sdk/Helpers/ZUBNativeBridge.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Helpers/ZUBUtilitiesNative.h"

namespace ZUB::Helpers {

namespace {

constexpr const char* kOrSeparator = " OR ";

void LogHandler(const std::string& name, const std::string& parameter) {
  ZUB_LOGC(name + "() parameter: " + parameter);
}

// Returns void so that a handler can log and leave in one return statement.
void Ignore(const std::string& name, const std::string& why, const std::string& parameter) {
  Engine::Log::Warning("[ZUBNativeBridge] - " + name + "() ignored: " + why + " (parameter: " + parameter + ")");
}

}  // namespace

ZUBNativeBridge::~ZUBNativeBridge() {
  // The comparison keeps a rejected duplicate from clearing the pointer to the live instance when
  // it is torn down.
  if (_shared == this) _shared = nullptr;
}

std::vector<std::string> ZUBNativeBridge::Fields(const std::string& parameter) { return ZUBUtilities::Split(parameter, kFieldSeparator); }

void ZUBNativeBridge::Awake() {
  if (_shared && _shared != this) {
    ZUB_LOGC("another ZUBNativeBridge is live; this one removes its object");
    // Destroys the whole game object, so other components on it go too. The pointer still names
    // the first instance.
    scene().Destroy(gameObject());
    return;
  }
  _shared = this;
  ZUB_LOGC("Awake(): ZUBNativeBridge is Shared");
}

void ZUBNativeBridge::OnDestroy() {
  if (_shared == this) _shared = nullptr;
}

void ZUBNativeBridge::Init() { ZUB_LOGC("Init()"); }

bool ZUBNativeBridge::ReceiveMessage(const std::string& method, const std::string& argument) {
  using Handler = void (ZUBNativeBridge::*)(const std::string&);
  // Names are matched exactly and in full. A new handler needs an entry here as well as its
  // declaration, or its messages come back as unhandled.
  static const std::pair<const char*, Handler> kHandlers[] = {
      {"ZUBAppLovinCustomAdCheckKeywords", &ZUBNativeBridge::ZUBAppLovinCustomAdCheckKeywords},
      {"ZUBAppLovinCustomAdSendAnlEvent", &ZUBNativeBridge::ZUBAppLovinCustomAdSendAnlEvent},
      {"ZUBAppLovinCustomAdGoToStoreListing", &ZUBNativeBridge::ZUBAppLovinCustomAdGoToStoreListing},
      {"ZUBAppLovinCustomAdGoToURL", &ZUBNativeBridge::ZUBAppLovinCustomAdGoToURL},
      {"ZUBUniquesNativeToAppMsg", &ZUBNativeBridge::ZUBUniquesNativeToAppMsg},
  };
  for (const auto& [name, handler] : kHandlers)
    if (method == name) {
      LogHandler(name, argument);
      (this->*handler)(argument);
      return true;
    }
  // False means only that the name is unknown. A known method whose argument was ignored still
  // returns true.
  return false;
}

void ZUBNativeBridge::ZUBAppLovinCustomAdCheckKeywords(const std::string& parameter) {
  const std::vector<std::string> fields = Fields(parameter);
  // Leaves before the native call, so the native side gets no result for this message.
  if (fields.size() < 2) return Ignore("ZUBAppLovinCustomAdCheckKeywords", "no keyword expression", parameter);
  const std::string& adUnitId = fields[0];
  // An argument of "id<||>a OR b" gives the ad unit "id" and the clauses "a" and "b". The
  // separator includes its spaces.
  const bool applies = ZUBUtilities::RemoteKeywordsApply(ZUBUtilities::Split(fields[1], kOrSeparator));
  ZUB_LOGC(std::string("ZUBAppLovinCustomAdCheckKeywords() kw applies result: ") + (applies ? "True" : "False"));
  if (!NativeMisc::Call("nativeZUBALCustAdSendKWCheckNotifForALAdId", {adUnitId, applies}))
    Engine::Log::Warning("[ZUBNativeBridge] - the keyword check result for " + adUnitId + " could not be delivered");
}

void ZUBNativeBridge::ZUBAppLovinCustomAdSendAnlEvent(const std::string& parameter) {
  const std::vector<std::string> fields = Fields(parameter);
  if (fields.size() < 2) return Ignore("ZUBAppLovinCustomAdSendAnlEvent", "no server parameter", parameter);
  if (fields[0].empty()) return Ignore("ZUBAppLovinCustomAdSendAnlEvent", "no event name", parameter);
  ZUBAnalytics& analytics = ZUBAnalytics::Shared();
  ParamDict params = analytics.Adalytics2EventParams();
  // With "ev<||>srv<||>color<||>red" both copies carry color=red, and the second also gets
  // cServerParam=srv. Exactly two fields is the normal short form; three fields, or an empty
  // parameter name, still sends the event but with a warning. Fields after the fourth are not
  // read.
  if (fields.size() >= 4 && !fields[2].empty()) params.Set(fields[2], ZUBUtilities::LimitTo100Chars(fields[3]));
  else if (fields.size() != 2)
    Engine::Log::Warning("[ZUBNativeBridge] - ZUBAppLovinCustomAdSendAnlEvent(): the extra parameter needs a name and "
                         "a value; sent without it (parameter: " + parameter + ")");
  // Not SendDirect: only the attribution copy carries the server parameter.
  analytics.SendFirebaseEvent(fields[0], params);
  params.Set("cServerParam", fields[1]);
  analytics.SendAFEvent(fields[0], params);
}

// The argument is unused, but the signature has to fit the handler table.
void ZUBNativeBridge::ZUBAppLovinCustomAdGoToStoreListing(const std::string&) { ZUBUtilities::GoToAppStoreListing(); }

// The argument is taken whole as the address, so a field separator inside it would not split it.
void ZUBNativeBridge::ZUBAppLovinCustomAdGoToURL(const std::string& parameter) { ZUBUtilities::GoToUrl(parameter); }

// The text is passed on unsplit, which leaves its format to the app profile.
void ZUBNativeBridge::ZUBUniquesNativeToAppMsg(const std::string& parameter) {
  ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile) return Ignore("ZUBUniquesNativeToAppMsg", "no app profile is registered", parameter);
  profile->AppSpecificNativeToAppMsg(parameter);
}

}  // namespace ZUB::Helpers
