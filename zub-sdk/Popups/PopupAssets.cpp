/*
 * Turns JSON assets into popup records and layout settings, tolerating mistakes: a bad member is
 * logged and skipped, and only a text that is not a JSON object fails as a whole. PopupLibrary
 * hands each load to a short-lived Reader, which finds the file, registers an empty record under
 * its path and then fills in its members, buttons, events and follow-up popups. The records live
 * in the library's map, so later loads and other popups' buttons get the same shared pointer.
 * Because such links can form cycles, the library cuts them in its destructor.
 */
#include "zub-sdk/Popups/PopupAssets.h"

#include <filesystem>
#include <map>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"

namespace ZUB::Popups {

using nlohmann::json;

namespace {

// The popup read from a file is depth 0 and inline ones may go down to depth 16. UnlinkNamed uses
// the same limit, so it reaches each inline popup that Fill can make; the two must change
// together.
constexpr int kMaxNesting = 16;  // inline follow-ups deeper than this are refused

void Problem(const std::string& what, const std::string& message) {
  Engine::Log::Warning("[PopupAssets] - " + what + ": " + message);
}

// The name becomes part of a file path, so only letters, digits, "_" and "-" are accepted, 1 to 64
// of them. "../x" fails on its first dot and cannot lead out of the folder. The cast matters
// because isalnum is undefined for negative char values.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

// Typed member readers: a wrong type is logged and leaves the value alone.
void Read(const json& j, const char* key, bool& out, const std::string& what) {
  if (!j.contains(key)) return;
  if (j[key].is_boolean()) out = j[key].get<bool>();
  else Problem(what, std::string(key) + " is not true or false");
}
void Read(const json& j, const char* key, std::string& out, const std::string& what) {
  if (!j.contains(key)) return;
  if (j[key].is_string()) out = j[key].get<std::string>();
  else Problem(what, std::string(key) + " is not a text");
}
void Read(const json& j, const char* key, float& out, const std::string& what) {
  if (!j.contains(key)) return;
  if (j[key].is_number() && std::isfinite(j[key].get<double>())) out = j[key].get<float>();
  else Problem(what, std::string(key) + " is not a number");
}
// Both outputs may already be written when the finite test fails, so callers use them only after a
// true result.
bool Pair(const json& v, double& a, double& b) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  a = v[0].get<double>();
  b = v[1].get<double>();
  return std::isfinite(a) && std::isfinite(b);
}
void Read(const json& j, const char* key, Engine::Vector2& out, const std::string& what) {
  if (!j.contains(key)) return;
  double a, b;
  if (Pair(j[key], a, b)) out = {float(a), float(b)};
  else Problem(what, std::string(key) + " is not a pair of numbers");
}
void Read(const json& j, const char* key, Engine::Vector2Int& out, const std::string& what) {
  if (!j.contains(key)) return;
  double a, b;
  // The limit keeps the values within what an int can hold, since converting a larger double is
  // undefined. Fractions are cut off: 760.9 becomes 760.
  if (Pair(j[key], a, b) && std::fabs(a) < 1e6 && std::fabs(b) < 1e6) out = {int(a), int(b)};
  else Problem(what, std::string(key) + " is not a pair of sizes");
}
void Read(const json& j, const char* key, Engine::Color& out, const std::string& what) {
  if (!j.contains(key)) return;
  // ParseColor writes to out only after the whole text has passed, so a bad colour keeps the
  // earlier one.
  if (!j[key].is_string() || !PopupAssets::ParseColor(j[key].get<std::string>(), out))
    Problem(what, std::string(key) + " is not a colour such as \"#FFFFFF\"");
}

// A misspelled member would otherwise just leave its default in place unnoticed. This only
// reports; the rest of the object is still read.
void WarnUnknown(const json& j, std::initializer_list<const char*> known, const std::string& what) {
  for (const auto& [key, value] : j.items()) {
    bool found = false;
    for (const char* k : known) found = found || key == k;
    if (!found) Problem(what, "unknown member " + key);
  }
}

// Names are case-sensitive: "Email" gives nullopt, and the popup keeps the keyboard it had.
std::optional<KeyboardType> KeyboardNamed(const std::string& name) {
  if (name == "text") return KeyboardType::Standard;
  if (name == "number") return KeyboardType::IntegerNumber;
  if (name == "decimal") return KeyboardType::DecimalNumber;
  if (name == "email") return KeyboardType::EmailAddress;
  return std::nullopt;
}

// Only classes listed here can be reached from a popup file. A new one also needs a case in
// EventFrom's switch, which stores the function number in that class's own field.
std::optional<Helpers::ZUBFunctionEnums> ClassNamed(const std::string& name) {
  using E = Helpers::ZUBFunctionEnums;
  if (name == "ZUBLegal") return E::ZUBLegal;
  if (name == "ZUBRateAndReview") return E::ZUBRateAndReview;
  if (name == "ZUBUniquesBridge") return E::ZUBUniquesBridge;
  if (name == "ZUBUtilities") return E::ZUBUtilities;
  return std::nullopt;
}

// Names are resolved while loading, so a misspelled function shows up in the log at once and its
// event never reaches the button. The button's other events are kept.
std::optional<Helpers::ZUBFunctionCall> EventFrom(const json& j, const std::string& what) {
  if (!j.is_object() || !j.contains("class") || !j["class"].is_string() || !j.contains("function") ||
      !j["function"].is_string()) {
    Problem(what, "an event needs a \"class\" and a \"function\" name: dropped");
    return std::nullopt;
  }
  WarnUnknown(j, {"class", "function", "enabled"}, what);
  const std::string className = j["class"].get<std::string>(), function = j["function"].get<std::string>();
  const auto type = ClassNamed(className);
  // An unknown class gets -1 as well, so one test below covers both a wrong class and a wrong
  // function. It also guards the use of *type further down.
  const int number = type ? Helpers::ZUBFunctionCaller::NumberOf(*type, function) : -1;
  if (number < 0) {
    Problem(what, "no function " + className + "." + function + ": event dropped");
    return std::nullopt;
  }
  Helpers::ZUBFunctionCall call;
  call.scriptType = *type;
  switch (*type) {
    case Helpers::ZUBFunctionEnums::ZUBLegal: call.ZUBLegal = Helpers::ZUBLegalZUBFunctions(number); break;
    case Helpers::ZUBFunctionEnums::ZUBRateAndReview:
      call.ZUBRateAndReview = Helpers::ZUBRateAndReviewZUBFunctions(number);
      break;
    case Helpers::ZUBFunctionEnums::ZUBUniquesBridge:
      call.ZUBUniquesBridge = Helpers::ZUBUniquesBridgeZUBFunctions(number);
      break;
    case Helpers::ZUBFunctionEnums::ZUBUtilities: call.ZUBUtilities = Helpers::ZUBUtilitiesZUBFunctions(number); break;
  }
  // Without "enabled" the call keeps the default that ZUBFunctionCall gives it.
  Read(j, "enabled", call.isEnabled, what);
  return call;
}

// One load into a library: named popups are read once and shared, so files may name each
// other (even in a cycle: a record is registered before its members are read).
class Reader {
 public:
  // The folder is copied, but records and links are held by reference, so a Reader must not
  // outlive the library that lends them.
  Reader(std::string folder, std::map<std::string, PopupPtr>& records, const std::map<std::string, std::string>& links)
      : _folder(std::move(folder)), _records(records), _links(links) {}

  // Returns the shared record for a name, or nullptr after a failure. Records are keyed by path
  // and not by name, so the same name in two folders gives two popups.
  PopupPtr Named(const std::string& name, const std::string& what) {
    if (!ValidName(name)) {
      Problem(what, "\"" + name + "\" is not a popup name");
      return nullptr;
    }
    const std::optional<std::string> path = PathOf(name);
    if (!path) {
      Problem(what, "no popup file " + name + ".json");
      return nullptr;
    }
    // The stored pointer may be null: a file that did not parse is remembered as such and not read
    // again.
    if (auto found = _records.find(*path); found != _records.end()) return found->second;
    const std::optional<std::string> text = Engine::AppInfo::ReadTextAsset(*path);
    // Unlike a parse failure, this leaves no entry behind, so a later request tries the file
    // again.
    if (!text) return nullptr;
    auto popup = std::make_shared<Popup>();
    popup->name = name;
    // If A leads to B and B back to A, B's button finds this entry and takes A's pointer while A
    // is still being filled. Without it the two files would load each other without end.
    _records[*path] = popup;
    if (!FromText(*text, *popup, *path)) {
      // FromText fails only before it starts filling, so no button can already point to the record
      // dropped here.
      _records[*path] = nullptr;
      return nullptr;
    }
    return popup;
  }

  bool FromText(const std::string& text, Popup& popup, const std::string& what) {
    // The false turns off parse exceptions: malformed text comes back as a discarded value, tested
    // next.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      Problem(what, "not a JSON object: the popup is not loaded");
      return false;
    }
    Fill(popup, j, what, 0);
    return true;
  }

 private:
  // The given folder wins over the common kFolder, so a folder can replace single popups and share
  // the rest. The result is the asset path, not the resolved file, because it serves as the
  // record's key and is what ReadTextAsset is given.
  std::optional<std::string> PathOf(const std::string& name) const {
    for (const std::string& folder : {_folder, std::string(PopupAssets::kFolder)}) {
      const std::string path = folder + "/" + name + ".json";
      const auto file = Engine::AppInfo::ResolveAsset(path);
      std::error_code error;
      // The error_code form makes a file system error count as "not there" where the plain form
      // would throw.
      if (file && std::filesystem::is_regular_file(*file, error)) return path;
    }
    return std::nullopt;
  }

  // Members absent from the JSON keep the defaults of Popup. The depth is only passed on to the
  // buttons, for their inline follow-ups.
  void Fill(Popup& p, const json& j, const std::string& what, int depth) {
    WarnUnknown(j, {"DebugPopup", "Title", "Description", "DescriptionCopyable", "HasVariableReplacement",
                    "IncludeInputField", "LargeInputField", "InputFieldPrompt", "InputKeyboardType", "Buttons",
                    "Include2ButtonsPerRow"},
                what);
    Read(j, "DebugPopup", p.DebugPopup, what);
    Read(j, "Title", p.Title, what);
    Read(j, "Description", p.Description, what);
    Read(j, "DescriptionCopyable", p.DescriptionCopyable, what);
    Read(j, "HasVariableReplacement", p.HasVariableReplacement, what);
    Read(j, "IncludeInputField", p.IncludeInputField, what);
    Read(j, "LargeInputField", p.LargeInputField, what);
    Read(j, "InputFieldPrompt", p.InputFieldPrompt, what);
    std::string keyboard;
    Read(j, "InputKeyboardType", keyboard, what);
    if (!keyboard.empty()) {
      if (auto type = KeyboardNamed(keyboard)) p.InputKeyboardType = *type;
      else Problem(what, "unknown keyboard \"" + keyboard + "\" (text, number, decimal or email)");
    }
    Read(j, "Include2ButtonsPerRow", p.Include2ButtonsPerRow, what);
    if (j.contains("Buttons")) {
      if (!j["Buttons"].is_array()) Problem(what, "Buttons is not a list");
      else
        for (const json& b : j["Buttons"]) {
          // The number in the log counts buttons kept so far, from 0: in a list whose first entry
          // is dropped, the second is "button 0".
          if (b.is_object()) p.Buttons.push_back(ButtonFrom(b, what + " button " + std::to_string(p.Buttons.size()), depth));
          else Problem(what, "a button is not an object: dropped");
        }
    }
  }

  PopupButtonData ButtonFrom(const json& j, const std::string& what, int depth) {
    WarnUnknown(j, {"ButtonText", "PersistsPopup", "Events", "GoToUrl", "IOSUrl", "AndroidUrl", "Link", "GoToNewPopup",
                  "NewPopup"},
                what);
    PopupButtonData b;
    Read(j, "ButtonText", b.ButtonText, what);
    Read(j, "PersistsPopup", b.PersistsPopup, what);
    if (j.contains("Events")) {
      if (!j["Events"].is_array()) Problem(what, "Events is not a list");
      else
        for (const json& e : j["Events"])
          if (auto call = EventFrom(e, what)) b.Events.push_back(*call);
    }
    Read(j, "GoToUrl", b.GoToUrl, what);
    Read(j, "IOSUrl", b.IOSUrl, what);
    Read(j, "AndroidUrl", b.AndroidUrl, what);
    // A link is a key into the library's address table. It is read after the two URLs because a
    // known link overrides both; an unknown one, or one with an empty address, leaves them as
    // written. GoToUrl is not touched, so the file must still set it.
    std::string link;
    Read(j, "Link", link, what);
    if (!link.empty()) {
      if (auto address = _links.find(link); address != _links.end() && !address->second.empty())
        b.IOSUrl = b.AndroidUrl = address->second;
      else
        Problem(what, "no address for the link \"" + link + "\"");
    }
    Read(j, "GoToNewPopup", b.GoToNewPopup, what);
    if (j.contains("NewPopup")) b.NewPopup = FollowUp(j["NewPopup"], what, depth);
    // The button is kept with its flag set and a null NewPopup, so code that acts on GoToNewPopup
    // has to check the pointer too.
    if (b.GoToNewPopup && !b.NewPopup) Problem(what, "leads to no popup");
    return b;
  }

  // A string leads to a shared named record, an object to a new popup that belongs to this button
  // alone.
  PopupPtr FollowUp(const json& j, const std::string& what, int depth) {
    if (j.is_string()) return Named(j.get<std::string>(), what);
    if (!j.is_object()) {
      Problem(what, "NewPopup is neither a popup nor a popup's name");
      return nullptr;
    }
    // Names were handled above and start again at depth 0 in their own file, so this limits only
    // objects written inside one another.
    if (depth >= kMaxNesting) {
      Problem(what, "popups nested too deep: NewPopup dropped");
      return nullptr;
    }
    auto popup = std::make_shared<Popup>();
    popup->name = what + " follow-up";
    Fill(*popup, j, what + " NewPopup", depth + 1);
    return popup;
  }

  std::string _folder;
  std::map<std::string, PopupPtr>& _records;
  const std::map<std::string, std::string>& _links;
};

// Empties every NewPopup link below `popup` that leads to a named record (inline follow-ups
// belong to their button alone, so only links through named records can close a cycle).
void UnlinkNamed(Popup& popup, const std::map<std::string, PopupPtr>& records, int depth) {
  for (PopupButtonData& button : popup.Buttons) {
    if (!button.NewPopup) continue;
    bool named = false;
    // Compares pointers, not names. Null entries from failed files cannot match, as null links
    // were skipped above.
    for (const auto& [path, record] : records) named = named || record == button.NewPopup;
    if (named) button.NewPopup = nullptr;
    else if (depth < kMaxNesting) UnlinkNamed(*button.NewPopup, records, depth + 1);
  }
}

}  // namespace

// Two popups that lead to each other would keep their reference counts above zero for good. The
// map still holds each record during this loop, so clearing a link destroys no record being
// walked. A popup that someone still holds afterwards has lost its named follow-ups.
PopupLibrary::~PopupLibrary() {
  for (const auto& [path, record] : _records)
    if (record) UnlinkNamed(*record, _records, 0);
}

// A repeated load of the same path returns the same pointer, with changes made to the record
// since. Addresses are copied from links at the first read, so later changes there do not reach
// popups already loaded.
PopupPtr PopupLibrary::Load(const std::string& name, const std::string& folder) {
  return Reader(folder, _records, links).Named(name, folder + "/" + name + ".json");
}

// Each popup is loaded on its own: one that fails leaves its member null and the others still
// load. A new member of LegalPopupHolder needs a row in the table, or it stays null.
LegalPopupHolder PopupLibrary::LoadLegalPopups(const std::string& folder) {
  using H = LegalPopupHolder;
  static const std::pair<const char*, PopupPtr H::*> kMembers[] = {
      {"TermsAndPrivacy", &H::TermsAndPrivacy},
      {"LegalPopupData", &H::LegalPopupData},
      {"LegalPopupNoData", &H::LegalPopupNoData},
      {"LegalZipCodeCheck", &H::LegalZipCodeCheck},
      {"LegalDataOptions", &H::LegalDataOptions},
      {"LegalDataOptionsNone", &H::LegalDataOptionsNone},
      {"RequestMyDataWarning", &H::RequestMyDataWarning},
      {"RequestMyDataRequest", &H::RequestMyDataRequest},
      {"RequestMyDataRequested", &H::RequestMyDataRequested},
      {"RequestMyDataReady", &H::RequestMyDataReady},
      {"RequestMyDataSending", &H::RequestMyDataSending},
      {"DeleteMyDataWarning", &H::DeleteMyDataWarning},
      {"DeleteMyDataDelete", &H::DeleteMyDataDelete},
      {"DeleteMyDataConfirm", &H::DeleteMyDataConfirm},
      {"DataOptionsConsentStatus", &H::DataOptionsConsentStatus},
      {"DataOptionsDoNotSellStatus", &H::DataOptionsDoNotSellStatus},
      {"DataOptionsDoNotSellChanged", &H::DataOptionsDoNotSellChanged},
  };
  H holder;
  Reader reader(folder, _records, links);
  for (const auto& [name, member] : kMembers) holder.*member = reader.Named(name, folder + "/" + name + ".json");
  return holder;
}

// Takes six hex digits, or eight with alpha last; the "#" may be left out. "#FF8000" gives red 1,
// green 128/255 (about 0.5), blue 0 and alpha 1. On false the colour is unchanged.
bool PopupAssets::ParseColor(const std::string& text, Engine::Color& color) {
  const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (hex.size() != 6 && hex.size() != 8) return false;
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  // stoi cannot throw here, since the digits and the length were checked above.
  const auto byte = [&](std::size_t at) { return float(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.0f; };
  color = Engine::Color(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.0f);
  return true;
}

// s holds the starting values and is also the result: a member that is absent or of the wrong type
// keeps what the caller passed in.
PopupDisplaySettings PopupAssets::DisplaySettingsFromJson(const json& j, const std::string& what,
                                                          PopupDisplaySettings s) {
  if (!j.is_object()) {
    Problem(what, "not a JSON object: the default layout is used");
    return s;
  }
  // A new setting needs its name here and a Read below. Without the name it is reported as
  // unknown; without the Read its value is ignored.
  WarnUnknown(j, {"PopupMaxSize", "XPadding", "YPadding", "InfoYPadding", "BackgroundSprite", "ButtonSprite",
                  "DefaultFont", "DefaultFontColor", "DefaultButtonFontColor", "TitleFontSize", "TitleBoxHeight",
                  "TitlePadding", "DescriptionFontSizeMult", "DescriptionXPadding", "DescriptionYPadding",
                  "OverrideDescriptionFont", "InputFieldYHeight", "InputFieldYPadding", "DividerXPadding",
                  "DividerYHeight", "DividerYPadding", "ButtonMaxXSize", "ButtonYSize", "ButtonPadding",
                  "HorizontalButtonPadding"},
              what);
  Read(j, "PopupMaxSize", s.PopupMaxSize, what);
  Read(j, "XPadding", s.XPadding, what);
  Read(j, "YPadding", s.YPadding, what);
  Read(j, "InfoYPadding", s.InfoYPadding, what);
  Read(j, "BackgroundSprite", s.BackgroundSprite, what);
  Read(j, "ButtonSprite", s.ButtonSprite, what);
  Read(j, "DefaultFont", s.DefaultFont, what);
  Read(j, "DefaultFontColor", s.DefaultFontColor, what);
  Read(j, "DefaultButtonFontColor", s.DefaultButtonFontColor, what);
  // Settings of two values are written as a list, as in [30, 56]; a single number is refused and
  // the old pair stays.
  Read(j, "TitleFontSize", s.TitleFontSize, what);
  Read(j, "TitleBoxHeight", s.TitleBoxHeight, what);
  Read(j, "TitlePadding", s.TitlePadding, what);
  Read(j, "DescriptionFontSizeMult", s.DescriptionFontSizeMult, what);
  Read(j, "DescriptionXPadding", s.DescriptionXPadding, what);
  Read(j, "DescriptionYPadding", s.DescriptionYPadding, what);
  Read(j, "OverrideDescriptionFont", s.OverrideDescriptionFont, what);
  Read(j, "InputFieldYHeight", s.InputFieldYHeight, what);
  Read(j, "InputFieldYPadding", s.InputFieldYPadding, what);
  Read(j, "DividerXPadding", s.DividerXPadding, what);
  Read(j, "DividerYHeight", s.DividerYHeight, what);
  Read(j, "DividerYPadding", s.DividerYPadding, what);
  Read(j, "ButtonMaxXSize", s.ButtonMaxXSize, what);
  Read(j, "ButtonYSize", s.ButtonYSize, what);
  Read(j, "ButtonPadding", s.ButtonPadding, what);
  Read(j, "HorizontalButtonPadding", s.HorizontalButtonPadding, what);
  return s;
}

}  // namespace ZUB::Popups
