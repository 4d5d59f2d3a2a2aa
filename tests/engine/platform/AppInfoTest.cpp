/*
 * Checks how the app deals with its host: opening links, reading assets, placing its data folder,
 * and handling locale, clipboard and identity. AppInfo's settings are static and some answers come
 * from the process environment, so the fixture resets the settings and EnvVar restores the
 * variables. Hooks, a small generated script and a temporary folder take the place of the real
 * desktop. Several failure tests also look in the captured log, because a failure has to leave a
 * message there.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AppInfo.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

using Engine::AppInfo;
namespace fs = std::filesystem;

namespace {
// Sets an environment variable for a scope and puts the old value back.
class EnvVar {
 public:
  // A null value unsets the variable, which is not the same as setting it to empty text.
  EnvVar(const char* name, const char* value) : _name(name) {
    // Copied before the change, because setenv may overwrite the text that getenv points to.
    if (const char* old = std::getenv(name)) _old = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // A variable that was unset before becomes unset again, not empty.
  ~EnvVar() { _old ? setenv(_name, _old->c_str(), 1) : unsetenv(_name); }

 private:
  // Only the pointer is kept, so the name must outlive this object; string literals do.
  const char* _name;
  std::optional<std::string> _old;
};

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // The temporary stream is closed at the end of this statement, so the whole text can be read, or
  // the script run, right after the call.
  std::ofstream(path, std::ios::binary) << text;
}

class AppInfoTest : public ::testing::Test {
 protected:
  AppInfoTest() { AppInfo::Reset(); }
  // Hooks hold a test's local variables by reference, so none may stay set for the next test.
  ~AppInfoTest() override { AppInfo::Reset(); }
  TestSupport::LogLines log;
  TestSupport::TempDir dir;
};
}  // namespace

TEST_F(AppInfoTest, OnlyHttpHttpsAndMarketLinksAreOpened) {
  std::vector<std::string> opened;
  // Takes the place of the real opener and notes each URL that gets through.
  AppInfo::SetOpenURLHook([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case { const char* url; bool allowed; };
  // Schemes match in either letter case and need something after the slashes. A space or line
  // break is refused even when the scheme is allowed.
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"market://details?id=com.zub.blockpuzzle", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"ftp://example.com", false},
      {"httpsx://example.com", false},
      {"/usr/bin/xterm", false},
      {"--help", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--version", false},
      {"", false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    EXPECT_EQ(AppInfo::OpenURL(c.url), c.allowed) << c.url;
    if (c.allowed) expected.push_back(c.url);
  }
  // A false result alone would not prove that the hook was left uncalled. The list also shows that
  // URLs arrive with their spelling unchanged, capitals included.
  EXPECT_EQ(opened, expected);
}

TEST_F(AppInfoTest, OpenerGetsTheUrlAsOneArgumentWithoutAShell) {
  const fs::path script = dir.path() / "opener.sh";
  const fs::path out = dir.path() / "out.txt";
  // The script writes its argument count and first argument under a temporary name, then renames
  // the file. The wait below looks for the final name, so it can't find a half-written one.
  WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + out.string() + ".tmp\"\nmv \"" +
                        out.string() + ".tmp\" \"" + out.string() + "\"\n");
  // The opener is started as a program and needs the execute bit.
  chmod(script.c_str(), 0755);
  AppInfo::SetURLOpenerProgram(script.string());
  const fs::path pwned = dir.path() / "pwned";
  // Full of shell syntax but without a space, so it passes the URL check. If a shell ever read it,
  // ${IFS} would turn into white space and touch would create the file that must not exist.
  const std::string url = "https://example.com/a;touch${IFS}" + pwned.string() + "&b=$(id)|'q'\"`x`";
  ASSERT_TRUE(AppInfo::OpenURL(url));
  // The opener runs detached; give it a moment to write.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // If the wait ran out after 500 * 10 ms = 5 s, the file can't be opened, both strings stay empty
  // and the checks fail instead of hanging.
  std::ifstream in(out);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(AppInfoTest, MissingOpenerIsLoggedNotFatal) {
  AppInfo::SetURLOpenerProgram("no-such-opener-program-here");
  // Though the opener runs detached, a failure to start it must still reach the caller.
  EXPECT_FALSE(AppInfo::OpenURL("https://example.com"));
  ASSERT_FALSE(log.lines.empty());
  EXPECT_NE(log.lines.back().text.find("no-such-opener-program-here"), std::string::npos);
}

TEST_F(AppInfoTest, ReadsTextAssetsInsideTheAssetsFolderOnly) {
  const fs::path assets = dir.path() / "assets";
  WriteFile(assets / "curves" / "grow.json", "{\"keys\": []}");
  WriteFile(dir.path() / "secret.txt", "outside");
  // A link back to the parent folder: escape/secret.txt reads like an inner path but resolves
  // outside, so looking at the path's text alone is not enough.
  fs::create_directory_symlink(dir.path(), assets / "escape");
  AppInfo::SetAssetsDir(assets);

  EXPECT_EQ(AppInfo::ReadTextAsset("curves/grow.json"), std::optional<std::string>("{\"keys\": []}"));
  EXPECT_EQ(AppInfo::ReadTextAsset("./curves/grow.json"), std::optional<std::string>("{\"keys\": []}"));
  // The path curves/../curves/grow.json would end up inside the folder, yet it is refused because
  // of its "..", while a leading "./" is fine. The last entry is a folder and not a file.
  for (const std::string& bad : std::vector<std::string>{"", "/etc/passwd", (dir.path() / "secret.txt").string(), "../secret.txt",
                                "curves/../../secret.txt", "curves/../curves/grow.json", "escape/secret.txt",
                                "curves/missing.json", "curves"}) {
    const size_t before = log.lines.size();
    EXPECT_EQ(AppInfo::ReadTextAsset(bad), std::nullopt) << bad;
    EXPECT_GT(log.lines.size(), before) << bad;  // every refusal says why
  }
}

TEST_F(AppInfoTest, AssetsNeedAFolder) {
  // No folder is set after the reset, so even a plain file name is refused.
  EXPECT_EQ(AppInfo::ReadTextAsset("anything.json"), std::nullopt);
  EXPECT_FALSE(log.lines.empty());
}

TEST_F(AppInfoTest, DataDirFollowsXdgAndIsCreatedOnDemand) {
  {
    EnvVar xdg("XDG_DATA_HOME", (dir.path() / "xdg").c_str());
    EXPECT_EQ(AppInfo::DefaultDataDir(), dir.path() / "xdg" / "blockpuzzle");
    // DefaultDataDir only works out the path; it is dataDir that creates the folder.
    EXPECT_FALSE(fs::exists(dir.path() / "xdg"));
    EXPECT_EQ(AppInfo::dataDir(), dir.path() / "xdg" / "blockpuzzle");
    EXPECT_TRUE(fs::is_directory(dir.path() / "xdg" / "blockpuzzle"));
  }
  {
    // The XDG rules require an absolute path, so a relative one is ignored and HOME decides.
    EnvVar xdg("XDG_DATA_HOME", "relative/ignored");
    EnvVar home("HOME", dir.path().c_str());
    EXPECT_EQ(AppInfo::DefaultDataDir(), dir.path() / ".local" / "share" / "blockpuzzle");
  }
  AppInfo::SetDataDir(dir.path() / "custom" / "deep");
  EXPECT_EQ(AppInfo::dataDir(), dir.path() / "custom" / "deep");
  EXPECT_TRUE(fs::is_directory(dir.path() / "custom" / "deep"));
  // A regular file now stands where a parent folder would be needed, which makes creating the
  // folder fail.
  WriteFile(dir.path() / "file", "x");
  AppInfo::SetDataDir(dir.path() / "file" / "sub");  // cannot be created: logged, not fatal
  AppInfo::dataDir();
  EXPECT_FALSE(log.lines.empty());
}

TEST_F(AppInfoTest, LocaleFromPosixNames) {
  struct Case { const char* posix; const char* language; const char* code; const char* culture; };
  // The encoding after the dot and the modifier after the @ are dropped, and "_" becomes "-".
  // Region decides between the two kinds of Chinese. An unknown language keeps its code, while C,
  // POSIX and an empty name fall back to English.
  const Case cases[] = {
      {"pt_BR.UTF-8", "Portuguese", "pt", "pt-BR"},
      {"de_AT@euro", "German", "de", "de-AT"},
      {"en_US.UTF-8", "English", "en", "en-US"},
      {"nb_NO.UTF-8", "Norwegian", "nb", "nb-NO"},
      {"zh_TW.UTF-8", "ChineseTraditional", "zh", "zh-TW"},
      {"zh_CN.GB18030", "ChineseSimplified", "zh", "zh-CN"},
      {"fr", "French", "fr", "fr"},
      {"xx_YY", "Unknown", "xx", "xx-YY"},
      {"C", "English", "en", "en"},
      {"POSIX", "English", "en", "en"},
      {"C.UTF-8", "English", "en", "en"},
      {"", "English", "en", "en"},
  };
  for (const auto& c : cases) {
    const auto l = AppInfo::ParseLocale(c.posix);
    EXPECT_EQ(l.language, c.language) << c.posix;
    EXPECT_EQ(l.languageCode, c.code) << c.posix;
    EXPECT_EQ(l.cultureName, c.culture) << c.posix;
  }
}

TEST_F(AppInfoTest, LocaleComesFromTheEnvironmentInPosixOrder) {
  EnvVar all("LC_ALL", "ja_JP.UTF-8");
  EnvVar messages("LC_MESSAGES", "it_IT.UTF-8");
  EnvVar lang("LANG", "de_DE.UTF-8");
  EXPECT_EQ(AppInfo::systemLanguage(), "Japanese");
  {
    // Unsets LC_ALL for this block only, so LC_MESSAGES is next in line.
    EnvVar none("LC_ALL", nullptr);
    EXPECT_EQ(AppInfo::languageCode(), "it");
    // An empty value counts as unset, which leaves LANG to decide.
    EnvVar noMessages("LC_MESSAGES", "");
    EXPECT_EQ(AppInfo::cultureName(), "de-DE");
  }
  AppInfo::SetLocaleOverride("es_MX");
  EXPECT_EQ(AppInfo::systemLanguage(), "Spanish");
  // Ends the override; the environment is read again, with LC_ALL back in force after the block.
  AppInfo::SetLocaleOverride(std::nullopt);
  EXPECT_EQ(AppInfo::systemLanguage(), "Japanese");
}

TEST_F(AppInfoTest, ClipboardIsInProcessUntilHooked) {
  AppInfo::SetClipboard("copied id 123");
  EXPECT_EQ(AppInfo::clipboard(), "copied id 123");
  std::string system = "from the system";
  AppInfo::SetClipboardHooks([&] { return system; }, [&](const std::string& t) { system = t; });
  EXPECT_EQ(AppInfo::clipboard(), "from the system");
  AppInfo::SetClipboard("via hook");
  EXPECT_EQ(system, "via hook");
  AppInfo::SetClipboardHooks({}, {});
  // The text copied before the hooks were set is still there, since "via hook" went to the hook
  // alone.
  EXPECT_EQ(AppInfo::clipboard(), "copied id 123");
}

TEST_F(AppInfoTest, IdentityIsWhatTheAppSet) {
  AppInfo::SetIdentity("2.3.1", 231, "com.example.puzzle");
  EXPECT_EQ(AppInfo::version(), "2.3.1");
  EXPECT_EQ(AppInfo::versionCode(), 231);
  EXPECT_EQ(AppInfo::identifier(), "com.example.puzzle");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(AppInfo::operatingSystem().rfind("Linux", 0), 0u);
}
