#pragma once
// In-process scenes of the app tests run as the program tests' children do: a US device
// outside California, so no terms notice and no consent form stand between them and the game.
// The native class answers the locale's country, as in the program.
#include <optional>
#include <string>

#include "engine/platform/AppInfo.h"
#include "services/Local/ZUBNativeMiscAndroid.h"
#include "zub-sdk/Helpers/ZUBLegal.h"

namespace AppTest {

class UsDevice {
 public:
  UsDevice() {
    Engine::AppInfo::SetLocaleOverride("en_US.UTF-8");
    Services::ZUBNativeMiscAndroid::Register();
    ZUB::Helpers::ZUBLegal::SetTimeZoneNameForTests("UTC");
    ZUB::Helpers::ZUBLegal::ResetProcessState();
  }
  ~UsDevice() {
    Engine::AppInfo::SetLocaleOverride(std::nullopt);
    ZUB::Helpers::ZUBLegal::SetTimeZoneNameForTests(std::nullopt);
    ZUB::Helpers::ZUBLegal::ResetProcessState();
  }
  UsDevice(const UsDevice&) = delete;
  UsDevice& operator=(const UsDevice&) = delete;
};

}  // namespace AppTest
