/*
 * Ties the cached value of PersistentType to a bool entry in ZUBSave.
 */
#pragma once
// A bool stored with ZUBSave::SaveBool and read with ZUBSave::LoadBool.
#include <cstdint>
#include <string>

#include "zub-helpers/Saving/PersistentType.h"
#include "zub-helpers/Saving/ZUBSave.h"

namespace ZUB::Saving {

class PersistentBool final : public PersistentType<bool> {
 public:
  PersistentBool(std::string key, bool defaultValue = false) : PersistentType(std::move(key), std::move(defaultValue)) {
    // Runs after the base is built, when this class's SavedValue can be called; it replaces the
    // default the base put in the cache.
    LoadCachedValue();
  }
  bool SavedValue() const override { return ZUBSave::LoadBool(SaveKey(), DefaultValue()); }
  void SaveValue(const bool& newValue) override { ZUBSave::SaveBool(SaveKey(), newValue); }
};

}  // namespace ZUB::Saving
