#pragma once
// What the ad service tests share: a scene stepped at 1/60 s with the services' pump, a camera
// and a portrait screen for the ad screen, the local ad services over a journal in a fresh
// folder, and a listener that notes every event with its frame and fails a test when an event
// arrives inside a call to the service.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "services/Ads/AdScreen.h"
#include "services/Ads/LocalAdMediation.h"
#include "services/Ads/LocalHeaderBidding.h"
#include "services/Local/LocalServices.h"
#include "support/EngineFixture.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

namespace AdTests {

// Every event as "kind unit" (see Lines), with its frame and details.
class Listener final : public Services::FullscreenAdListener {
 public:
  struct Event {
    long long frame;
    std::string line;  // "loaded bp-i"
    Services::AdInfo info;
    Services::AdError error;
    Services::AdReward reward;
  };
  explicit Listener(const bool& inCall) : _inCall(inCall) {}

  void OnAdLoaded(const std::string& u, const Services::AdInfo& i) override { Note("loaded", u, i); }
  void OnAdLoadFailed(const std::string& u, const Services::AdError& e) override { Note("load_failed", u, {}, e); }
  void OnAdDisplayed(const std::string& u, const Services::AdInfo& i) override { Note("displayed", u, i); }
  void OnAdDisplayFailed(const std::string& u, const Services::AdError& e, const Services::AdInfo& i) override {
    Note("display_failed", u, i, e);
  }
  void OnAdClicked(const std::string& u, const Services::AdInfo& i) override { Note("clicked", u, i); }
  void OnAdHidden(const std::string& u, const Services::AdInfo& i) override { Note("hidden", u, i); }
  void OnAdRevenuePaid(const std::string& u, const Services::AdInfo& i) override { Note("revenue", u, i); }
  void OnAdReceivedReward(const std::string& u, const Services::AdReward& r, const Services::AdInfo& i) override {
    Note("reward", u, i, {}, r);
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(e.line);
    return out;
  }
  const Event* Last(const std::string& line) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->line == line) return &*it;
    return nullptr;
  }
  std::vector<Event> events;

 private:
  void Note(const char* kind, const std::string& unit, Services::AdInfo info = {}, Services::AdError error = {},
            Services::AdReward reward = {}) {
    EXPECT_FALSE(_inCall) << kind << " of " << unit << " arrived inside the call that caused it";
    events.push_back({Engine::Time::frameCount(), std::string(kind) + " " + unit, std::move(info), std::move(error), reward});
  }
  const bool& _inCall;
};

// The same for ad views: "loaded b", "revenue b", "clicked b", "expanded b"...
class ViewListener final : public Services::AdViewListener {
 public:
  explicit ViewListener(const bool& inCall) : _inCall(inCall) {}
  void OnAdLoaded(const std::string& u, const Services::AdInfo& i) override { Note("loaded", u, i); }
  void OnAdLoadFailed(const std::string& u, const Services::AdError&) override { Note("load_failed", u, {}); }
  void OnAdClicked(const std::string& u, const Services::AdInfo& i) override { Note("clicked", u, i); }
  void OnAdRevenuePaid(const std::string& u, const Services::AdInfo& i) override { Note("revenue", u, i); }
  void OnAdExpanded(const std::string& u, const Services::AdInfo& i) override { Note("expanded", u, i); }
  void OnAdCollapsed(const std::string& u, const Services::AdInfo& i) override { Note("collapsed", u, i); }

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& [line, info] : events) out.push_back(line);
    return out;
  }
  std::vector<std::pair<std::string, Services::AdInfo>> events;

 private:
  void Note(const char* kind, const std::string& unit, Services::AdInfo info) {
    EXPECT_FALSE(_inCall) << kind << " of " << unit << " arrived inside the call that caused it";
    events.emplace_back(std::string(kind) + " " + unit, std::move(info));
  }
  const bool& _inCall;
};

class AdServiceTest : public TestSupport::EngineTest {
 protected:
  AdServiceTest() {
    Engine::Screen::SetSize(720, 1280);
    Engine::Input::Reset();
    scene.CreateGameObject("Local Services").AddComponent<Services::LocalServicesPump>();
    Engine::GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.transform().SetLocalPosition({0, -1.1f, -10});
    camera = &cameraObject.AddComponent<Engine::Camera>();
    camera->orthographicSize = 9.4f;
  }
  ~AdServiceTest() override {
    Services::InstallAdMediation(nullptr);
    Services::InstallHeaderBidding(nullptr);
    Engine::Input::Reset();
    Engine::Screen::Reset();
  }

  // Installs both local services with the behaviour `text` describes ("" = the built-in one).
  void Install(const std::string& text = "") {
    Services::AdBehaviour behaviour;
    if (!text.empty()) {
      std::string error;
      auto parsed = Services::AdBehaviour::FromText(text, error);
      ASSERT_TRUE(parsed) << error;
      behaviour = *parsed;
    }
    journal = std::make_shared<Services::ServiceJournal>(Services::ServiceJournal::FolderIn(dir.path()));
    auto service = std::make_unique<Services::LocalAdMediation>(journal, behaviour);
    ads = service.get();
    Services::InstallAdMediation(std::move(service));
    Services::InstallHeaderBidding(std::make_unique<Services::LocalHeaderBidding>(journal, behaviour.headerBidding));
    ads->SetListener(Services::AdFormat::Interstitial, &listener);
    ads->SetListener(Services::AdFormat::Rewarded, &listener);
    ads->SetAdViewListener(Services::AdFormat::Banner, &viewListener);
    ads->SetAdViewListener(Services::AdFormat::MRec, &viewListener);
  }
  // Runs `call` as a call to the service: an event inside it fails the test.
  template <class F>
  void Call(F&& call) {
    inCall = true;
    call();
    inCall = false;
  }
  void Initialize() {
    bool done = false;
    Call([&] { ads->InitializeSdk({"bp-i", "bp-r"}, [&] { done = true; }); });
    Seconds(1);
    ASSERT_TRUE(done && ads->IsInitialized());
  }
  void Load(Services::AdFormat format, const std::string& unit) {
    Call([&] { ads->LoadAd(format, unit); });
  }
  void Show(Services::AdFormat format, const std::string& unit, const std::string& placement = "") {
    Call([&] { ads->ShowAd(format, unit, placement, placement); });
  }
  // One frame: input fed for it (Engine::Input's frame), then the scene's step.
  void Frame(std::function<void()> feed = {}) {
    Engine::Input::BeginFrame();
    if (feed) feed();
    scene.Step(1.0f / 60);
  }
  void Seconds(double seconds) {
    for (int i = 0, n = static_cast<int>(std::ceil(seconds * 60)); i < n; ++i) Frame();
  }
  // A press and a release at a world point, one frame each, through the mouse.
  void Tap(Engine::Vector2 world) {
    const Engine::Vector3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
    Frame([&] { Engine::Input::FeedMouseButton(true, {s.x, s.y}); });
    Frame([&] { Engine::Input::FeedMouseButton(false, {s.x, s.y}); });
  }
  std::vector<std::string> Journal(const std::string& kindPrefix = "") const {
    std::vector<std::string> out;
    for (const auto& r : Services::ServiceJournal::Read(Services::ServiceJournal::FolderIn(dir.path())).records)
      if (r.service == "ads" && r.kind.rfind(kindPrefix, 0) == 0) out.push_back(r.kind + " " + r.name);
    return out;
  }

  TestSupport::TempDir dir;
  TestSupport::LogLines logLines;
  bool inCall = false;
  Listener listener{inCall};
  ViewListener viewListener{inCall};
  std::shared_ptr<Services::ServiceJournal> journal;
  Services::LocalAdMediation* ads = nullptr;
  Engine::Camera* camera = nullptr;
};

}  // namespace AdTests
