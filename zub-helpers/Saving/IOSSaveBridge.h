#pragma once
// Stands for the iOS user defaults store. This build has no iOS side: saves do nothing and
// every load (and KeyExists) throws SaveBridgeError "Cannot load with NSUserDefaults if
// platform is not iOS!".
#include "zub-helpers/Saving/SaveBridge.h"

namespace ZUB::Saving {

class IOSSaveBridge final : public SaveBridge {
 public:
  static constexpr const char* kNotIOSMessage = "Cannot load with NSUserDefaults if platform is not iOS!";

  void Initialize() override {}
  void SaveString(const std::string&, const std::string&) override {}
  std::string LoadString(const std::string&) override { throw SaveBridgeError(kNotIOSMessage); }
  void SaveBool(const std::string&, bool) override {}
  bool LoadBool(const std::string&) override { throw SaveBridgeError(kNotIOSMessage); }
  void SaveInt(const std::string&, int32_t) override {}
  int32_t LoadInt(const std::string&) override { throw SaveBridgeError(kNotIOSMessage); }
  void SaveLong(const std::string&, int64_t) override {}
  int64_t LoadLong(const std::string&) override { throw SaveBridgeError(kNotIOSMessage); }
  void SaveFloat(const std::string&, float) override {}
  float LoadFloat(const std::string&) override { throw SaveBridgeError(kNotIOSMessage); }
  void SaveDouble(const std::string&, double) override {}
  double LoadDouble(const std::string&) override { throw SaveBridgeError(kNotIOSMessage); }
  bool KeyExists(const std::string&) override { throw SaveBridgeError(kNotIOSMessage); }
  std::string LoadNativeDataAsJSONString(const std::string&) override { throw SaveBridgeError(kNotIOSMessage); }
};

}  // namespace ZUB::Saving
