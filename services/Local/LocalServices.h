#pragma once
// The outside services on this machine, installed together for one data folder: analytics,
// attribution, remote configuration (and the native classes) record into the main ServiceJournal in
// `dataDir`/services; the crash reporter into a small journal of its own in
// `dataDir`/services/crash, numbered apart, so its steady breadcrumbs never push the events out
// of the main one. "blockpuzzle events" reads both back, merged by time.
//
// The remote configuration keeps its fetched and active values in the journal's folder
// (LocalRemoteConfig::kStateFile); its clock is the main journal's unless it is given one.
//
// The consent platform, the in-app review service and the advertising-id client are installed
// too, with their settings below; their dialogs (ServiceDialog) go into the current scene.
//
// Callbacks (the attribution's conversion data, remote configuration tasks, ad events) come back on the main thread in a later frame:
// something must call PumpLocalServices once per frame. The app adds a LocalServicesPump
// component to its scene, which does that in its Update.
// Depends on: the local services, MainThreadQueue, engine Component.
#include <filesystem>

#include "engine/scene/Component.h"
#include "services/Ads/AdBehaviour.h"
#include "services/Attribution/LocalAttribution.h"
#include "services/Consent/LocalConsentPlatform.h"
#include "services/Crashes/LocalCrashReporter.h"
#include "services/Device/LocalAdvertisingId.h"
#include "services/Journal/ServiceJournal.h"
#include "services/RemoteConfig/LocalRemoteConfig.h"
#include "services/Review/LocalInAppReview.h"

namespace Services {

struct LocalServicesSettings {
  int analyticsReadyAfterFrames = 2;
  ConversionScenario conversion = ConversionScenario::FromEnvironment();
  LocalRemoteConfigSettings remoteConfig;  // its stateFile is set by InstallLocalServices
  ServiceJournal::Settings journal;
  ServiceJournal::Settings crashJournal = LocalCrashReporter::JournalSettings();
  // The ad mediation and header-bidding behaviour; the program reads it from
  // `<assetsDir>/services/ads.json` or --ads FILE. Left as it is, every load fills.
  AdBehaviour ads;
  // The program sets consent.answer from --consent-answer (ParseConsentAnswer).
  LocalConsentSettings consent;  // its clock is the main journal's unless it is given one
  LocalReviewSettings review;
  LocalAdvertisingIdSettings advertisingId;
};

// Opens the two journals and installs the services, ad mediation and header bidding included
// (replacing whatever was installed).
void InstallLocalServices(const std::filesystem::path& dataDir, LocalServicesSettings settings = {});
// Puts the silent services back, drops pending callbacks, takes down any service dialog still up
// and closes the journals. Every record
// is already on its way to the disk; there is nothing to flush.
void ShutdownLocalServices();
// The main journal of the installed local services; nullptr when none are installed.
ServiceJournal* LocalJournal();
// Runs the callbacks that are due (MainThreadQueue).
void PumpLocalServices();

class LocalServicesPump final : public Engine::Component {
 private:
  void Update() override { PumpLocalServices(); }
};

}  // namespace Services
