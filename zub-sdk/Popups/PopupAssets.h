#pragma once
// Designer-made popups and layout settings, read from JSON assets under the assets folder.
//
// A popup file holds the record's fields by name; its name is the file's name without
// ".json". Buttons hold theirs, with Events as {"class": "ZUBLegal", "function":
// "TermsAndPrivacyContinueTapped", "enabled": true}, NewPopup as an inline popup object or
// the name of another popup file (looked up in the same folder, then in popups/), and "Link":
// "TermsOfService" or "PrivacyPolicy" for a button that opens one of the library's addresses
// (so the addresses have one home, the layer's designer file). InputKeyboardType is "text",
// "number", "decimal" or "email".
//
// Files that name each other share one record per file for the library's lifetime, so a
// "Back" button returns to the very popup it came from. Such links may form cycles; the
// library breaks them when it goes, so its records' NewPopup links to named files are empty
// afterwards.
//
// Bad data never stops a load: a malformed file gives nullptr; a member of the wrong type,
// an unknown member, an unknown class, function or link, or a missing follow-up popup is
// logged (naming the file) and left at its default or dropped.
// Depends on: Popup, ZUBFunctionCaller (function numbers), engine AppInfo (assets), Log.
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "zub-sdk/Popups/Popup.h"

namespace ZUB::Popups {

class PopupAssets {
 public:
  static constexpr const char* kFolder = "popups";
  static constexpr const char* kLegalFolder = "popups/legal";

  // Layout settings from JSON (members by field name; missing ones keep `defaults`).
  static PopupDisplaySettings DisplaySettingsFromJson(const nlohmann::json& j, const std::string& what,
                                                      PopupDisplaySettings defaults = {});
  // "#RRGGBB" or "#RRGGBBAA" (the "#" optional); false for anything else.
  static bool ParseColor(const std::string& text, Engine::Color& color);
};

class PopupLibrary {
 public:
  // Link name ("TermsOfService", "PrivacyPolicy") -> address, for buttons that name a link.
  std::map<std::string, std::string> links;

  PopupLibrary() = default;
  PopupLibrary(const PopupLibrary&) = delete;
  PopupLibrary& operator=(const PopupLibrary&) = delete;
  ~PopupLibrary();

  // The popup file `name`.json of `folder` (relative to the assets folder); nullptr (logged)
  // when it is missing or malformed. A file loaded before gives the same record.
  PopupPtr Load(const std::string& name, const std::string& folder = PopupAssets::kFolder);
  // Every member of the legal set from `folder`/<member>.json; missing ones stay null (logged).
  LegalPopupHolder LoadLegalPopups(const std::string& folder = PopupAssets::kLegalFolder);

 private:
  std::map<std::string, PopupPtr> _records;  // by asset path
};

}  // namespace ZUB::Popups
