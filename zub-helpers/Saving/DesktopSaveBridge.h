#pragma once
// The save store on a desktop: entries of the engine's key-value preferences.
// string, JSON: string entry; bool: int entry 1 or 0, true only when exactly 1; int: int entry;
// long: string entry of its decimal digits; float: float entry; double: string entry in the
// "0.##########" form. A key holding an entry of another type throws UnreadableValue.
#include "zub-helpers/Saving/SaveBridge.h"

namespace ZUB::Saving {

class DesktopSaveBridge final : public SaveBridge {
 public:
  void Initialize() override {}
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
};

}  // namespace ZUB::Saving
