/*
 * Holds the app's identity, locale, clipboard and folders in one process-wide State and answers
 * queries from it, falling back to the environment where nothing was set. ReadTextAsset opens only
 * what ResolveAsset lets through, so the rules for asset paths sit in one place. ResolveAsset
 * refuses everything until SetAssetsDir has been called, while dataDir works without setup. Reset
 * puts the state back to its defaults. Access to the state takes no lock.
 */
#include "engine/platform/AppInfo.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {
struct State {
  std::string version = "1.0.0";
  int versionCode = 1;
  std::string identifier = "com.zub.blockpuzzle";
  // Unset means the environment decides; a set but empty string counts as an override and gives
  // English.
  std::optional<std::string> localeOverride;
  // Used only while the matching clipboard hook is not installed.
  std::string clipboard;
  std::function<std::string()> clipboardGet;
  std::function<void(const std::string&)> clipboardSet;
  fs::path assetsDir;
  fs::path dataDir;  // empty: the default
};
// Built on first use, so the setters also work during static initialization.
State& S() {
  static State state;
  return state;
}

std::string Lower(std::string s) {
  // The cast is needed because tolower is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Expects a lower-case code and an upper-case region, as ParseLocale passes them. Only Chinese
// depends on the region. Some languages are listed under an older code too, such as "iw" beside
// "he", so both spellings give the same name.
const char* LanguageName(const std::string& code, const std::string& region) {
  struct Entry { const char* code; const char* name; };
  static const Entry table[] = {
      {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"},
      {"bg", "Bulgarian"}, {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},
      {"nl", "Dutch"},     {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},
      {"fi", "Finnish"},   {"fr", "French"},     {"de", "German"},     {"el", "Greek"},
      {"he", "Hebrew"},    {"iw", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
      {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"},
      {"ko", "Korean"},    {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"nb", "Norwegian"},
      {"nn", "Norwegian"}, {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"},
      {"ro", "Romanian"},  {"ru", "Russian"},    {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
      {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
      {"es", "Spanish"},   {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
      {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"hi", "Hindi"},
  };
  if (code == "zh")
    return (region == "TW" || region == "HK" || region == "MO") ? "ChineseTraditional" : "ChineseSimplified";
  for (const auto& e : table)
    if (code == e.code) return e.name;
  return "Unknown";
}

std::string EnvLocale() {
  // This is the POSIX order of precedence, and as there an empty variable counts as unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return "";
}

std::string HomeDir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // The user database helps when a process is started without HOME. getpwuid returns shared
  // storage, so the path is copied into a string at once.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "";
}
}  // namespace

// The reference points into the shared state, so a later SetIdentity or Reset changes what it
// shows; copy the string to keep it.
const std::string& AppInfo::version() { return S().version; }
int AppInfo::versionCode() { return S().versionCode; }
const std::string& AppInfo::identifier() { return S().identifier; }

void AppInfo::SetIdentity(std::string version, int versionCode, std::string identifier) {
  S().version = std::move(version);
  S().versionCode = versionCode;
  S().identifier = std::move(identifier);
}

// Returns the language name, the code and the tag with its region. "pt_BR.UTF-8" is cut to "pt_BR"
// and gives "Portuguese", "pt" and "pt-BR"; "de@euro" gives "German", "de" and "de".
AppInfo::Locale AppInfo::ParseLocale(const std::string& posixLocale) {
  // language[_territory][.codeset][@modifier]
  std::string base = posixLocale.substr(0, posixLocale.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return {"English", "en", "en"};
  // A hyphen is accepted too, so a tag such as "pt-BR" parses like the POSIX form.
  const auto sep = base.find_first_of("_-");
  std::string code = Lower(base.substr(0, sep));
  std::string region = sep == std::string::npos ? "" : Upper(base.substr(sep + 1));
  // Reached when the text starts with a separator, as in "_US".
  if (code.empty()) return {"English", "en", "en"};
  return {LanguageName(code, region), code, region.empty() ? code : code + "-" + region};
}

// Parsed anew on each call, so a changed override or environment takes effect at once.
AppInfo::Locale AppInfo::locale() { return ParseLocale(S().localeOverride ? *S().localeOverride : EnvLocale()); }

void AppInfo::SetLocaleOverride(std::optional<std::string> posixLocale) { S().localeOverride = std::move(posixLocale); }

std::string AppInfo::operatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

float AppInfo::dpi() { return Screen::dpi(); }

std::string AppInfo::clipboard() { return S().clipboardGet ? S().clipboardGet() : S().clipboard; }

void AppInfo::SetClipboard(const std::string& text) {
  if (S().clipboardSet)
    S().clipboardSet(text);
  else
    S().clipboard = text;
}

// Reading and writing each check their own hook, so install or clear both together; with only one,
// reads and writes would use different clipboards.
void AppInfo::SetClipboardHooks(std::function<std::string()> get, std::function<void(const std::string&)> set) {
  S().clipboardGet = std::move(get);
  S().clipboardSet = std::move(set);
}

void AppInfo::SetAssetsDir(fs::path dir) { S().assetsDir = std::move(dir); }
const fs::path& AppInfo::assetsDir() { return S().assetsDir; }

// Checks the path twice: first as text, then after links are resolved. The result is the joined
// path, not the resolved one, and the file need not exist, so callers test for that themselves.
std::optional<fs::path> AppInfo::ResolveAsset(const std::string& relativePath) {
  auto refuse = [&](const char* why) {
    Log::Error("AppInfo: asset \"" + relativePath + "\" refused: " + why);
    return std::nullopt;
  };
  if (S().assetsDir.empty()) return refuse("no assets folder is set");
  if (relativePath.empty()) return refuse("empty path");
  // System calls end a path at the first NUL, so the name opened would differ from the name
  // checked.
  if (relativePath.find('\0') != std::string::npos) return refuse("NUL in path");
  const fs::path rel(relativePath);
  if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return refuse("absolute path");
  // Refuses ".." anywhere, even in "a/../b", which would stay inside the folder.
  for (const auto& part : rel)
    if (part == "..") return refuse("path leaves the assets folder");
  const fs::path full = S().assetsDir / rel;
  // A link inside the folder must not lead out of it either.
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(S().assetsDir, ec);
  // Skipped after a failure so that the second call cannot clear the first error. weakly_canonical
  // accepts missing trailing parts, so a file that does not exist passes this step.
  const fs::path real = ec ? fs::path() : fs::weakly_canonical(full, ec);
  if (ec) return refuse("path cannot be resolved");
  // Compares whole path components, not characters: with root /data/assets, the path
  // /data/assets2/x fails at "assets2" although its text begins with the root's.
  auto r = root.begin();
  auto p = real.begin();
  for (; r != root.end(); ++r, ++p)
    if (p == real.end() || *p != *r) return refuse("path leads outside the assets folder");
  return full;
}

std::optional<std::string> AppInfo::ReadTextAsset(const std::string& relativePath) {
  auto path = ResolveAsset(relativePath);
  if (!path) return std::nullopt;
  std::error_code ec;
  // Folders are turned away here as well, not just missing files.
  if (!fs::is_regular_file(*path, ec)) {
    Log::Error("AppInfo: asset \"" + relativePath + "\" not found in " + S().assetsDir.string());
    return std::nullopt;
  }
  // Binary mode returns the bytes as stored, with no line-end conversion.
  std::ifstream in(*path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open leaves its error on `in` and ends here. An empty file sets the fail state on
  // `text` instead, so it returns an empty string rather than nullopt.
  if (!in.good() && !in.eof()) {
    Log::Error("AppInfo: asset \"" + relativePath + "\" could not be read");
    return std::nullopt;
  }
  return text.str();
}

fs::path AppInfo::DefaultDataDir() {
  // XDG says relative values of XDG_DATA_HOME are invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "blockpuzzle";
  const std::string home = HomeDir();
  if (!home.empty()) return fs::path(home) / ".local" / "share" / "blockpuzzle";
  // Last resort when neither variable nor the user database names a folder; files there may not
  // survive a restart.
  return fs::temp_directory_path() / "blockpuzzle";
}

fs::path AppInfo::dataDir() {
  // The folder is created on each call, so it comes back if it was deleted meanwhile. When
  // creation fails the path is still returned, and the caller's own file access will fail.
  const fs::path dir = S().dataDir.empty() ? DefaultDataDir() : S().dataDir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Log::Error("AppInfo: data directory " + dir.string() + " cannot be created: " + ec.message());
  return dir;
}

void AppInfo::SetDataDir(fs::path dir) {
  std::error_code ec;
  // Made absolute now so that a later change of the working directory does not move the data. An
  // empty path selects the default again.
  S().dataDir = dir.empty() ? dir : fs::absolute(dir, ec);
  // On failure absolute returns an empty path, which would mean the default folder, so the path is
  // kept as given.
  if (ec) S().dataDir = dir;
}

void AppInfo::Reset() {
  // Drops the clipboard hooks, the locale override and both folders too, so a test that needs them
  // must set them again.
  S() = State{};
  // The URL opener is not a member of State, so the assignment above does not reach it.
  SetOpenURLHook({});
  SetURLOpenerProgram("xdg-open");
}

}  // namespace Engine
