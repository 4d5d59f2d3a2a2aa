/*
 * Draws the list of ad units with their states and holds the service methods that open, feed and
 * close it. The dialog pulls a Facts snapshot through a callback when it is built and again on
 * each update, and rewrites its labels only when the snapshot changed. It holds no pointer to the
 * service, just three callbacks, which the service cuts with Detach before destroying it. The
 * number of rows is fixed when the dialog is built, so later units must fit or be summed up.
 */
#include "services/Ads/LocalAdMediationDebugger.h"

#include <algorithm>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace Services {
namespace {

using Engine::Vector2;

constexpr float kWidth = 760, kPad = 30, kTitle = 54, kHeader = 70, kRow = 44, kButtonHeight = 76, kGap = 14;
// The unit column takes what the other two leave: 760 - 60 - 330 = 370, and 370 + 150 + 180 fills
// the inner width of 700.
constexpr float kColumns[3] = {kWidth - 2 * kPad - 330, 150, 180};  // unit, format, state widths

// Matches the exact words UnitState returns; changing one there without changing it here turns its
// colour to the muted default.
Engine::Color StateColor(const std::string& state) {
  if (state == "ready") return {0.45f, 0.88f, 0.55f, 1};
  if (state == "failed") return {1.0f, 0.47f, 0.42f, 1};
  if (state == "loading" || state == "showing") return {1.0f, 0.78f, 0.30f, 1};
  return ServiceDialog::kMutedInk;
}

}  // namespace

MediationDebuggerDialog::MediationDebuggerDialog(std::function<Facts()> read, std::function<void()> closed,
                                                 std::function<void()> gone)
    : _read(std::move(read)), _closed(std::move(closed)), _gone(std::move(gone)) {}

void MediationDebuggerDialog::Awake() {
  const Facts facts = _read ? _read() : Facts{};
  // One extra row holds the summary line: 5 units give 5 rows, 15 give 12 + 1 = 13. No units still
  // get one row, for the "No ad units" text.
  const int rows = std::min<int>(int(facts.units.size()), kMaxRows) + (int(facts.units.size()) > kMaxRows ? 1 : 0);
  const float height = kPad + kTitle + kGap + kHeader + kGap + float(std::max(rows, 1)) * kRow + kGap + kButtonHeight + kPad;
  Engine::Transform& panel = BuildFrame({kWidth, height}).transform();
  const Vector2 top{0.5f, 1};
  Label(panel, "Title", "Mediation Debugger", top, {0, -kPad}, {kWidth - 2 * kPad, kTitle}, 38, true);
  _header = &Label(panel, "Header", "", top, {0, -(kPad + kTitle + kGap)}, {kWidth - 2 * kPad, kHeader}, 24);
  _header->alignment = Engine::TextAlignment::Left;
  const float first = kPad + kTitle + kGap + kHeader + kGap;
  for (int r = 0; r < std::max(rows, 1); ++r) {
    float x = kPad;
    for (int c = 0; c < 3; ++c) {
      auto& cell = Label(panel, "Row " + std::to_string(r) + "." + std::to_string(c), "", {0, 1},
                         {x, -(first + float(r) * kRow)}, {kColumns[c] - 10, kRow}, 23, c == 0);
      cell.alignment = Engine::TextAlignment::Left;
      _rows[c].push_back(&cell);
      x += kColumns[c];
    }
  }
  AddButton(panel, "Close", "Close", {0.5f, 0}, {0, kPad}, {kWidth - 2 * kPad, kButtonHeight}, true, [this] {
    // The callback is moved out before it runs, so it fires at most once and stays alive while the
    // service's Detach clears _closed.
    if (auto closed = std::exchange(_closed, nullptr)) closed();
  });
  Show(facts);
}

void MediationDebuggerDialog::Update() {
  ServiceDialog::Update();
  // Detach empties _read, so a dialog waiting to be destroyed no longer reaches into the service.
  if (!_read) return;
  const Facts facts = _read();
  if (!(facts == _shown)) Show(facts);
}

void MediationDebuggerDialog::Show(const Facts& facts) {
  _shown = facts;
  _header->text = std::string("SDK key: ") + (facts.sdkKeySet ? "set" : "missing") +
                  "\nService: " + (facts.initialized ? "initialized" : "not initialized");
  const size_t rows = _rows[0].size();
  for (size_t r = 0; r < rows; ++r) {
    Row row;
    // The last row names a unit only when all units fit. With 13 rows and 15 units, rows 0 to 11
    // show units and row 12 says "... and 3 more". Opened with 2 units and grown to 5, row 0 shows
    // a unit and row 1 says "... and 4 more".
    if (r < facts.units.size() && (r + 1 < rows || facts.units.size() <= rows)) row = facts.units[r];
    else if (r < facts.units.size()) row = {"... and " + std::to_string(facts.units.size() - r) + " more", "", ""};
    else if (facts.units.empty() && r == 0) row = {"No ad units", "", ""};
    _rows[0][r]->text = row.unit;
    _rows[1][r]->text = row.format;
    _rows[2][r]->text = row.state;
    _rows[2][r]->color = StateColor(row.state);
  }
}

std::vector<std::string> MediationDebuggerDialog::Lines() const {
  std::vector<std::string> lines = {_header->text.substr(0, _header->text.find('\n')),
                                    _header->text.substr(_header->text.find('\n') + 1)};
  for (size_t r = 0; r < _rows[0].size(); ++r) {
    std::string line = _rows[0][r]->text;
    for (int c = 1; c < 3; ++c)
      if (!_rows[c][r]->text.empty()) line += "  " + _rows[c][r]->text;
    // Rows left blank because units went away are skipped.
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace Services

// The service's side: the screen in the scene and what it lists.
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "services/Ads/LocalAdMediation.h"

namespace Services {

void LocalAdMediation::ShowMediationDebugger() {
  Engine::Scene* scene = Engine::Scene::Current();
  const char* refused = _debugger ? "already showing" : !scene ? "no scene to show it in" : nullptr;
  // Refused calls are journaled under the same kind, with the reason as the value.
  Record("debugger_shown", "", {}, refused ? std::optional<std::string>(std::string("ignored: ") + refused) : std::nullopt);
  if (refused) {
    Engine::Log::Info(std::string("[LocalAdMediation] - ShowMediationDebugger ") + refused);
    return;
  }
  Engine::GameObject& object = scene->CreateGameObject("Mediation Debugger");
  _debugger = &object.AddComponent<MediationDebuggerDialog>(
      [this] {
        // Only whether a key is set goes to the dialog, not the key.
        MediationDebuggerDialog::Facts facts{!_sdkKey.empty(), _initialized, {}};
        for (const auto& [key, u] : _units) {
          if (u.state == State::Idle && u.loads == 0 && !(_show && _show->unit == key.second)) continue;  // only told extras
          facts.units.push_back({key.second, AdFormatLabel(key.first), UnitState(key.first, key.second)});
        }
        for (const std::string& unit : _initUnits) {
          // Compared by id alone, because InitializeSdk gives no formats. Units given there but
          // not listed yet appear with "-" as their format.
          const bool known = std::any_of(facts.units.begin(), facts.units.end(), [&](const auto& row) { return row.unit == unit; });
          if (!known && !unit.empty()) facts.units.push_back({unit, "-", "not loaded"});
        }
        return facts;
      },
      [this] { CloseDebugger(); }, [this] { _debugger = nullptr; });
}

std::string LocalAdMediation::UnitState(AdFormat format, const std::string& unit) const {
  // Checked first because ShowAd has already set the unit back to Idle by the time its ad is up.
  if (_show && _show->format == format && _show->unit == unit) return "showing";
  if (const auto view = _views.find({format, unit}); view != _views.end()) {
    const View& v = *view->second;
    // Loading comes first, so a view that refreshes while its old ad is still up reads "loading".
    return v.loading ? "loading" : v.loaded && v.shown ? "showing" : v.loaded ? "ready" : "not loaded";
  }
  const auto it = _units.find({format, unit});
  if (it == _units.end()) return "not loaded";
  if (it->second.state == State::Loading) return "loading";
  if (it->second.state == State::Ready) return "ready";
  return it->second.lastLoadFailed ? "failed" : "not loaded";
}

void LocalAdMediation::CloseDebugger() {
  if (!_debugger) return;
  MediationDebuggerDialog* debugger = std::exchange(_debugger, nullptr);
  // Detaching first keeps OnDestroy from calling back into the service, which matters when the
  // service's destructor is the caller. The pointer is already cleared, so a second call does
  // nothing.
  debugger->Detach();
  Record("debugger_closed", "");
  debugger->scene().Destroy(debugger->gameObject());
}

}  // namespace Services
