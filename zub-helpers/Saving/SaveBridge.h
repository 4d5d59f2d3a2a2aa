#pragma once
// The platform side of the save store: one implementation per platform (Android's native
// component, the desktop's engine preferences, iOS user defaults).
//
// Keys are the callers' keys unchanged. Loads of a missing key return the store's empty value
// (ZUBSave never asks for one). A load whose stored text or type cannot give a value throws
// UnreadableValue; a bridge that cannot work at all throws SaveBridgeError. ZUBSave turns both
// into the caller's default.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ZUB::Saving {

class SaveBridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The stored value exists but is not a value of the asked type (text that does not parse,
// another type's entry).
class UnreadableValue : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SaveBridge {
 public:
  virtual ~SaveBridge() = default;
  virtual void Initialize() = 0;
  virtual void SaveString(const std::string& referenceKey, const std::string& valueToSave) = 0;
  virtual std::string LoadString(const std::string& referenceKey) = 0;
  virtual void SaveBool(const std::string& referenceKey, bool valueToSave) = 0;
  virtual bool LoadBool(const std::string& referenceKey) = 0;
  virtual void SaveInt(const std::string& referenceKey, int32_t valueToSave) = 0;
  virtual int32_t LoadInt(const std::string& referenceKey) = 0;
  virtual void SaveLong(const std::string& referenceKey, int64_t valueToSave) = 0;
  virtual int64_t LoadLong(const std::string& referenceKey) = 0;
  virtual void SaveFloat(const std::string& referenceKey, float valueToSave) = 0;
  virtual float LoadFloat(const std::string& referenceKey) = 0;
  virtual void SaveDouble(const std::string& referenceKey, double valueToSave) = 0;
  virtual double LoadDouble(const std::string& referenceKey) = 0;
  virtual bool KeyExists(const std::string& referenceKey) = 0;
  virtual std::string LoadNativeDataAsJSONString(const std::string& referenceKey) = 0;
};

}  // namespace ZUB::Saving
