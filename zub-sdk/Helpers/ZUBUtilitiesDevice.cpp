// ZUBUtilities: screen and device facts, the app's version, and link opening.
#include <sys/utsname.h>

#include <cmath>
#include <sstream>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Screen.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Helpers/ZUBUtilitiesNative.h"

namespace ZUB::Helpers {

namespace {

constexpr int kTabletMinWidthExclusive = 727;
constexpr double kTabletMinDiagonalInches = 6.5;
// Android's baseline density: a scale of 1 is 160 dpi.
constexpr float kBaselineDpi = 160.0f;

void LogDeviceSize(int width, int height, float dpi, float xInches, float yInches, double diagonal) {
  std::ostringstream block;
  block << "==========\n"
        << "aspectRatio = " << (height > 0 ? width / height : 0) << "\n"
        << "SCREEN_WIDTH = " << width << "\n"
        << "SCREEN_HEIGHT = " << height << "\n"
        << "xInches = " << xInches << "\n"
        << "yInches = " << yInches << "\n"
        << "diagonalInches = " << diagonal << "\n"
        << "dpi = " << dpi << "\n"
        << "==========";
  ZUBDebug::LogC(block.str(), "Device Size", __FILE__);
}

}  // namespace

int ZUBUtilities::SCREEN_WIDTH() { return Engine::Screen::width(); }
int ZUBUtilities::SCREEN_HEIGHT() { return Engine::Screen::height(); }
bool ZUBUtilities::IS_PORTRAIT() { return SCREEN_WIDTH() < SCREEN_HEIGHT(); }

bool ZUBUtilities::IS_TABLET() {
  const int width = SCREEN_WIDTH();
  const int height = SCREEN_HEIGHT();
  const float dpi = Engine::Screen::dpi();
  // A display that reports no density gives no size in inches: never call it a tablet.
  if (!(dpi > 0.0f)) {
    ZUB_LOGC("IS_TABLET(): the display reports no density; not a tablet");
    return false;
  }
  const float xInches = static_cast<float>(width) / dpi;
  const float yInches = static_cast<float>(height) / dpi;
  const double diagonal = std::sqrt(static_cast<double>(xInches) * xInches + static_cast<double>(yInches) * yInches);
  if (ZUBDebug::SHOW_DEBUG_LOGS()) LogDeviceSize(width, height, dpi, xInches, yInches, diagonal);
  return width > kTabletMinWidthExclusive && diagonal >= kTabletMinDiagonalInches;
}

std::string ZUBUtilities::GetAppVersion() { return Engine::AppInfo::version(); }
int ZUBUtilities::GetAppBuildOrVC() { return Engine::AppInfo::versionCode(); }

// The desktop has no Android API level: 0 says so rather than pretending to be a device.
int ZUBUtilities::GetAndroidSDKInt() { return 0; }

// The host kernel's release stands in for the OS release on the desktop.
std::string ZUBUtilities::GetAndroidSDKRelease() {
  utsname host{};
  if (uname(&host) != 0) return "unknown";
  return host.release;
}

std::string ZUBUtilities::GetIosVersionNumberString() { return "Android"; }

std::string ZUBUtilities::GetLocaleString() {
  return NativeMisc::CallString("nativeGetLocaleString").value_or(Engine::AppInfo::cultureName());
}

std::string ZUBUtilities::GetLocaleLanguageCode() {
  return NativeMisc::CallString("nativeGetLocaleLanguageCode").value_or(Engine::AppInfo::languageCode());
}

float ZUBUtilities::GetNativeDisplayDensityScale() {
  if (const auto scale = NativeMisc::CallFloat("nativeScreenDensityScale"); scale && std::isfinite(*scale) && *scale > 0)
    return *scale;
  const float dpi = Engine::Screen::dpi();
  return dpi > 0.0f ? dpi / kBaselineDpi : 1.0f;
}

void ZUBUtilities::GoToUrl(const std::string& url) { Engine::AppInfo::OpenURL(url); }

void ZUBUtilities::GoToAppStoreListing() { Engine::AppInfo::OpenURL("market://details?id=" + Engine::AppInfo::identifier()); }

}  // namespace ZUB::Helpers
