/*
 * Sends typed saves and loads to the installed bridge through two templates, Save and Load, which
 * catch what the bridge throws and turn it into a log line or the caller's default. Decimals and
 * JSON travel as string entries. A set of already reported keys, shared by the loads, the saves
 * and bridge installation, keeps one bad entry from filling the log. A bridge must be installed
 * before the first save or load.
 */
#include "zub-helpers/Saving/ZUBSave.h"

#include <cassert>
#include <set>

#include "engine/platform/Log.h"
#include "zub-helpers/Saving/AndroidSaveBridge.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"

namespace ZUB::Saving {
namespace {

// Built on first use, so it exists even for a call made during static initialization.
std::set<std::string>& ReportedKeys() {
  static std::set<std::string> keys;
  return keys;
}

void Log(const std::string& message) { Engine::Log::Warning("[ZUBSave] - " + message); }

// The loads' common path: default when the key is absent or its value cannot be read.
template <class T, class Read>
T Load(SaveBridge* bridge, const std::string& key, const T& defaultValue, Read read) {
  // Ready() asserts that a bridge exists; where asserts are compiled out, a missing bridge arrives
  // here as null.
  if (!bridge) return defaultValue;
  try {
    // Without this check the bridge's empty value would pass for a stored one: an absent int with
    // default 5 would load as 0.
    if (!bridge->KeyExists(key)) return defaultValue;
    return read(*bridge);
  } catch (const std::exception& error) {
    ZUBSave::ReportUnreadable(key, error.what());
    return defaultValue;
  }
}

template <class Write>
void Save(SaveBridge* bridge, const std::string& key, Write write) {
  if (!bridge) return;
  try {
    // If this throws, the erase is skipped and the key stays marked as reported.
    write(*bridge);
    // A new value may be readable again; its next failure deserves a new report.
    ReportedKeys().erase(key);
  } catch (const std::exception& error) {
    Log("cannot save \"" + key + "\": " + error.what());
  }
}

}  // namespace

void ZUBSave::InitializeBridge() {
  // InstallBridge sets the flag too, so a bridge installed earlier is not replaced by the
  // platform's own.
  if (_isInitialized) return;
#if defined(__ANDROID__)
  InstallBridge(std::make_unique<AndroidSaveBridge>());
#else
  InstallBridge(std::make_unique<DesktopSaveBridge>());
#endif
}

void ZUBSave::InstallBridge(std::unique_ptr<SaveBridge> bridge) {
  assert(bridge && "ZUBSave::InstallBridge needs a bridge");
  // The previous bridge is destroyed here, so pointers taken from it must not be kept across this
  // call.
  Bridge = std::move(bridge);
  ReportedKeys().clear();
  // Set before Initialize runs: a bridge that fails to start stays installed, and later
  // InitializeBridge calls do not try again.
  _isInitialized = true;
  try {
    Bridge->Initialize();
  } catch (const std::exception& error) {
    // The store then answers every load with its default; the game still runs.
    Log(std::string("the save bridge cannot start: ") + error.what());
  }
}

SaveBridge* ZUBSave::Ready() {
  assert(Bridge && "ZUBSave::InitializeBridge must run before the save store is used");
  return Bridge.get();
}

void ZUBSave::ReportUnreadable(const std::string& key, const std::string& reason) {
  // insert gives false in second when the key is already in the set, which ends repeated reports.
  if (!ReportedKeys().insert(key).second) return;
  Log("cannot read the stored value of \"" + key + "\" (" + reason +
      "); using the default and leaving the stored value as it is");
}

void ZUBSave::SaveString(const std::string& key, const std::string& value) {
  // Save runs the lambda before it returns, so capturing key and value by reference is enough. The
  // other saves rely on this too.
  Save(Ready(), key, [&](SaveBridge& b) { b.SaveString(key, value); });
}

void ZUBSave::SaveBool(const std::string& key, bool value) {
  Save(Ready(), key, [&](SaveBridge& b) { b.SaveBool(key, value); });
}

void ZUBSave::SaveInt(const std::string& key, int32_t value) {
  Save(Ready(), key, [&](SaveBridge& b) { b.SaveInt(key, value); });
}

void ZUBSave::SaveLong(const std::string& key, int64_t value) {
  Save(Ready(), key, [&](SaveBridge& b) { b.SaveLong(key, value); });
}

void ZUBSave::SaveFloat(const std::string& key, float value) {
  Save(Ready(), key, [&](SaveBridge& b) { b.SaveFloat(key, value); });
}

void ZUBSave::SaveDouble(const std::string& key, double value) {
  Save(Ready(), key, [&](SaveBridge& b) { b.SaveDouble(key, value); });
}

void ZUBSave::SaveDecimal(const std::string& key, const Decimal& value) { SaveString(key, DecimalToText(value)); }

std::string ZUBSave::LoadString(const std::string& key, const std::string& defaultValue) {
  return Load(Ready(), key, defaultValue, [&](SaveBridge& b) { return b.LoadString(key); });
}

bool ZUBSave::LoadBool(const std::string& key, bool defaultValue) {
  return Load(Ready(), key, defaultValue, [&](SaveBridge& b) { return b.LoadBool(key); });
}

int32_t ZUBSave::LoadInt(const std::string& key, int32_t defaultValue) {
  return Load(Ready(), key, defaultValue, [&](SaveBridge& b) { return b.LoadInt(key); });
}

int64_t ZUBSave::LoadLong(const std::string& key, int64_t defaultValue) {
  return Load(Ready(), key, defaultValue, [&](SaveBridge& b) { return b.LoadLong(key); });
}

float ZUBSave::LoadFloat(const std::string& key, float defaultValue) {
  return Load(Ready(), key, defaultValue, [&](SaveBridge& b) { return b.LoadFloat(key); });
}

double ZUBSave::LoadDouble(const std::string& key, double defaultValue) {
  return Load(Ready(), key, defaultValue, [&](SaveBridge& b) { return b.LoadDouble(key); });
}

Decimal ZUBSave::LoadDecimal(const std::string& key, const Decimal& defaultValue) {
  return Load(Ready(), key, defaultValue, [&](SaveBridge& b) {
    const std::string text = b.LoadString(key);
    const std::optional<Decimal> value = DecimalFromText(text);
    // Throwing inside the lambda lets Load handle bad text like any other unreadable value: one
    // report, then the default.
    if (!value) throw UnreadableValue("\"" + text + "\" is not a decimal number");
    return *value;
  });
}

// A bridge that throws counts as not having the key, so false does not prove that nothing is
// stored.
bool ZUBSave::KeyExists(const std::string& key) {
  SaveBridge* bridge = Ready();
  if (!bridge) return false;
  try {
    return bridge->KeyExists(key);
  } catch (const std::exception& error) {
    ReportUnreadable(key, error.what());
    return false;
  }
}

std::string ZUBSave::LoadNativeDataAsJSONString(const std::string& key, const std::string& defaultValue) {
  return Load(Ready(), key, defaultValue, [&](SaveBridge& b) { return b.LoadNativeDataAsJSONString(key); });
}

void ZUBSave::SaveJson(const std::string& key, const std::function<nlohmann::ordered_json()>& make) {
  // make() runs inside Save's try block, so a failed conversion is logged and nothing is written.
  // The replace handler swaps invalid UTF-8 for the replacement character, where the default
  // handler would throw.
  Save(Ready(), key, [&](SaveBridge& b) { b.SaveString(key, make().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)); });
}

void ZUBSave::LoadJson(const std::string& key, const std::function<void(const nlohmann::ordered_json&)>& read) {
  // The 0 only gives Load a type to return; the real result leaves through what `read` captures.
  // When the key is absent, `read` is not called and the caller's default stands.
  Load(Ready(), key, 0, [&](SaveBridge& b) {
    read(nlohmann::ordered_json::parse(b.LoadString(key)));
    return 0;
  });
}

}  // namespace ZUB::Saving
