#pragma once
// Facts about the app and the device it runs on, and the few platform services that go with
// them: opening links, the clipboard, text assets and the data directory. Main thread only.
// On the desktop the identity is set by the app at start-up; the locale comes from the
// environment (LC_ALL, then LC_MESSAGES, then LANG), the OS from uname.
// Depends on: Screen (dpi), Log.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Engine {

class AppInfo {
 public:
  // --- identity
  static const std::string& version();     // version name, "1.0.0"
  static int versionCode();                // integer build number
  static const std::string& identifier();  // package identifier
  static void SetIdentity(std::string version, int versionCode, std::string identifier);
  // Which store installed the app. The desktop build is not installed by a store and says so.
  static std::string installerName() { return "desktop-linux"; }

  // --- device
  struct Locale {
    std::string language;      // English name, e.g. "Portuguese"; "Unknown" when not known
    std::string languageCode;  // two-letter (or as given) lower-case code, e.g. "pt"
    std::string cultureName;   // language and region, e.g. "pt-BR"
  };
  // "pt_BR.UTF-8", "de_AT@euro", "C" -> the locale facts ("C", "POSIX" and "" are English).
  static Locale ParseLocale(const std::string& posixLocale);
  static Locale locale();
  static std::string systemLanguage() { return locale().language; }
  static std::string languageCode() { return locale().languageCode; }
  static std::string cultureName() { return locale().cultureName; }
  // Replaces the environment's locale (tests, a command-line choice); nullopt restores it.
  static void SetLocaleOverride(std::optional<std::string> posixLocale);
  // "Linux 6.1.0-18-amd64 x86_64"
  static std::string operatingSystem();
  static float dpi();

  // --- links
  // True for http://, https:// and market:// links without spaces or control characters.
  static bool IsOpenableURL(const std::string& url);
  // Opens an openable link with the desktop's opener (xdg-open), the URL passed as one
  // argument to the program directly, never through a shell. Other links are refused and
  // logged. Returns whether the opener was started (or what the hook answered).
  static bool OpenURL(const std::string& url);
  // Replaces the opener for openable links (tests record instead of opening); empty restores.
  static void SetOpenURLHook(std::function<bool(const std::string&)> hook);
  // The program OpenURL runs (default "xdg-open", looked up in PATH).
  static void SetURLOpenerProgram(std::string program);

  // --- clipboard: in-process text unless a backend hooks the system clipboard
  static std::string clipboard();
  static void SetClipboard(const std::string& text);
  static void SetClipboardHooks(std::function<std::string()> get, std::function<void(const std::string&)> set);

  // --- text assets, read from the assets folder
  static void SetAssetsDir(std::filesystem::path dir);
  static const std::filesystem::path& assetsDir();
  // The file a relative asset path names; nullopt (logged) for empty, absolute or escaping
  // paths (any ".." part, or a link that leads outside the folder).
  static std::optional<std::filesystem::path> ResolveAsset(const std::string& relativePath);
  // The asset's text; nullopt (logged) when refused, missing or unreadable.
  static std::optional<std::string> ReadTextAsset(const std::string& relativePath);

  // --- the player's data directory, created on demand (failures are logged)
  // The set directory, else $XDG_DATA_HOME/blockpuzzle, else ~/.local/share/blockpuzzle.
  static std::filesystem::path dataDir();
  // An empty path goes back to the default. Relative paths are made absolute.
  static void SetDataDir(std::filesystem::path dir);
  static std::filesystem::path DefaultDataDir();

  // Everything back to the defaults (tests).
  static void Reset();
};

}  // namespace Engine
