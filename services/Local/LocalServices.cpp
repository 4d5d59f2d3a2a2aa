/*
 * Builds the set of local services for one data folder and hands each to its Install function;
 * passing nullptr instead takes it out again. An install begins with a shutdown, then shares one
 * main journal among the services that take one, while the crash reporter gets its own. Later
 * control comes in through the pump, which runs the callbacks the services left in
 * MainThreadQueue.
 */
#include "services/Local/LocalServices.h"

#include <memory>

#include "services/Ads/LocalAdMediation.h"
#include "services/Ads/LocalHeaderBidding.h"
#include "services/Analytics/LocalAnalytics.h"
#include "services/Crashes/LocalCrashReporter.h"
#include "services/Local/MainThreadQueue.h"
#include "services/Local/ServiceDialog.h"

namespace Services {
namespace {

std::shared_ptr<ServiceJournal>& Journal() {
  static std::shared_ptr<ServiceJournal> journal;
  return journal;
}

}  // namespace

void InstallLocalServices(const std::filesystem::path& dataDir, LocalServicesSettings settings) {
  ShutdownLocalServices();
  // The clock fallbacks are copied before settings.journal is moved from below; after that move
  // its clock could be empty.
  if (!settings.remoteConfig.clock) settings.remoteConfig.clock = settings.journal.clock;
  if (!settings.consent.clock) settings.consent.clock = settings.journal.clock;
  auto journal = std::make_shared<ServiceJournal>(ServiceJournal::FolderIn(dataDir), std::move(settings.journal));
  Journal() = journal;
  InstallAnalytics(std::make_unique<LocalAnalytics>(journal, settings.analyticsReadyAfterFrames));
  InstallAttribution(std::make_unique<LocalAttribution>(journal, std::move(settings.conversion)));
  // Replaces whatever path the caller set, and has to precede the move of settings.remoteConfig on
  // the next line.
  settings.remoteConfig.stateFile = journal->folder() / LocalRemoteConfig::kStateFile;
  InstallRemoteConfig(std::make_unique<LocalRemoteConfig>(journal, std::move(settings.remoteConfig)));
  // Reads a part of settings.ads, so it stays ahead of the line that moves the whole of it away.
  InstallHeaderBidding(std::make_unique<LocalHeaderBidding>(journal, settings.ads.headerBidding));
  InstallAdMediation(std::make_unique<LocalAdMediation>(journal, std::move(settings.ads)));
  InstallConsentPlatform(std::make_unique<LocalConsentPlatform>(journal, std::move(settings.consent)));
  InstallInAppReview(std::make_unique<LocalInAppReview>(journal, std::move(settings.review)));
  InstallAdvertisingId(std::make_unique<LocalAdvertisingId>(settings.advertisingId));
  InstallCrashReporter(std::make_unique<LocalCrashReporter>(
      std::make_shared<ServiceJournal>(LocalCrashReporter::FolderIn(dataDir), std::move(settings.crashJournal))));
}

void ShutdownLocalServices() {
  InstallAnalytics(nullptr);
  InstallAttribution(nullptr);  // its pending callbacks go with it
  InstallRemoteConfig(nullptr);  // and its transfers in flight, stopped and joined
  InstallAdMediation(nullptr);  // its screen and pending callbacks go with it
  InstallHeaderBidding(nullptr);
  InstallCrashReporter(nullptr);
  InstallConsentPlatform(nullptr);
  InstallInAppReview(nullptr);
  InstallAdvertisingId(nullptr);
  ServiceDialog::CloseAll();  // what is left of a form or review dialog whose service is gone
  // Gives up this file's share only: a journal someone else still holds stays alive until that
  // holder lets go.
  Journal().reset();
}

// A borrowed pointer: the next install or shutdown may end its life, so fetch it anew rather than
// keep it.
ServiceJournal* LocalJournal() { return Journal().get(); }

void PumpLocalServices() { MainThreadQueue::RunDue(); }

}  // namespace Services
