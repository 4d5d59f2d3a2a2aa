#pragma once
// One stored value under one ZUBSave key with a cached copy: the store is read once, when the
// value is constructed (after ZUBSave::InitializeBridge), and every SetValue writes through at
// once. Value() never touches the store; SavedValue() always does, so a change made to the
// key by other code shows only there. The default is not written while the key is absent.
#include <string>
#include <utility>

namespace ZUB::Saving {

template <class T>
class PersistentType {
 public:
  virtual ~PersistentType() = default;
  PersistentType(const PersistentType&) = delete;
  PersistentType& operator=(const PersistentType&) = delete;

  const std::string& SaveKey() const { return _saveKey; }
  const T& DefaultValue() const { return _defaultValue; }

  // The store's current value (the key's default while it is absent).
  virtual T SavedValue() const = 0;
  // Writes `newValue` under SaveKey now.
  virtual void SaveValue(const T& newValue) = 0;

  const T& Value() const { return value; }
  void SetValue(T newValue) {
    value = std::move(newValue);
    SaveValue(value);
  }

 protected:
  // Subclasses call LoadCachedValue() at the end of their constructor: a base constructor
  // cannot reach the subclass's SavedValue.
  PersistentType(std::string key, T defaultValue)
      : _saveKey(std::move(key)), _defaultValue(defaultValue), value(std::move(defaultValue)) {}
  void LoadCachedValue() { value = SavedValue(); }

 private:
  const std::string _saveKey;
  const T _defaultValue;

 protected:
  T value;
};

}  // namespace ZUB::Saving
