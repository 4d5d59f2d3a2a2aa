#pragma once
// The save store on Android: every call goes to the native component ZUBNativeSavingAndroid,
// which works on the app's default shared preferences (where the consent platform also writes
// the IAB TCF keys). Doubles cross as text in the "0.##########" form through "saveString" /
// "loadString". Failures of the native side arrive as Engine::AndroidException.
#include "engine/platform/AndroidClass.h"
#include "zub-helpers/Saving/SaveBridge.h"

namespace ZUB::Saving {

class AndroidSaveBridge final : public SaveBridge {
 public:
  static constexpr const char* kNativeClassName = "ZUBNativeSavingAndroid";

  // Creates the native component, hands it the current activity (field "ctx") and calls
  // "initialize". Every other call before it throws SaveBridgeError.
  void Initialize() override;
  void SaveString(const std::string& referenceKey, const std::string& valueToSave) override;
  std::string LoadString(const std::string& referenceKey) override;
  void SaveBool(const std::string& referenceKey, bool valueToSave) override;
  bool LoadBool(const std::string& referenceKey) override;
  void SaveInt(const std::string& referenceKey, int32_t valueToSave) override;
  int32_t LoadInt(const std::string& referenceKey) override;
  void SaveLong(const std::string& referenceKey, int64_t valueToSave) override;
  int64_t LoadLong(const std::string& referenceKey) override;
  void SaveFloat(const std::string& referenceKey, float valueToSave) override;
  float LoadFloat(const std::string& referenceKey) override;
  void SaveDouble(const std::string& referenceKey, double valueToSave) override;
  double LoadDouble(const std::string& referenceKey) override;
  bool KeyExists(const std::string& referenceKey) override;
  std::string LoadNativeDataAsJSONString(const std::string& referenceKey) override;

 private:
  Engine::AndroidObject& Native();
  Engine::AndroidObjectRef _nativeSaveObject;
};

}  // namespace ZUB::Saving
