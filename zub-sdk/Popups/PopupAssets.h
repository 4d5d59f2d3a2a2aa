#pragma once
// Designer-made popups and layout settings, read from JSON assets under the assets folder.
//
// A popup file holds the record's fields by name; its name is the file's name without
// ".json". Buttons hold theirs, with Events as {"class": "ZUBLegal", "function":
// "TermsAndPrivacyContinueTapped", "enabled": true} and NewPopup as an inline popup object or
// the name of another popup file (looked up in the same folder, then in popups/). Files that
// name each other share one record per name, so a "Back" button returns to the very popup it
// came from. InputKeyboardType is "text", "number", "decimal" or "email".
//
// Bad data never stops a load: a malformed file gives nullptr; a member of the wrong type,
// an unknown member, an unknown class or function, or a missing follow-up popup is logged
// (naming the file) and left at its default or dropped.
// Depends on: Popup, ZUBFunctionCaller (function numbers), engine AppInfo (assets), Log.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "zub-sdk/Popups/Popup.h"

namespace ZUB::Popups {

class PopupAssets {
 public:
  static constexpr const char* kFolder = "popups";
  static constexpr const char* kLegalFolder = "popups/legal";

  // The popup file `name`.json of `folder` (relative to the assets folder); nullptr (logged)
  // when it is missing or malformed.
  static PopupPtr Load(const std::string& name, const std::string& folder = kFolder);
  // A popup from JSON text; `folder` is where named follow-ups are looked up.
  static PopupPtr FromJsonText(const std::string& text, const std::string& name, const std::string& folder = kFolder);
  // Every member of the legal set from `folder`/<member>.json; missing ones stay null (logged).
  static LegalPopupHolder LoadLegalPopups(const std::string& folder = kLegalFolder);

  // Layout settings from JSON (members by field name; missing ones keep `defaults`).
  static PopupDisplaySettings DisplaySettingsFromJson(const nlohmann::json& j, const std::string& what,
                                                      PopupDisplaySettings defaults = {});
  // "#RRGGBB" or "#RRGGBBAA" (the "#" optional); false for anything else.
  static bool ParseColor(const std::string& text, Engine::Color& color);
};

}  // namespace ZUB::Popups
