// Start-up: the fixed order in which the SDK's services start when the lifecycle wakes, and
// the start of the non-ad and ad services.
#include "zub-sdk/Helpers/ZUBLifecycle.h"

#include <locale>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "services/Ads/AdMediationService.h"
#include "services/Analytics/AnalyticsService.h"
#include "services/Crashes/CrashReporter.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBLifecycleInternal.h"
#include "zub-sdk/Helpers/ZUBRateAndReview.h"
#include "zub-sdk/Helpers/ZUBRemoteConfig.h"
#include "zub-sdk/Helpers/ZUBSDKConstants.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace ZUB::Helpers {

namespace LifecycleDetail {

void Log(const std::string& message) { ZUBDebug::LogC(message, "", "ZUBLifecycle.cpp"); }

// Goes to the crash reporter, so a crash report can show the last step reached. The numbers are
// labels, not a running count: 82 and 83 fall between 28 and 29 in the ad start.
void Breadcrumb(const std::string& step) { Services::Crashes().Log("ZUBLifecycle " + step); }

}  // namespace LifecycleDetail

using namespace LifecycleDetail;
using Saving::ZUBSave;

// Clears the pointer only when it is this instance's, so a destroyed duplicate leaves the live one
// reachable.
ZUBLifecycle::~ZUBLifecycle() {
  if (_shared == this) _shared = nullptr;
}

void ZUBLifecycle::Awake() {
  if (_shared && _shared != this) {
    // The running instance already started every service; a second start-up would only
    // repeat the launch events.
    Log("Another ZUBLifecycle is live; destroying this one's object");
    // The return leaves _startedUp and _listenerRegistered false, which is what keeps Start() and
    // OnDestroy() of a duplicate away from the attribution service.
    scene().Destroy(gameObject());
    return;
  }
  // Set before the start-up, so code that runs during it already finds this instance through
  // Shared().
  _shared = this;
  _startedUp = true;
  StartPlatform();
  StartHelpers();
  FinishStartUp();
}

void ZUBLifecycle::OnDestroy() {
  if (_listenerRegistered) {
    // The attribution service must not call back into a destroyed listener.
    Services::Attribution().ClearConversionListener(this);
    _listenerRegistered = false;
  }
  if (_shared == this) _shared = nullptr;
}

void ZUBLifecycle::Start() {
  if (!_startedUp) return;
  Log("Start(): starting attribution");
  // Awake has already passed the key, the listener and the anonymise choice to the service through
  // InitNonAdSDKsForApp; only the actual start is left for here.
  Services::Attribution().StartSDK();
}

// Must run before InitializeFirebase, which can reach TryFinishFirebaseSetup and read
// _helpersInitialized.
void ZUBLifecycle::Init() {
  Log("Init()");
  _postLaunchFocusTrueCount = 0;
  _secSinceActive = 0;
  _coldLaunchSession = true;
  _initAdSDKsForAppExecuted = false;
  _helpersInitialized = false;
}

// The save store, the analytics platform and the configuration file.
void ZUBLifecycle::StartPlatform() {
  // Comes first because the following steps read saved values: the consent result in
  // InitializeFirebase and the first-session flag below.
  ZUBSave::InitializeBridge();
  Log("Save store bridge initialized");
  Init();
  Engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
  // Every number and date text of the SDK is invariant.
  std::locale::global(std::locale::classic());
  InitializeFirebase();
  Breadcrumb("1");
  // Must be loaded before the service starts read their keys through Specials::Get; a key it does
  // not hold is passed on as empty text.
  Specials::InitializeSpecialsFromAssets();
  Breadcrumb("2");
  // ShowLegalPopup fails without a popup manager, so it is created before the legal service's Init
  // and consent steps.
  Popups::PopupManager::InitializeSingleton();
  Breadcrumb("3");
  _cFocusTrueTimestamp = ZUBUtilities::NOW_MILLI();
  Breadcrumb("4");
  // The flag is saved here, well before RecordFirstLaunch fills the install fields. A launch that
  // stops in between is not a first launch next time, and RepairFirstLaunchFields then fills the
  // gaps.
  _isFirstLaunch = !ZUBSave::LoadBool(KEY_ALREADY_HAD_FIRST_SESSION, false);
  if (_isFirstLaunch) ZUBSave::SaveBool(KEY_ALREADY_HAD_FIRST_SESSION, true);
  Breadcrumb("5");
}

void ZUBLifecycle::InitializeFirebase() {
  const int saved = ZUBSave::LoadInt(KEY_CONSENT_RESULT, 0);
  // The country is asked only when no consent result decides.
  _collectionAllowed = CollectionAllowedAtStart(saved, saved == 0 ? ZUBLegal::GetDeviceGeo() : std::string());
  // The choice is made before CreateApp and kept in _collectionAllowed, because
  // TryFinishFirebaseSetup applies it a second time once the platform reports ready.
  Services::Analytics().SetAnalyticsCollectionEnabled(_collectionAllowed);
  Log(std::string("Analytics collection enabled: ") + ZUBDebug::TrueFalse(_collectionAllowed));
  Services::Analytics().CreateApp();
  _firebaseFinishPending = true;
  TryFinishFirebaseSetup();
}

// Does its work once: the pending flag is cleared on the first call that finds the platform ready,
// and later polls return at the first line.
void ZUBLifecycle::TryFinishFirebaseSetup() {
  if (!_firebaseFinishPending || !Services::Analytics().IsReady()) return;
  _firebaseFinishPending = false;
  Services::Analytics().SetAnalyticsCollectionEnabled(_collectionAllowed);
  // When the platform is ready at once, this runs from StartPlatform, before the profile and
  // helpers exist. Skipping the hook loses nothing, as InitNonAdSDKsForApp calls it later in the
  // same start-up.
  if (!_helpersInitialized) return;
  // The profile's do-not-sell hook also re-sends the ad-personalization signal that could not
  // reach a platform that was not ready.
  DoNotSellHook();
}

// The app profile and the SDK's services, ids and groups.
void ZUBLifecycle::StartHelpers() {
  InitializeProfile();
  Breadcrumb("6");
  ZUBLegal::Shared().Init();
  Breadcrumb("7");
  ZUBAnalytics::Shared().Init();
  StartActiveClock();
  Breadcrumb("8");
  ZUBAdalytics::Shared().Init();
  Breadcrumb("9");
  ZUBRateAndReview::Shared().Init();
  Breadcrumb("10");
  ZUBAdHelper::Shared().Init();
  Breadcrumb("11");
  // From here on, a platform that becomes ready late also gets the do-not-sell hook from
  // TryFinishFirebaseSetup.
  _helpersInitialized = true;
  if (_isFirstLaunch) RecordFirstLaunch();
  Breadcrumb("12");
  ZUBSave::SaveBool(KEY_SHOW_DEBUG_LOGS_MIRROR, ZUBDebug::SHOW_DEBUG_LOGS());
  ZUBLegal::Shared().AssessConsentRequirements();
  Breadcrumb("13");
  ZUBAnalytics::Shared().MakeAndSetIdsAndGroups();
  Breadcrumb("14");
  // Drops the previous session's ad data before the services start; StartNewSessionIfAppropriate
  // does the rest in FinishStartUp. A relaunch 1800 s or less after the last focus loss keeps the
  // data.
  if (ShouldStartNewSession()) ZUBAdalytics::Shared().Data.adSessionGeneralData = {};
  Breadcrumb("15");
}

void ZUBLifecycle::InitializeProfile() {
  auto* profile = gameObject().GetComponentInChildren<ZUBUniquesBridge>(true);
  if (!profile) {
    Engine::Log::Error("[ZUBLifecycle] - no app profile on the lifecycle's object or its children; app hooks are skipped");
    return;
  }
  ZUBUniquesBridge::Init(profile);
  if (auto* shared = Profile()) shared->InitializeAppHelpers();
}

ZUBUniquesBridge* ZUBLifecycle::Profile() const { return ZUBUniquesBridge::Shared(); }

// Uses one clock reading for both timestamps, so the install and the "previous session end" are
// the same moment. With these fields filled, RepairFirstLaunchFields normally returns early on
// this launch.
void ZUBLifecycle::RecordFirstLaunch() {
  Log("First launch!");
  auto& analytics = ZUBAnalytics::Shared();
  const int64_t now = ZUBUtilities::NOW_MILLI();
  analytics.Data.installTimestamp = now;
  analytics.Data.previousSeshEndTimestamp = now;
  analytics.Data.firstInstallVersion = ZUBUtilities::GetAppVersion();
  analytics.Data.firstInstallBuildOrVC = ZUBUtilities::GetAppBuildOrVC();
  analytics.SaveData();
}

// Services, version bookkeeping, the session and the launch event.
void ZUBLifecycle::FinishStartUp() {
  // Ends by trying the ad services too, so both groups have had their start before the launch
  // event goes out.
  InitNonAdSDKsForApp();
  Breadcrumb("30");
  RepairFirstLaunchFields();
  Breadcrumb(std::string("30.1 isFirstLaunch: ") + ZUBDebug::TrueFalse(_isFirstLaunch));
  RecordLaunchVersion();
  Breadcrumb("31");
  ZUBLegal::Shared().UpdateConsentStatusAndFormsIfApplicable();
  Breadcrumb("31.5");
  ZUBAnalytics::Shared().SetZubIdAndGroupsProperties();
  Breadcrumb("32");
  if (_isFirstLaunch)
    if (auto* profile = Profile()) profile->FirstSeshSDKsInitialized();
  Breadcrumb("33");
  // The session is settled before "cColdLaunch" is sent, so the event falls into the session this
  // launch belongs to.
  StartNewSessionIfAppropriate();
  Services::AdMediation().SetUserId(ZUBAnalytics::Shared().Data.zubId.value_or(""));
  ZUBAnalytics::Shared().SendEvent("cColdLaunch");
  Breadcrumb("43");
  LogStartupFacts();
  Breadcrumb("44");
}

void ZUBLifecycle::RepairFirstLaunchFields() {
  auto& data = ZUBAnalytics::Shared().Data;
  // Both a missing version and the text "0" count as unset.
  const bool versionUnset = !data.firstInstallVersion || *data.firstInstallVersion == "0";
  // One unset field is enough to go on, but only unset fields are written below: an install
  // timestamp of 5000 with a build of 0 keeps 5000 and gets only the build.
  if (data.installTimestamp != 0 && data.previousSeshEndTimestamp != 0 && !versionUnset &&
      data.firstInstallBuildOrVC != 0)
    return;
  Breadcrumb("30.01");
  Log("First launch fields unset. Setting now.");
  ZUBAnalytics::Shared().SendEvent("cInitUnfinished");
  const int64_t now = ZUBUtilities::NOW_MILLI();
  if (data.installTimestamp == 0) data.installTimestamp = now;
  if (data.previousSeshEndTimestamp == 0) data.previousSeshEndTimestamp = now;
  if (versionUnset) data.firstInstallVersion = ZUBUtilities::GetAppVersion();
  if (data.firstInstallBuildOrVC == 0) data.firstInstallBuildOrVC = ZUBUtilities::GetAppBuildOrVC();
  ZUBAnalytics::Shared().SaveData();
}

void ZUBLifecycle::RecordLaunchVersion() {
  auto& analytics = ZUBAnalytics::Shared();
  const std::string version = ZUBUtilities::GetAppVersion();
  // Any difference counts, so going from "1.5" back to "1.4" is an update as well. A first launch
  // or a missing last version is only recorded, and a new build number under the same version
  // sends nothing.
  if (!_isFirstLaunch && analytics.Data.lastLaunchVersion && *analytics.Data.lastLaunchVersion != version) {
    analytics.Data.currentVersionActiveSecondsBank = 0;
    analytics.SendEvent("cAppUpdated");
  }
  // Overwritten only after the comparison above, which needs the previous launch's value.
  analytics.Data.lastLaunchVersion = version;
  analytics.Data.lastLaunchBuildOrVC = ZUBUtilities::GetAppBuildOrVC();
  analytics.SaveData();
}

// Called at the end of the start-up, when the ids and groups it prints have been set. Missing
// optional values print as empty text.
void ZUBLifecycle::LogStartupFacts() const {
  const auto& data = ZUBAnalytics::Shared().Data;
  Log("OS: " + Engine::AppInfo::operatingSystem());
  Log("Package name: " + Engine::AppInfo::identifier());
  Log("App Version: " + ZUBUtilities::GetAppVersion());
  Log("App Version Code/Build: " + std::to_string(ZUBUtilities::GetAppBuildOrVC()));
  Log(std::string("ZUB-SDK Version: ") + ZUBSDKConstants::ZUB_SDK_VERSION);
  Log("zubGroup: " + std::to_string(data.zubGroup));
  Log("zubGroupSub: " + std::to_string(data.zubGroupSub));
  Log("zubGroupSubSub: " + std::to_string(data.zubGroupSubSub));
  Log("zubGroupSub3: " + std::to_string(data.zubGroupSub3));
  Log("zubGroupSub4: " + std::to_string(data.zubGroupSub4));
  Log("zubTestTag: " + data.zubTestTag.value_or(""));
  Log(std::string("isDevModeEnabled: ") + ZUBDebug::TrueFalse(ZUBDebug::SHOW_DEBUG_LOGS()));
  Log("AFID: " + Services::Attribution().GetAppsFlyerId());
  Log("ZUBID: " + data.zubId.value_or(""));
  Log("AdID: " + ZUBLegal::Shared().AdID);
}

void ZUBLifecycle::InitNonAdSDKsForApp() {
  // Does not decide whether attribution starts; it only sets AnonymizeUser below.
  const bool allowed = ZUBLegal::Shared().GDPRNotApplicableOrConsentGrantedForAttrAndAnalytics();
  Log("InitNonAdSDKsForApp()");
  Log(std::string("gdprNotApplicableOrConsentGrantedForAttrAndAnalytics: ") + ZUBDebug::TrueFalse(allowed));
  DoNotSellHook();
  Breadcrumb("16");
  auto& attribution = Services::Attribution();
  attribution.SetIsDebug(ZUBDebug::SHOW_DEBUG_LOGS());
  // The service gets a plain pointer to this component and does not own it, so the flag on the
  // next line makes OnDestroy withdraw it.
  attribution.InitSDK(Specials::Get("APPSFLYER_DEV_KEY").value_or(""), "", this);
  _listenerRegistered = true;
  Breadcrumb("17");
  // On launch this is in place before StartSDK, which waits for Start().
  attribution.AnonymizeUser(!allowed);
  Breadcrumb("18");
  Services::Analytics().SetUserProperty("AF_ID", attribution.GetAppsFlyerId());
  auto* profile = Profile();
  // False without a profile, so the block below can use the pointer unchecked.
  const bool remote = profile && profile->SUPPORTS_REMOTE_CONTROL();
  Log(std::string("ZUBUniquesBridge.Shared.SUPPORTS_REMOTE_CONTROL: ") + ZUBDebug::TrueFalse(remote));
  if (remote) {
    ZUBRemoteConfig::Init();
    profile->InitRemoteControl();
  }
  Breadcrumb("19");
  // Repeated now that attribution and remote control are set up; the first call ran before either.
  DoNotSellHook();
  Breadcrumb("20");
  if (profile) profile->InitUniqueNonAdSDKs();
  Breadcrumb("21");
  ZUBAnalytics::Shared().SendEvent("cInitNonAdSDKsForApp");
  // Returns without starting anything while the terms wait for acceptance.
  InitAdSDKsForApp();
}

}  // namespace ZUB::Helpers
