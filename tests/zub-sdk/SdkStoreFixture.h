#pragma once
// The ground every SDK test stands on: the save store over fresh preferences in a temporary
// folder with the engine log captured, recording analytics and attribution services, and an
// open scene (so the analytics service is a fresh component of this test). The SDK's start-up
// wants more (a known app identity, a quiet native class, a recording crash reporter, a clock
// the test moves); fixtures that run it ask for that with UseStartUpGround(). TearDown undoes
// whatever was set up, and puts the clock, screen, time and app facts back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AndroidClass.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "services/Consent/ConsentPlatform.h"
#include "services/Crashes/CrashReporter.h"
#include "services/Device/AdvertisingId.h"
#include "zub-helpers/Saving/SaveStoreFixture.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBAdalytics.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBRateAndReview.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/NativeMiscStandIn.h"
#include "zub-sdk/ServiceDoubles.h"

namespace SdkTests {

inline constexpr int64_t kInstallMs = 1'700'000'000'000;  // 2023-11-14 22:13:20 UTC

// Keeps what the SDK hands the crash reporter: breadcrumb lines, custom keys and user ids.
class RecordingCrashes final : public Services::CrashReporter {
 public:
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, std::string>> keys;
  std::vector<std::string> userIds;
  void Log(const std::string& line) override { lines.push_back(line); }
  void SetCustomKey(const std::string& key, const std::string& value) override { keys.emplace_back(key, value); }
  void SetUserId(const std::string& id) override { userIds.push_back(id); }
  void RecordException(const std::string&) override {}
};

// An advertising-id client that answers at once: the id and the flag the test sets, or the
// error it sets.
class FixedAdvertisingId final : public Services::AdvertisingIdClient {
 public:
  std::string id = "test-ad-id";
  bool limited = false;
  std::string error;  // non-empty: every read fails with it
  int flagReads = 0;
  void RequestAdvertisingId(std::function<void(std::string, bool, std::optional<std::string>)> done) override {
    if (done) done(id, limited, error.empty() ? std::nullopt : std::optional<std::string>(error));
  }
  bool IsLimitAdTrackingEnabled(std::string& readError) override {
    ++flagReads;
    readError = error;
    return limited;
  }
};

class SdkStoreFixture : public SaveTests::SaveStoreFixture {
 protected:
  using ZUBAnalytics = ZUB::Helpers::ZUBAnalytics;
  using ZUBSave = ZUB::Saving::ZUBSave;

  void SetUp() override {
    SetUpGround();
    scene = std::make_unique<Engine::Scene>();
  }
  void TearDown() override {
    scene.reset();
    ZUBAnalytics::ResetProcessState();
    ZUB::Helpers::ZUBAdHelper::ResetProcessState();
    ZUB::Helpers::ZUBAdalytics::ResetProcessState();
    ZUB::Helpers::ZUBLegal::ResetProcessState();
    ZUB::Helpers::ZUBLegal::SetTimeZoneNameForTests(std::nullopt);
    ZUB::Helpers::ZUBRateAndReview::ResetProcessState();
    ZUB::Helpers::ZUBUtilities::SetClockOverride({});
    Services::InstallAdvertisingId(nullptr);
    Services::InstallConsentPlatform(nullptr);
    advertisingId = nullptr;
    services.Uninstall();
    if (crashes) Services::InstallCrashReporter(nullptr);
    quietNative.reset();
    Engine::Screen::Reset();
    Engine::AppInfo::Reset();
    Engine::Time::Reset();
    SaveStoreFixture::TearDown();
  }

  // The store, the log and the recording services, without a scene.
  void SetUpGround() {
    SaveStoreFixture::SetUp();
    services.Install();
  }
  // What the SDK's start-up reads besides: fresh frame time, the app's identity, a quiet native
  // misc class (unless one is registered; it is a US device), the crash reporter, the clock at
// `now`, an advertising-id client that answers, and a local time zone outside the Pacific
// one, so that no terms notice holds the ads back.
  void UseStartUpGround() {
    Engine::Time::Reset();
    Engine::AppInfo::SetIdentity("1.0.0", 10, "com.zub.test");
    if (!Engine::AndroidClass::Find(ZUB::Helpers::NativeMisc::kClassName))
      quietNative.emplace(TestDoubles::NativeMiscStandIn::Answers::Quiet);
    auto recorder = std::make_unique<RecordingCrashes>();
    crashes = recorder.get();
    Services::InstallCrashReporter(std::move(recorder));
    ZUB::Helpers::ZUBUtilities::SetClockOverride([this] { return now; });
    auto adId = std::make_unique<FixedAdvertisingId>();
    advertisingId = adId.get();
    Services::InstallAdvertisingId(std::move(adId));
    ZUB::Helpers::ZUBLegal::SetTimeZoneNameForTests("EST");
  }

  void SetDevMode(bool on) { ZUBSave::SaveBool("isDevModeEnabled", on); }

  int64_t now = kInstallMs;
  TestDoubles::ServiceDoubles services;
  RecordingCrashes* crashes = nullptr;
  FixedAdvertisingId* advertisingId = nullptr;
  // The start-up ground's native class, when it made one (it answers the country questions).
  std::optional<TestDoubles::NativeMiscStandIn> quietNative;
  std::unique_ptr<Engine::Scene> scene;
};

}  // namespace SdkTests
