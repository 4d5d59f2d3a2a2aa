#pragma once
// The "prefs" subcommands on the data directory's preferences:
//   prefs dump                      every key as {"KEY": {"type": "int"|"float"|"string", "value": V}, ...}
//   prefs set KEY TYPE VALUE        one entry
//   prefs import FILE.json          entries in the dump's form, all or nothing
// A scenario can thus start from a chosen board and tray in the game's own save format.
//
// The dump always imports, and importing it into an empty store dumps the same text: a float
// that is not finite is written as the text "inf", "-inf" or "nan" (and read back so), and
// stored text that is not valid UTF-8 has U+FFFD in place of each bad byte.
// Set and import refuse, changing nothing, a value its type cannot hold exactly as given in
// range (an int past 32 bits, a float past the float range; a float's digits are rounded to
// the nearest float), any other JSON value, and a file nested deeper than the form could be.
// Messages quote at most a short excerpt of bad input.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace App {

// "" when `words` (the words after "prefs") form a command; else what is wrong, with the usage.
std::string PrefsWordsProblem(const std::vector<std::string>& words);
// Whether the command writes the store (set, import), so needs the data folder to itself.
bool PrefsCommandChanges(const std::vector<std::string>& words);

// Runs a well-formed command (see PrefsWordsProblem) on the open preferences; the dump goes to
// `out`. Returns the exit status: 0; 1 when the change could not be saved (the store's reason
// on stderr); 2 for bad input (a message on stderr). Nothing changes unless it returns 0.
int RunPrefsTool(const std::vector<std::string>& words, std::string& out);

// The dump of the open preferences, as `prefs dump` prints it.
std::string DumpPrefs();

struct PrefsEntry {
  std::string key, type;
  nlohmann::json value;
};
// An import file's text as JSON; discarded, with `error`, when it is not JSON or nests deeper
// than any import file can.
nlohmann::json ParsePrefsImport(const std::string& text, std::string& error);
// Checks a whole import file; on success fills `entries` and returns "".
std::string ReadPrefsImport(const nlohmann::json& file, std::vector<PrefsEntry>& entries);

}  // namespace App
