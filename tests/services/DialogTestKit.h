#pragma once
// A headless scene for the services' dialogs: a 540x960 screen, the one EventSystem, the pump
// of the local services installed in a fresh folder with an in-memory preferences store, and
// presses fed through Engine::Input over a dialog's screen rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "services/Journal/ServiceJournal.h"
#include "services/Local/LocalServices.h"
#include "services/Local/ServiceDialog.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

namespace ServiceTests {

class DialogTest : public TestSupport::EngineTest {
 protected:
  DialogTest() {
    Engine::Screen::SetSize(540, 960);
    Engine::Input::Reset();
    Engine::Preferences::OpenInMemory();
    scene.CreateGameObject("Local Services").AddComponent<Services::LocalServicesPump>();
    scene.CreateGameObject("Event System").AddComponent<Engine::UI::EventSystem>();
  }
  ~DialogTest() override {
    Services::ShutdownLocalServices();
    Engine::Preferences::Close();
    Engine::AppInfo::SetLocaleOverride(std::nullopt);
    Engine::Input::Reset();
    Engine::Screen::Reset();
  }

  void Install(Services::LocalServicesSettings settings = {}) { Services::InstallLocalServices(dir.path(), std::move(settings)); }
  void SetLocale(const std::string& posix) { Engine::AppInfo::SetLocaleOverride(posix); }

  void Frame(std::function<void()> feed = {}) {
    Engine::Input::BeginFrame();
    if (feed) feed();
    scene.Step(1.0f / 60);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60))); }

  // Presses and releases the topmost dialog's pressable `index` (layout order), one frame each.
  void Press(size_t index) {
    Services::ServiceDialog* dialog = Services::ServiceDialog::Top();
    ASSERT_NE(dialog, nullptr) << "no service dialog is up";
    const std::vector<Engine::Rect> rects = dialog->ButtonScreenRects();
    ASSERT_LT(index, rects.size()) << dialog->Kind() << " has no pressable " << index;
    const Engine::Vector2 at = rects[index].center();
    Frame([&] { Engine::Input::FeedMouseButton(true, at); });
    Frame([&] { Engine::Input::FeedMouseButton(false, at); });
  }
  // Lets the dialog ease in, as a player waits before the first tap.
  void Settle() { Seconds(0.4); }

  // The records of one service, "kind" or "kind value".
  std::vector<std::string> Records(const std::string& service) const {
    std::vector<std::string> out;
    for (const auto& r : Services::ServiceJournal::Read(Services::ServiceJournal::FolderIn(dir.path())).records)
      if (r.service == service) out.push_back(r.kind + (r.value ? " " + *r.value : ""));
    return out;
  }
  std::optional<Services::ServiceRecord> Last(const std::string& service, const std::string& kind) const {
    std::optional<Services::ServiceRecord> found;
    for (auto& r : Services::ServiceJournal::Read(Services::ServiceJournal::FolderIn(dir.path())).records)
      if (r.service == service && r.kind == kind) found = r;
    return found;
  }

  TestSupport::TempDir dir;
};

// The text of a record's parameter; "" when absent.
inline std::string Param(const Services::ServiceRecord& record, const std::string& name) {
  for (const auto& p : record.parameters)
    if (p.name == name)
      if (const auto* text = std::get_if<std::string>(&p.value)) return *text;
  return "";
}

}  // namespace ServiceTests
