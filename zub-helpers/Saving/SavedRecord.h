#pragma once
// The saved-record merge by which every SDK service keeps its record under
// "SavedAppData-" + the service's class name.
//
// MergeSavedRecord(key, record): when the key exists, every field of `record` whose name is a
// member of the stored JSON object takes the stored value; the other fields keep their current
// (default) values, and stored members the record no longer has are ignored. A stored member
// of the wrong type is skipped (its field keeps its value) and reported once; stored text that
// is not a JSON object changes nothing and is reported once. Works with any record that has
// to_json/from_json for nlohmann::ordered_json (see JsonRecord.h). Returns true when a stored
// record was found and read.
#include <nlohmann/json.hpp>
#include <string>

#include "zub-helpers/Saving/ZUBSave.h"

namespace ZUB::Saving {

inline std::string SavedRecordKey(const std::string& className) { return "SavedAppData-" + className; }

template <class Record>
void SaveRecord(const std::string& key, const Record& record) {
  ZUBSave::SaveJsonObject(key, record);
}

template <class Record>
bool MergeSavedRecord(const std::string& key, Record& record) {
  if (!ZUBSave::KeyExists(key)) return false;
  nlohmann::ordered_json stored;
  try {
    stored = nlohmann::ordered_json::parse(ZUBSave::LoadString(key));
  } catch (const std::exception& error) {
    ZUBSave::ReportUnreadable(key, error.what());
    return false;
  }
  if (!stored.is_object()) {
    ZUBSave::ReportUnreadable(key, std::string("a saved record must be a JSON object, not ") + stored.type_name());
    return false;
  }
  nlohmann::ordered_json merged = record;
  for (auto& [name, current] : merged.items()) {
    const auto found = stored.find(name);
    if (found == stored.end()) continue;
    // Each member is tried alone, so one of the wrong type cannot spoil the others.
    nlohmann::ordered_json trial = merged;
    trial[name] = *found;
    try {
      (void)trial.template get<Record>();
      current = *found;
    } catch (const std::exception& error) {
      ZUBSave::ReportUnreadable(key + "." + name, error.what());
    }
  }
  record = merged.template get<Record>();
  return true;
}

}  // namespace ZUB::Saving
