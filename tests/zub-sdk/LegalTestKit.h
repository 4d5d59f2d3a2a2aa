#pragma once
// What the legal tests stand on: launches of the SDK (LifecycleFixture) on a device the test
// chooses, a consent platform double whose answers the test gives, and a popup manager in the
// scene holding named legal popups, so a test sees which legal popup is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "services/Consent/ConsentPlatform.h"
#include "zub-helpers/Saving/SavedRecord.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/LifecycleTestKit.h"
#include "engine/input/TextInputField.h"
#include "engine/scene/GameObject.h"
#include "zub-sdk/Popups/PopupDisplay.h"
#include "zub-sdk/Popups/PopupInputField.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace LegalTests {

// Records what the SDK asks of the consent platform and keeps its callbacks until the test
// answers, as the real platform answers in a later frame.
class RecordingConsentPlatform final : public Services::ConsentPlatform {
 public:
  struct Form final : Services::ConsentForm {
    explicit Form(RecordingConsentPlatform& platform) : platform(platform) {}
    void Show(std::function<void(std::optional<Services::ConsentFormError>)> dismissed) override {
      ++platform.formShows;
      platform.dismiss = std::move(dismissed);
    }
    RecordingConsentPlatform& platform;
  };

  void RequestConsentInfoUpdate(const Services::ConsentRequestParameters& parameters, std::function<void()> succeeded,
                                std::function<void(Services::ConsentFormError)> failed) override {
    requests.push_back(parameters);
    updateSucceeded = std::move(succeeded);
    updateFailed = std::move(failed);
  }
  bool IsConsentFormAvailable() const override { return formAvailable; }
  Services::ConsentStatus GetConsentStatus() const override { return status; }
  void LoadConsentForm(std::function<void(std::shared_ptr<Services::ConsentForm>)> loaded,
                       std::function<void(Services::ConsentFormError)> failed) override {
    ++loads;
    formLoaded = std::move(loaded);
    loadFailed = std::move(failed);
  }

  // The answers, each to the latest request (taken, so one answer is given once).
  void SucceedUpdate() { Take(updateSucceeded)(); }
  void FailUpdate() { Take(updateFailed)(Services::ConsentFormError{1, "network"}); }
  void SucceedLoad() { Take(formLoaded)(std::make_shared<Form>(*this)); }
  void FailLoad() { Take(loadFailed)(Services::ConsentFormError{2, "no form"}); }
  // The form on screen could not be shown after all.
  void FailShow() { Take(dismiss)(Services::ConsentFormError{3, "no activity"}); }
  // The player answers the form on screen.
  void Answer(Services::ConsentStatus answered = Services::ConsentStatus::Obtained) {
    status = answered;
    Take(dismiss)(std::nullopt);
  }

  bool formAvailable = true;
  Services::ConsentStatus status = Services::ConsentStatus::Required;
  std::vector<Services::ConsentRequestParameters> requests;
  int loads = 0;
  int formShows = 0;
  std::function<void()> updateSucceeded;
  std::function<void(Services::ConsentFormError)> updateFailed;
  std::function<void(std::shared_ptr<Services::ConsentForm>)> formLoaded;
  std::function<void(Services::ConsentFormError)> loadFailed;
  std::function<void(std::optional<Services::ConsentFormError>)> dismiss;

 private:
  template <class F>
  static F Take(F& pending) {
    EXPECT_TRUE(pending) << "the SDK did not ask for this";
    F taken = std::move(pending);
    pending = nullptr;
    return taken ? taken : F([](auto&&...) {});
  }
};

class LegalFixture : public LifecycleTests::LifecycleFixture {
 protected:
  using ZUBLegal = ZUB::Helpers::ZUBLegal;
  using PopupManager = ZUB::Popups::PopupManager;
  using Holder = ZUB::Popups::LegalPopupHolder;

  void SetUp() override {
    LifecycleFixture::SetUp();
    auto platform = std::make_unique<RecordingConsentPlatform>();
    consent = platform.get();
    Services::InstallConsentPlatform(std::move(platform));
    sceneSetup = [this](Engine::Scene& made) {
      inputField = nullptr;
      if (withPopupManager) AddPopupManager(made);
    };
  }

  // The device: its locale's country and the standard name of its time zone.
  void UseDevice(std::optional<std::string> country, const std::string& zone = "EST") {
    quietNative->state().localeGeo = std::move(country);
    ZUBLegal::SetTimeZoneNameForTests(zone);
  }

  ZUBLegal& Legal() { return ZUBLegal::Shared(); }
  ZUBLegal::PersistentData& LegalData() { return ZUBLegal::Shared().Data; }
  // The legal popup on screen by its member name, "" when none (or another) is up.
  std::string PopupShown() const {
    const PopupManager* manager = PopupManager::Main();
    if (!manager || !manager->currentPopup) return "";
    return manager->currentPopup->name;
  }
  // The record as saved now.
  ZUBLegal::PersistentData Saved() const {
    ZUBLegal::PersistentData saved;
    ZUB::Saving::MergeSavedRecord(ZUBLegal::SAVE_KEY, saved);
    return saved;
  }
  bool AdsStarted() const { return Sent("cInitAdSDKsForApp") > 0; }
  // The SDK's log lines (developer mode writes them through the native class), in order.
  std::vector<std::string> SdkLog() const {
    std::vector<std::string> lines;
    for (const auto& call : quietNative->CallsOf("nativeLogAndroid"))
      if (const auto* line = std::get_if<std::string>(&call.args.at(0))) lines.push_back(*line);
    return lines;
  }
  int SdkLogCount(const std::string& line) const {
    const auto lines = SdkLog();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // SDK log lines that contain `text` anywhere.
  int SdkLogMentions(const std::string& text) const {
    int found = 0;
    for (const auto& line : SdkLog()) found += line.find(text) != std::string::npos ? 1 : 0;
    return found;
  }

  // What the player typed into the popup's input field.
  void TypeIntoInputField(const std::string& text) {
    ASSERT_NE(inputField, nullptr) << "no popup manager in this launch";
    inputField->SetText(text);
  }

  RecordingConsentPlatform* consent = nullptr;
  bool withPopupManager = true;
  Engine::TextInputField* inputField = nullptr;

 private:
  void AddPopupManager(Engine::Scene& made) {
    auto& field = made.CreateGameObject("PopupInputField", nullptr, false);
    inputField = &field.AddComponent<Engine::TextInputField>();
    field.AddComponent<ZUB::Popups::PopupInputField>().textLabel = inputField;
    field.SetActive(true);
    auto& managerObject = made.CreateGameObject("PopupManager");
    auto& manager = managerObject.AddComponent<PopupManager>();
    manager.display = &managerObject.AddComponent<ZUB::Popups::PopupDisplay>();
    manager.display->inputField = inputField;
    Holder& popups = manager.LegalPopups;
    const auto named = [](const char* name) {
      auto popup = std::make_shared<ZUB::Popups::Popup>();
      popup->name = name;
      popup->Title = name;
      popup->Buttons.push_back({});
      return popup;
    };
#define LEGAL_TEST_POPUP(member) popups.member = named(#member)
    LEGAL_TEST_POPUP(TermsAndPrivacy);
    LEGAL_TEST_POPUP(LegalPopupData);
    LEGAL_TEST_POPUP(LegalPopupNoData);
    LEGAL_TEST_POPUP(LegalZipCodeCheck);
    LEGAL_TEST_POPUP(LegalDataOptions);
    LEGAL_TEST_POPUP(LegalDataOptionsNone);
    LEGAL_TEST_POPUP(RequestMyDataWarning);
    LEGAL_TEST_POPUP(RequestMyDataRequest);
    LEGAL_TEST_POPUP(RequestMyDataRequested);
    LEGAL_TEST_POPUP(RequestMyDataReady);
    LEGAL_TEST_POPUP(RequestMyDataSending);
    LEGAL_TEST_POPUP(DeleteMyDataWarning);
    LEGAL_TEST_POPUP(DeleteMyDataDelete);
    LEGAL_TEST_POPUP(DeleteMyDataConfirm);
    LEGAL_TEST_POPUP(DataOptionsConsentStatus);
    LEGAL_TEST_POPUP(DataOptionsDoNotSellStatus);
    LEGAL_TEST_POPUP(DataOptionsDoNotSellChanged);
#undef LEGAL_TEST_POPUP
  }
};

}  // namespace LegalTests
