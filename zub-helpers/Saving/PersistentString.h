/*
 * Ties the cached value of PersistentType to a string entry in ZUBSave.
 */
#pragma once
// A std::string stored with ZUBSave::SaveString and read with ZUBSave::LoadString.
#include <cstdint>
#include <string>

#include "zub-helpers/Saving/PersistentType.h"
#include "zub-helpers/Saving/ZUBSave.h"

namespace ZUB::Saving {

class PersistentString final : public PersistentType<std::string> {
 public:
  // Unlike the number and bool versions, this one has no preset default: the caller must pass one,
  // even if it is empty.
  PersistentString(std::string key, std::string defaultValue) : PersistentType(std::move(key), std::move(defaultValue)) {
    LoadCachedValue();
  }
  std::string SavedValue() const override { return ZUBSave::LoadString(SaveKey(), DefaultValue()); }
  void SaveValue(const std::string& newValue) override { ZUBSave::SaveString(SaveKey(), newValue); }
};

}  // namespace ZUB::Saving
