/*
 * Turns the argument words into Options or a single error text. Parse moves a Reader over the
 * words, and ReadOption handles one option at a time, taking its value through the same Reader so
 * that the shared index stays in step. The first error ends the loop. Conflicts then judges the
 * options as a whole, which needs the complete set of flags seen. The usage and help texts at the
 * end are plain strings, separate from the parsing tables.
 */
#include "app/Options.h"

#include <charconv>
#include <set>

#include "app/EventsTool.h"
#include "app/PrefsTool.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/platform/Clock.h"

namespace App {
namespace {

// The state of one pass over the words. It refers to the caller's vector, so it must not outlive
// it. An empty `error` means that nothing has gone wrong so far.
struct Reader {
  const std::vector<std::string>& args;
  size_t i = 0;
  std::string error;
  std::set<std::string> seen;

  // False (with the error) when the flag was given before: which one would win is a guess.
  bool First(const std::string& flag) {
    // insert() reports false in `second` when the flag is already in the set. Conflicts later
    // reads the same set to learn what was given.
    if (seen.insert(flag).second) return true;
    error = flag + " is given twice";
    return false;
  }
  bool Value(const std::string& flag, std::string& out) {
    // The flag was the last word. Otherwise the next word is taken whatever it looks like, so a
    // value may begin with a dash.
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return false;
    }
    // Leaves the index on the value; the loop in Parse then steps past it, so the value is not
    // read as a word of its own.
    out = args[++i];
    return true;
  }
  // A value that names a file or folder: an empty word would fall back to a default silently.
  bool Path(const std::string& flag, std::string& out) {
    if (!Value(flag, out)) return false;
    if (out.empty()) error = flag + " needs a path, not an empty word";
    // Parse stops at the first error, so `error` was empty on entry and can only come from the
    // check above.
    return error.empty();
  }
  // T is deduced from both `out` and `min`, so the caller's minimum must have exactly the field's
  // type, as in 0LL for the long long `frames`.
  template <typename T>
  bool Number(const std::string& flag, T& out, T min) {
    std::string text;
    if (!Value(flag, text)) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole word must be used up: "12x" stops at the x and is refused. from_chars also takes
    // no leading space or plus sign, and no minus for an unsigned type. `out` may already hold a
    // number below `min` here, so it counts only when this returns true.
    if (ec != std::errc() || end != text.data() + text.size() || out < min) {
      error = flag + " takes a whole number of at least " + std::to_string(min) + ", not '" + text + "'";
      return false;
    }
    return true;
  }
};

// Returns "" on success and otherwise the message to show, with `w` and `h` left as they were.
std::string ParseSize(const std::string& text, int& w, int& h) {
  const std::string form = "--window takes WIDTHxHEIGHT, such as 540x960, not '" + text + "'";
  const size_t x = text.find('x');
  if (x == std::string::npos) return form;
  long long wide = 0, high = 0;
  // For "540x960" the x is at 3, so this reads "540" and the next line "960". Each must end
  // exactly at its limit, so "540x960x2" and "x960" both get the message about the form.
  auto a = std::from_chars(text.data(), text.data() + x, wide);
  auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), high);
  if (a.ec != std::errc() || b.ec != std::errc() || a.ptr != text.data() + x || b.ptr != text.data() + text.size() ||
      wide <= 0 || high <= 0)
    return form;
  // Checked on the long long values, before they are narrowed to int below.
  if (!Engine::HeadlessBackend::SizeAllowed(wide, high))
    return "--window " + text + " is too large: at most " + std::to_string(Engine::HeadlessBackend::kMaxSide) +
           " pixels a side and " + std::to_string(Engine::HeadlessBackend::kMaxPixels) + " pixels in all";
  w = static_cast<int>(wide);
  h = static_cast<int>(high);
  return "";
}

// One option; false when `a` is not an option this program knows.
bool ReadOption(const std::string& a, Reader& r, Options& o) {
  // The assignment's own value is true, so one statement sets the flag and reports the option as
  // known.
  if (a == "--help" || a == "-h") return o.help = true;
  if (a == "--headless") return o.headless = true;
  if (a == "--verbose") return o.verbose = true;
  if (a == "--dump-state") return o.dumpState = true;
  if (a == "--autoplay") return o.autoplay = true;
  // The comma drops the reader's result: true here means only that the option is known, and a bad
  // value is reported through r.error. Returning the result instead would let Parse replace that
  // message with "unknown option".
  if (a == "--frames") return r.Number(a, o.frames, 0LL), true;
  if (a == "--data-dir") return r.Path(a, o.dataDir), true;
  if (a == "--screenshot") return r.Path(a, o.screenshot), true;
  if (a == "--script") return r.Path(a, o.script), true;
  // Uses Value and not Path because an empty tag string is allowed; tagsGiven tells it apart from
  // no --tags at all.
  if (a == "--tags") return o.tagsGiven = r.Value(a, o.tags), true;
  if (a == "--games") return r.Number(a, o.games, 1), true;
  if (a == "--remote-config") return r.Path(a, o.remoteConfig), true;
  if (a == "--attribution") return r.Path(a, o.attributionFile), true;
  if (a == "--ads") return r.Path(a, o.adsFile), true;
  if (a == "--audio-out") return r.Path(a, o.audioOut), true;
  if (a == "--seed") {
    unsigned long long seed = 0;
    // Stored only after a good read, so `seed` stays unset on failure and a given seed of 0
    // differs from none.
    if (r.Number(a, seed, 0ULL)) o.seed = seed;
    return true;
  }
  if (a == "--clock") {
    std::string moment;
    if (!r.Value(a, moment)) return true;
    o.clockStartMs = Engine::Clock::ParseIsoMoment(moment);
    // Tests whether a moment is present, not its number, so 0 ms would still count as given.
    if (!o.clockStartMs)
      r.error = "--clock takes an ISO 8601 moment with its zone, such as 2027-01-05T10:00:00Z, not '" + moment + "'";
    return true;
  }
  if (a == "--consent-answer") {
    std::string text, problem;
    if (!r.Value(a, text)) return true;
    o.consentAnswer = Services::ParseConsentAnswer(text, problem);
    if (!o.consentAnswer) r.error = "--consent-answer: " + problem;
    return true;
  }
  if (a == "--window") {
    std::string size;
    // ParseSize's "" also means no error, so it can be assigned directly. It runs only when a
    // value was read, so it cannot wipe out the message about a missing one.
    if (r.Value(a, size)) r.error = ParseSize(size, o.windowWidth, o.windowHeight);
    return true;
  }
  // Plain words such as "prefs" end up here too; Parse decides whether they are kept or refused.
  return false;
}

// Options that the chosen mode would ignore, and words that are no command.
std::string Conflicts(const Options& o, const std::set<std::string>& seen) {
  // Only the first word must be a command; the words after it are checked by that command's own
  // function below.
  if (!o.rest.empty() && o.rest[0] != "prefs" && o.rest[0] != "events") return "unknown word '" + o.rest[0] + "'";
  // A subcommand refuses the play options listed here. --data-dir is not among them, since it
  // chooses the folder the tool works on.
  if (!o.rest.empty()) {
    for (const char* flag : {"--headless", "--frames", "--screenshot", "--window", "--script", "--dump-state",
                             "--autoplay", "--games", "--remote-config", "--attribution", "--ads", "--clock", "--audio-out",
                             "--consent-answer"})
      if (seen.count(flag)) return "'" + o.rest[0] + "' does not play, so it takes no " + flag;
    const std::vector<std::string> words(o.rest.begin() + 1, o.rest.end());
    return o.rest[0] == "prefs" ? PrefsWordsProblem(words) : EventsWordsProblem(words);
  }
  // Looks at the flags seen rather than at the values, so "--games 1" is caught although 1 is the
  // default.
  if (seen.count("--games") && !o.autoplay) return "--games needs --autoplay";
  // A window plays to the sound card in real time; a file is only frame-exact headless.
  if (seen.count("--audio-out") && !o.headless && o.script.empty() && !o.autoplay && !o.dumpState)
    return "--audio-out needs a headless run (--headless, --script, --autoplay or --dump-state)";
  // --headless alone is still play, so "--headless --frames 100" passes.
  if (seen.count("--frames") && (!o.script.empty() || o.dumpState || o.autoplay))
    return "--frames applies to play only; --script, --dump-state and --autoplay run to their own end";
  return "";
}

}  // namespace

ParseResult Parse(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  Reader r{args, 0, {}, {}};
  for (; r.i < args.size() && r.error.empty(); ++r.i) {
    const std::string& a = args[r.i];
    const bool option = a.rfind("--", 0) == 0 || a == "-h";
    // -h is recorded as --help, so giving both counts as twice. The events tool's own flags pass
    // through here as well, so a repeated --since is refused before the tool sees it.
    if (option && !r.First(a == "-h" ? "--help" : a)) break;
    // Tried before the word is kept, so a program option also works after a subcommand: "prefs
    // dump --data-dir DIR" leaves just "prefs dump" in `rest`.
    if (ReadOption(a, r, o)) continue;
    // After a subcommand word a single-dash word is a value ("prefs set K int -5"); the events
    // tool reads its own options.
    if (!o.rest.empty() && o.rest[0] == "events")
      o.rest.push_back(a);
    else if (option || (!a.empty() && a[0] == '-' && o.rest.empty()))
      r.error = "unknown option '" + a + "'";
    else
      o.rest.push_back(a);
  }
  // Asking for help skips the conflict check, so "--help --games 2" is accepted, but an error
  // found while reading, such as an unknown option, is still reported.
  result.error = r.error.empty() && !o.help ? Conflicts(o, r.seen) : r.error;
  return result;
}

// The events flags named here are not in ReadOption; Parse hands them on in `rest`.
std::string UsageText() {
  return R"(usage: blockpuzzle [options]
       blockpuzzle [--data-dir DIR] prefs dump | prefs set KEY int|float|string VALUE | prefs import FILE.json
       blockpuzzle [--data-dir DIR] events [--service analytics|attribution|crash|native|remote_config|ads] [--name NAME] [--since WHEN] [--json]
)";
}

// The limits and defaults in this text are typed by hand, while ParseSize builds its message from
// the backend's constants, so a changed limit must be updated here too.
std::string HelpText() {
  return UsageText() + R"(
Plays the block puzzle in a window. With --headless it runs without a display. One copy of the
game runs on a data folder at a time; "prefs dump" may read it while the game runs.
"events" lists what the game told its outside services (analytics, attribution, crash
reporter, ads) and what they answered, oldest first; it too may read while the game runs. --name NAME matches exactly
(a final * matches a beginning); --since takes ms since 1970, a UTC time such as
2024-05-01T12:30Z, or a span back from now such as 15m, 2h, 7d; --json prints one object.

options:
  --headless            no window: fixed 1/60 s steps, software drawing
  --frames N            stop after N frames (headless default: 600)
  --screenshot FILE     write the last frame as a PNG (with --headless)
  --audio-out FILE      write a headless run's sound as a WAV file (mono 16-bit PCM, 44100 Hz),
                        exactly each frame's span of samples (735 a frame at 60 fps); a frame
                        longer than 5 s adds only 5 s of sound
  --window WxH          window or headless screen size in pixels (default 540x960; at most
                        8192 a side and 8192x4096 in all)
  --data-dir DIR        keep the player's data in DIR (default: $XDG_DATA_HOME/blockpuzzle)
  --tags STRING         test tag string for this run only, such as ",gs01,"
  --seed N              seed every random generator the game uses
  --clock MOMENT        the run's clock starts at MOMENT, such as 2027-01-05T10:00:00Z or
                        2027-01-05T11:00+01:00, and runs on with the frames
  --remote-config SRC   the remote configuration comes from SRC, a URL or a JSON file
  --attribution FILE    the attribution service reports the conversion data in FILE
  --ads FILE            the ad network behaves as FILE says (fill, latency, failures, revenue,
                        rewards; the default is assets/services/ads.json)
  --consent-answer A    the consent form, where the device's country asks for one, answers
                        itself a moment after it shows: all (Accept all), none (Reject all) or
                        the purposes consented, such as 1,3,4 (purposes 1 to 11)
  --script FILE         run a scenario script headless (commands: drag SLOT X Y, press X Y,
                        move X Y, release, frames N, advance SECONDS, focus lost, focus gained,
                        ad show KEY, ad close, ad click, sound on|off, haptics on|off,
                        wait WHAT [SECONDS], tap WHAT, button N, type TEXT, swipe DIR AREA,
                        hold AREA SECONDS, show legal|rate|support, dump, quit; # comments;
                        see README.md)
  --dump-state          at the end, print the board, tray, score, and the sounds and haptic
                        signals played, as one JSON object
  --autoplay            a bot plays whole games headless and reports them
  --games N             games for --autoplay (default 1)
  --verbose             print the engine's info log lines
  -h, --help            this text

exit status: 0 done; 1 the data folder is in use by another copy, or a change, screenshot
or sound file could not be saved; 2 a bad command line, script or import file
)";
}

}  // namespace App
