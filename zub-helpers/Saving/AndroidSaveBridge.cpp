/*
 * Forwards saves and loads to a native Android object, one named call per value type. Initialize
 * must succeed first; until then every save, load or key check throws SaveBridgeError from Native.
 * Keys and most values are passed on unchanged, and nothing is cached here. Doubles are the
 * exception, as they travel as text through the string calls.
 */
#include "zub-helpers/Saving/AndroidSaveBridge.h"

#include "zub-helpers/Saving/NumberText.h"

namespace ZUB::Saving {

using Engine::AndroidArgs;

void AndroidSaveBridge::Initialize() {
  Engine::AndroidObjectRef native = Engine::AndroidClass::Create(kNativeClassName);
  // The activity has to be in place before "initialize" is called on the object.
  native->SetField("ctx", Engine::AndroidClass::GetStatic(Engine::AndroidClass::kPlayerClassName, "currentActivity"));
  native->Call("initialize");
  // Kept only once initialized, so that no call reaches a half-ready component.
  _nativeSaveObject = std::move(native);
}

// The single gate to the native object, so the check for a missing Initialize lives in one place.
Engine::AndroidObject& AndroidSaveBridge::Native() {
  if (!_nativeSaveObject) throw SaveBridgeError("the Android save bridge is not initialized");
  return *_nativeSaveObject;
}

void AndroidSaveBridge::SaveString(const std::string& referenceKey, const std::string& valueToSave) {
  Native().Call("saveString", AndroidArgs{referenceKey, valueToSave});
}

std::string AndroidSaveBridge::LoadString(const std::string& referenceKey) {
  // The native side decides what an absent key gives; KeyExists tells absence from a stored value.
  return Native().CallString("loadString", AndroidArgs{referenceKey});
}

void AndroidSaveBridge::SaveBool(const std::string& referenceKey, bool valueToSave) {
  Native().Call("saveBool", AndroidArgs{referenceKey, valueToSave});
}

bool AndroidSaveBridge::LoadBool(const std::string& referenceKey) {
  return Native().CallBool("loadBool", AndroidArgs{referenceKey});
}

void AndroidSaveBridge::SaveInt(const std::string& referenceKey, int32_t valueToSave) {
  Native().Call("saveInt", AndroidArgs{referenceKey, valueToSave});
}

int32_t AndroidSaveBridge::LoadInt(const std::string& referenceKey) {
  return Native().CallInt("loadInt", AndroidArgs{referenceKey});
}

void AndroidSaveBridge::SaveLong(const std::string& referenceKey, int64_t valueToSave) {
  Native().Call("saveLong", AndroidArgs{referenceKey, valueToSave});
}

int64_t AndroidSaveBridge::LoadLong(const std::string& referenceKey) {
  return Native().CallLong("loadLong", AndroidArgs{referenceKey});
}

void AndroidSaveBridge::SaveFloat(const std::string& referenceKey, float valueToSave) {
  Native().Call("saveFloat", AndroidArgs{referenceKey, valueToSave});
}

float AndroidSaveBridge::LoadFloat(const std::string& referenceKey) {
  return Native().CallFloat("loadFloat", AndroidArgs{referenceKey});
}

void AndroidSaveBridge::SaveDouble(const std::string& referenceKey, double valueToSave) {
  // Shares the string calls, so LoadString on the same key sees the number's text. Going through
  // saveFloat would cut the value to single precision.
  Native().Call("saveString", AndroidArgs{referenceKey, DoubleToText(valueToSave)});
}

double AndroidSaveBridge::LoadDouble(const std::string& referenceKey) {
  const std::string text = Native().CallString("loadString", AndroidArgs{referenceKey});
  const std::optional<double> value = DoubleFromText(text);
  // Text that does not parse is reported with its content instead of being turned into a default
  // such as 0, so a caller can tell a damaged value from a real zero.
  if (!value) throw UnreadableValue("\"" + text + "\" is not a number");
  return *value;
}

bool AndroidSaveBridge::KeyExists(const std::string& referenceKey) {
  return Native().CallBool("keyExists", AndroidArgs{referenceKey});
}

std::string AndroidSaveBridge::LoadNativeDataAsJSONString(const std::string& referenceKey) {
  // Makes the same native call as LoadString; the text is returned as it is, without checking that
  // it is JSON.
  return Native().CallString("loadString", AndroidArgs{referenceKey});
}

}  // namespace ZUB::Saving
