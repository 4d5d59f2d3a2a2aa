#pragma once
// The "prefs" subcommands on the data directory's preferences:
//   prefs dump                      every key as {"KEY": {"type": "int"|"float"|"string", "value": V}, ...}
//   prefs set KEY TYPE VALUE        one entry
//   prefs import FILE.json          entries in the dump's form, all or nothing
// A scenario can thus start from a chosen board and tray in the game's own save format.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace App {

// `words` are the subcommand words after "prefs". The preferences must be open. Returns the
// exit status (0, or 2 with a message on stderr); the dump goes to `out`.
int RunPrefsTool(const std::vector<std::string>& words, std::string& out);

// Checks a whole import file; on success fills `entries` and returns "".
struct PrefsEntry {
  std::string key, type;
  nlohmann::json value;
};
std::string ReadPrefsImport(const nlohmann::json& file, std::vector<PrefsEntry>& entries);

}  // namespace App
