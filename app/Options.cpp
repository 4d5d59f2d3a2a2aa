#include "app/Options.h"

#include <charconv>

namespace App {
namespace {

struct Reader {
  const std::vector<std::string>& args;
  size_t i = 0;
  std::string error;

  bool Value(const std::string& flag, std::string& out) {
    if (i + 1 >= args.size()) {
      error = flag + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  }
  template <typename T>
  bool Number(const std::string& flag, T& out, T min) {
    std::string text;
    if (!Value(flag, text)) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end != text.data() + text.size() || out < min) {
      error = flag + " takes a whole number of at least " + std::to_string(min) + ", not '" + text + "'";
      return false;
    }
    return true;
  }
};

bool ParseSize(const std::string& text, int& w, int& h) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto a = std::from_chars(text.data(), text.data() + x, w);
  auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  return a.ec == std::errc() && b.ec == std::errc() && a.ptr == text.data() + x &&
         b.ptr == text.data() + text.size() && w > 0 && h > 0;
}

}  // namespace

ParseResult Parse(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  Reader r{args, 0, {}};
  for (; r.i < args.size() && r.error.empty(); ++r.i) {
    const std::string& a = args[r.i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--frames") {
      r.Number(a, o.frames, 0LL);
    } else if (a == "--data-dir") {
      r.Value(a, o.dataDir);
    } else if (a == "--screenshot") {
      r.Value(a, o.screenshot);
    } else if (a == "--tags") {
      o.tagsGiven = r.Value(a, o.tags);
    } else if (a == "--seed") {
      unsigned long long seed = 0;
      if (r.Number(a, seed, 0ULL)) o.seed = seed;
    } else if (a == "--script") {
      r.Value(a, o.script);
    } else if (a == "--dump-state") {
      o.dumpState = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--games") {
      r.Number(a, o.games, 1);
    } else if (a == "--window") {
      std::string size;
      if (r.Value(a, size) && !ParseSize(size, o.windowWidth, o.windowHeight))
        r.error = "--window takes WIDTHxHEIGHT, such as 540x960, not '" + size + "'";
    } else if (!a.empty() && a[0] == '-' && (o.rest.empty() || a.rfind("--", 0) == 0)) {
      // After a subcommand word a single-dash word is a value ("prefs set K int -5").
      r.error = "unknown option '" + a + "' (see --help)";
    } else {
      o.rest.push_back(a);
    }
  }
  result.error = r.error;
  return result;
}

std::string HelpText() {
  return R"(usage: blockpuzzle [options]
       blockpuzzle [--data-dir DIR] prefs dump | prefs set KEY int|float|string VALUE | prefs import FILE.json

Plays the block puzzle in a window. With --headless it runs without a display.

options:
  --headless            no window: fixed 1/60 s steps, software drawing
  --frames N            stop after N frames (headless default: 600)
  --screenshot FILE     write the last frame as a PNG (with --headless)
  --window WxH          window or headless screen size in pixels (default 540x960)
  --data-dir DIR        keep the player's data in DIR (default: $XDG_DATA_HOME/blockpuzzle)
  --tags STRING         test tag string for this run, such as ",gs01,"
  --seed N              seed every random generator the game uses
  --script FILE         run a scenario script headless (commands: drag SLOT X Y, press X Y,
                        release, frames N, focus lost, focus gained, quit; # comments)
  --dump-state          at the end, print the board, tray and score as one JSON object
  --autoplay            a bot plays whole games headless and reports them
  --games N             games for --autoplay (default 1)
  --verbose             print the engine's info log lines
  -h, --help            this text
)";
}

}  // namespace App
