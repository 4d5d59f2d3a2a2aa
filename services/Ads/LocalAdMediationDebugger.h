#pragma once
// The local ad mediation service's debugger screen: whether an SDK key is set and the service
// initialised, then each ad unit with its format and state ("loading", "ready", "failed",
// "showing", "not loaded"), read afresh while it is up, and a "Close" button (its one
// pressable). It never closes itself: "Close" reports through `closed` and the owner removes it.
// Depends on: ServiceDialog, engine UI.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "services/Local/ServiceDialog.h"

namespace Services {

class MediationDebuggerDialog final : public ServiceDialog {
 public:
  struct Row {
    std::string unit, format, state;
    bool operator==(const Row&) const = default;
  };
  struct Facts {
    bool sdkKeySet = false;
    bool initialized = false;
    std::vector<Row> units;
    bool operator==(const Facts&) const = default;
  };
  static constexpr int kMaxRows = 12;  // more units are summed up in one line

  // `gone` runs when the dialog is destroyed by anyone while attached.
  MediationDebuggerDialog(std::function<Facts()> read, std::function<void()> closed, std::function<void()> gone);
  // Stops reading and reporting: the owner is about to destroy it, or is gone itself.
  void Detach() { _read = nullptr, _closed = nullptr, _gone = nullptr; }

  std::string Kind() const override { return "mediation debugger"; }
  std::vector<Engine::Rect> ButtonScreenRects() const override { return PressableRects(); }
  // The lines as shown: the header lines, then one per unit ("<unit>  <format>  <state>").
  std::vector<std::string> Lines() const;

 protected:
  void Awake() override;
  void Update() override;
  void Abandon() override { _closed = nullptr; }
  void OnDestroy() override {
    if (auto gone = std::exchange(_gone, nullptr)) gone();
  }

 private:
  void Show(const Facts& facts);

  std::function<Facts()> _read;
  std::function<void()> _closed;
  std::function<void()> _gone;
  Facts _shown;
  Engine::UI::Text* _header = nullptr;
  std::vector<Engine::UI::Text*> _rows[3];  // unit, format, state columns
};

}  // namespace Services
