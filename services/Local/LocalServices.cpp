#include "services/Local/LocalServices.h"

#include <memory>

#include "services/Ads/LocalAdMediation.h"
#include "services/Ads/LocalHeaderBidding.h"
#include "services/Analytics/LocalAnalytics.h"
#include "services/Crashes/LocalCrashReporter.h"
#include "services/Local/MainThreadQueue.h"

namespace Services {
namespace {

std::shared_ptr<ServiceJournal>& Journal() {
  static std::shared_ptr<ServiceJournal> journal;
  return journal;
}

}  // namespace

void InstallLocalServices(const std::filesystem::path& dataDir, LocalServicesSettings settings) {
  ShutdownLocalServices();
  if (!settings.remoteConfig.clock) settings.remoteConfig.clock = settings.journal.clock;
  auto journal = std::make_shared<ServiceJournal>(ServiceJournal::FolderIn(dataDir), std::move(settings.journal));
  Journal() = journal;
  InstallAnalytics(std::make_unique<LocalAnalytics>(journal, settings.analyticsReadyAfterFrames));
  InstallAttribution(std::make_unique<LocalAttribution>(journal, std::move(settings.conversion)));
  settings.remoteConfig.stateFile = journal->folder() / LocalRemoteConfig::kStateFile;
  InstallRemoteConfig(std::make_unique<LocalRemoteConfig>(journal, std::move(settings.remoteConfig)));
  InstallHeaderBidding(std::make_unique<LocalHeaderBidding>(journal, settings.ads.headerBidding));
  InstallAdMediation(std::make_unique<LocalAdMediation>(journal, std::move(settings.ads)));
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
  Journal().reset();
}

ServiceJournal* LocalJournal() { return Journal().get(); }

void PumpLocalServices() { MainThreadQueue::RunDue(); }

}  // namespace Services
