#include "services/Local/LocalServices.h"

#include <memory>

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
  auto journal = std::make_shared<ServiceJournal>(ServiceJournal::FolderIn(dataDir), std::move(settings.journal));
  Journal() = journal;
  InstallAnalytics(std::make_unique<LocalAnalytics>(journal, settings.analyticsReadyAfterFrames));
  InstallAttribution(std::make_unique<LocalAttribution>(journal, std::move(settings.conversion)));
  InstallCrashReporter(std::make_unique<LocalCrashReporter>(journal));
}

void ShutdownLocalServices() {
  InstallAnalytics(nullptr);
  InstallAttribution(nullptr);  // its pending callbacks go with it
  InstallCrashReporter(nullptr);
  Journal().reset();
}

ServiceJournal* LocalJournal() { return Journal().get(); }

void PumpLocalServices() { MainThreadQueue::RunDue(); }

}  // namespace Services
