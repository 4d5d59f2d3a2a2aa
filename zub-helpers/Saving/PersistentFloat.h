/*
 * Ties the cached value of PersistentType to a float entry in ZUBSave.
 */
#pragma once
// A float stored with ZUBSave::SaveFloat and read with ZUBSave::LoadFloat.
#include <cstdint>
#include <string>

#include "zub-helpers/Saving/PersistentType.h"
#include "zub-helpers/Saving/ZUBSave.h"

namespace ZUB::Saving {

class PersistentFloat final : public PersistentType<float> {
 public:
  PersistentFloat(std::string key, float defaultValue = 0.0f) : PersistentType(std::move(key), std::move(defaultValue)) {
    LoadCachedValue();
  }
  float SavedValue() const override { return ZUBSave::LoadFloat(SaveKey(), DefaultValue()); }
  // A failed write is only logged, and SetValue has already changed the cache, so Value() can then
  // differ from SavedValue().
  void SaveValue(const float& newValue) override { ZUBSave::SaveFloat(SaveKey(), newValue); }
};

}  // namespace ZUB::Saving
