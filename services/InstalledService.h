#pragma once
// The one installed instance of an outside service, with a silent stand-in until the program
// installs a real one (so callers never test for it). Main thread only.
#include <memory>
#include <utility>

namespace Services {

template <class Service, class Silent>
std::unique_ptr<Service>& InstalledService() {
  static std::unique_ptr<Service> service = std::make_unique<Silent>();
  return service;
}

// Replaces the installed service; nullptr puts the silent one back.
template <class Service, class Silent>
void InstallService(std::unique_ptr<Service> service) {
  InstalledService<Service, Silent>() = service ? std::move(service) : std::make_unique<Silent>();
}

}  // namespace Services
