/*
 * Ties the cached value of PersistentType to a 32-bit integer entry in ZUBSave.
 */
#pragma once
// An int32_t stored with ZUBSave::SaveInt and read with ZUBSave::LoadInt.
#include <cstdint>
#include <string>

#include "zub-helpers/Saving/PersistentType.h"
#include "zub-helpers/Saving/ZUBSave.h"

namespace ZUB::Saving {

class PersistentInt final : public PersistentType<int32_t> {
 public:
  PersistentInt(std::string key, int32_t defaultValue = 0) : PersistentType(std::move(key), std::move(defaultValue)) {
    LoadCachedValue();
  }
  // An absent key and an unreadable entry both come back as DefaultValue(), so the result does not
  // tell them apart.
  int32_t SavedValue() const override { return ZUBSave::LoadInt(SaveKey(), DefaultValue()); }
  void SaveValue(const int32_t& newValue) override { ZUBSave::SaveInt(SaveKey(), newValue); }
};

}  // namespace ZUB::Saving
