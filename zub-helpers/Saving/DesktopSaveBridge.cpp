/*
 * Maps the save types onto three kinds of preference entry (string, int and float), with long and
 * double turned into text by the NumberText functions. The typed loads go through Holds first, so
 * an absent key gives an empty value while an entry of another type throws UnreadableValue. Saves
 * and KeyExists skip that check.
 */
#include "zub-helpers/Saving/DesktopSaveBridge.h"

#include "engine/platform/Preferences.h"
#include "zub-helpers/Saving/NumberText.h"

namespace ZUB::Saving {
namespace {

using Engine::Preferences;

// True when the key holds an entry of `type`, false when absent; throws for another type.
bool Holds(const std::string& key, Preferences::Type type) {
  const std::optional<Preferences::Type> stored = Preferences::TypeOf(key);
  // Absence has to be settled first, because the next step dereferences the optional.
  if (!stored) return false;
  if (*stored != type)
    throw UnreadableValue(std::string("holds a ") + Preferences::TypeName(*stored) + " entry, not a " +
                          Preferences::TypeName(type) + " one");
  return true;
}

// Shared by the string and JSON loads. Longs and doubles are string entries too, so a long saved
// as 42 reads here as "42".
std::string Text(const std::string& key) {
  return Holds(key, Preferences::Type::String) ? Preferences::GetString(key) : std::string();
}

}  // namespace

void DesktopSaveBridge::SaveString(const std::string& referenceKey, const std::string& valueToSave) {
  Preferences::SetString(referenceKey, valueToSave);
}

std::string DesktopSaveBridge::LoadString(const std::string& referenceKey) { return Text(referenceKey); }

void DesktopSaveBridge::SaveBool(const std::string& referenceKey, bool valueToSave) {
  // Bools and ints share the int entry type, so LoadInt on a saved true gives 1 instead of
  // throwing.
  Preferences::SetInt(referenceKey, valueToSave ? 1 : 0);
}

bool DesktopSaveBridge::LoadBool(const std::string& referenceKey) {
  // GetInt is reached only when the key holds an int entry. An entry of 2 gives false, not an
  // error.
  return Holds(referenceKey, Preferences::Type::Int) && Preferences::GetInt(referenceKey) == 1;
}

void DesktopSaveBridge::SaveInt(const std::string& referenceKey, int32_t valueToSave) {
  Preferences::SetInt(referenceKey, valueToSave);
}

int32_t DesktopSaveBridge::LoadInt(const std::string& referenceKey) {
  return Holds(referenceKey, Preferences::Type::Int) ? Preferences::GetInt(referenceKey) : 0;
}

void DesktopSaveBridge::SaveLong(const std::string& referenceKey, int64_t valueToSave) {
  // Text keeps the full 64-bit range: 3000000000, too large for int32_t, is stored as
  // "3000000000".
  Preferences::SetString(referenceKey, LongToText(valueToSave));
}

int64_t DesktopSaveBridge::LoadLong(const std::string& referenceKey) {
  // An absent key leaves here with 0; an entry that exists but is empty text goes on to the parser
  // and throws.
  if (!Holds(referenceKey, Preferences::Type::String)) return 0;
  const std::string text = Preferences::GetString(referenceKey);
  const std::optional<int64_t> value = LongFromText(text);
  if (!value) throw UnreadableValue("\"" + text + "\" is not a 64-bit integer");
  return *value;
}

void DesktopSaveBridge::SaveFloat(const std::string& referenceKey, float valueToSave) {
  Preferences::SetFloat(referenceKey, valueToSave);
}

float DesktopSaveBridge::LoadFloat(const std::string& referenceKey) {
  return Holds(referenceKey, Preferences::Type::Float) ? Preferences::GetFloat(referenceKey) : 0.0f;
}

void DesktopSaveBridge::SaveDouble(const std::string& referenceKey, double valueToSave) {
  // Digits past the tenth decimal place are lost: 1e-11 is stored as "0".
  Preferences::SetString(referenceKey, DoubleToText(valueToSave));
}

double DesktopSaveBridge::LoadDouble(const std::string& referenceKey) {
  if (!Holds(referenceKey, Preferences::Type::String)) return 0.0;
  const std::string text = Preferences::GetString(referenceKey);
  const std::optional<double> value = DoubleFromText(text);
  if (!value) throw UnreadableValue("\"" + text + "\" is not a number");
  return *value;
}

// Presence is reported whatever the entry's type, so a typed load of an existing key can still
// throw.
bool DesktopSaveBridge::KeyExists(const std::string& referenceKey) { return Preferences::HasKey(referenceKey); }

std::string DesktopSaveBridge::LoadNativeDataAsJSONString(const std::string& referenceKey) {
  return Text(referenceKey);
}

}  // namespace ZUB::Saving
