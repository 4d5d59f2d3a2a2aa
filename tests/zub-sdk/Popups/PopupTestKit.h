#pragma once
// The real popup layer, built from the shipped designer data on a 540 x 960 portrait screen
// over the SDK's test ground (save store, recording services, an open scene), with an
// EventSystem and a pointer fed through Engine::Input as the window would feed it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/art/GeneratedAssets.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/EventSystem.h"
#include "tests/zub-sdk/SdkStoreFixture.h"
#include "zub-sdk/Popups/PopupCodeButton.h"
#include "zub-sdk/Popups/PopupDisplay.h"
#include "zub-sdk/Popups/PopupLayer.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace PopupTests {

using ZUB::Popups::Popup;
using ZUB::Popups::PopupButtonData;
using ZUB::Popups::PopupManager;
using ZUB::Popups::PopupPtr;

inline constexpr float kFrame = 1.0f / 60;

// A popup with these button labels; no events, every button closes.
inline PopupPtr MakePopup(const std::string& name, const std::string& title, const std::string& description,
                          const std::vector<std::string>& buttons) {
  auto popup = std::make_shared<Popup>();
  popup->name = name;
  popup->Title = title;
  popup->Description = description;
  for (const std::string& text : buttons) {
    PopupButtonData button;
    button.ButtonText = text;
    popup->Buttons.push_back(button);
  }
  return popup;
}

class PopupLayerTest : public SdkTests::SdkStoreFixture {
 protected:
  void SetUp() override {
    SdkStoreFixture::SetUp();
    Engine::Time::Reset();
    Engine::Screen::SetSize(540, 960);
    Engine::Input::Reset();
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
    static const bool generated = (Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS), true);
    (void)generated;
    scene->CreateGameObject("EventSystem").AddComponent<Engine::UI::EventSystem>();
    manager = &ZUB::Popups::BuildPopupLayer(*scene);
    PopupManager::InitializeSingleton();
    display = manager->display;
  }
  void TearDown() override {
    Engine::Input::Reset();
    Engine::Screen::Reset();  // size and safe area
    SdkStoreFixture::TearDown();
  }

  void Frame(const std::function<void()>& feed = {}, float dt = kFrame) {
    Engine::Input::BeginFrame();
    if (feed) feed();
    scene->Step(dt);
  }
  void Frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) Frame({}, dt);
  }
  // Long enough for any open or close animation of the designer data.
  void Settle() { Frames(40); }

  // A press at `from`, moved to `to` over a few frames, released there.
  void Swipe(Engine::Vector2 from, Engine::Vector2 to) {
    Frame([&] { Engine::Input::FeedMouseButton(true, from); });
    for (int i = 1; i <= 4; ++i) Frame([&] { Engine::Input::FeedMouseMove(from + (to - from) * (float(i) / 4)); });
    Frame([&] { Engine::Input::FeedMouseButton(false, to); });
  }
  void Tap(Engine::Vector2 at) {
    Frame([&] { Engine::Input::FeedMouseButton(true, at); });
    Frame([&] { Engine::Input::FeedMouseButton(false, at); });
  }
  // A swipe of one unit direction across the middle of a layer area.
  void SwipeOn(const std::string& area, Engine::Vector2 direction) {
    const auto rect = ZUB::Popups::PopupLayerArea(area);
    ASSERT_TRUE(rect) << "no area " << area;
    const Engine::Vector2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
    const Engine::Vector2 reach = direction * (std::min(rect->width, rect->height) * 0.3f);
    Swipe(centre - reach, centre + reach);
  }
  // Presses button `index` of the popup on screen where it is drawn.
  void PressButton(int index) {
    const auto rects = manager->ButtonScreenRects();
    ASSERT_LT(std::size_t(index), rects.size());
    const Engine::Rect& r = rects[std::size_t(index)];
    Tap({r.x + r.width / 2, r.y + r.height / 2});
  }
  std::string ShowingName() const {
    const PopupPtr showing = manager->Showing();
    return showing ? showing->name : "(none)";
  }

  PopupManager* manager = nullptr;
  ZUB::Popups::PopupDisplay* display = nullptr;
};

}  // namespace PopupTests
