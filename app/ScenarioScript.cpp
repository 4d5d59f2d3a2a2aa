/*
 * Turns script text into a list of commands, or into one error message and no commands. Load()
 * reads the file and hands its text to Parse(), which goes line by line, skips blanks and
 * comments, and has ParseLine() fill one command from the words. The first bad line ends the
 * parse, so a script is taken whole or not at all. What can be judged from the text alone is
 * checked here; whether a slot or a dialog button exists is left to the runner.
 */
#include "app/ScenarioScript.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>
#include <sstream>

#include "app/TextFile.h"
#include "engine/backends/HeadlessBackend.h"

namespace App {
namespace {

// Splits at any run of whitespace, so indentation and double blanks do not matter. A blank line
// gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The number must fill the whole word: '12x' stops at the 'x' and is refused, as are an empty
// word, a leading '+' and a value too large for the type.
template <typename T>
bool Whole(const std::string& s, T& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// from_chars also reads 'inf' and 'nan', which would slip through range checks or spoil positions,
// hence the test for a finite value.
bool Real(const std::string& s, float& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Gives a unit vector with y pointing up. Each return assigns both parts through the comma
// operator and yields the final true; x and y stay untouched for an unknown word.
bool Direction(const std::string& s, float& x, float& y) {
  if (s == "up") return x = 0, y = 1, true;
  if (s == "down") return x = 0, y = -1, true;
  if (s == "left") return x = -1, y = 0, true;
  if (s == "right") return x = 1, y = 0, true;
  return false;
}

// The text after `type` and the one blank that follows it, every other space kept.
std::string TypedText(const std::string& line) {
  // The verb is the line's first word, so the first match is the verb itself, even after
  // indentation. For 'type  ab' with two blanks, start is 5 and the text is ' ab' with one blank
  // kept; for a bare 'type' the text is empty.
  const size_t verb = line.find("type");
  const size_t start = verb + 4 < line.size() ? verb + 5 : line.size();
  return line.substr(start);
}

// Reads one non-comment line into `c`; returns the problem, or "" when it is fine.
std::string ParseLine(const std::vector<std::string>& w, const std::string& line, ScenarioCommand& c) {
  using K = ScenarioCommand::Kind;
  // There is at least one word, because Parse() skips blank lines. The branches may set the kind
  // before they check the arguments, since a command with a problem is dropped.
  const std::string& verb = w[0];
  if (verb == "type") {
    // The text is taken as written: its words are not split.
    c.kind = K::Type;
    c.key = TypedText(line);
    return c.key.empty() ? "'type' takes the TEXT to type" : "";
  }
  // Checks for exactly n arguments after the verb and returns the usage message otherwise: 'drag 0
  // 3 4' has four words and passes with n = 3.
  auto count = [&](size_t n, const char* usage) -> std::string {
    return w.size() == n + 1 ? "" : std::string("'") + verb + "' takes " + usage;
  };
  if (verb == "drag") {
    c.kind = K::Drag;
    if (auto e = count(3, "SLOT X Y"); !e.empty()) return e;
    if (!Whole(w[1], c.slot) || c.slot < 0) return "slot '" + w[1] + "' is not a slot number";
    // Cells have no range check here, as the board's size is not known from the text. Drag()
    // reports a cell that the piece cannot be brought over.
    if (!Whole(w[2], c.cellX) || !Whole(w[3], c.cellY)) return "board cell '" + w[2] + " " + w[3] + "' is not two whole numbers";
    return "";
  }
  if (verb == "press" || verb == "move") {
    c.kind = verb == "press" ? K::Press : K::Move;
    if (auto e = count(2, "X Y (a world point)"); !e.empty()) return e;
    if (!Real(w[1], c.x) || !Real(w[2], c.y)) return "point '" + w[1] + " " + w[2] + "' is not two numbers";
    return "";
  }
  if (verb == "release") {
    c.kind = K::Release;
    return count(0, "no arguments");
  }
  if (verb == "frames") {
    c.kind = K::Frames;
    if (auto e = count(1, "N"); !e.empty()) return e;
    if (!Whole(w[1], c.frames) || c.frames < 0) return "frame count '" + w[1] + "' is not a whole number of at least 0";
    return "";
  }
  if (verb == "advance") {
    c.kind = K::Advance;
    if (auto e = count(1, "SECONDS"); !e.empty()) return e;
    // Zero is allowed and gives a frame that takes no time.
    if (!Real(w[1], c.seconds) || c.seconds < 0 || c.seconds > kMaxAdvanceSeconds)
      return "span '" + w[1] + "' is not a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxAdvanceSeconds));
    return "";
  }
  if (verb == "focus") {
    // The comma expression sets the kind and then returns the empty string that stands for
    // success; the same form is used in the branches below.
    if (w.size() == 2 && w[1] == "lost") return c.kind = K::FocusLost, "";
    if (w.size() == 2 && w[1] == "gained") return c.kind = K::FocusGained, "";
    return "'focus' takes 'lost' or 'gained'";
  }
  if (verb == "ad") {
    if (w.size() == 3 && w[1] == "show") return c.kind = K::AdShow, c.key = w[2], "";
    if (w.size() == 2 && w[1] == "close") return c.kind = K::AdClose, "";
    if (w.size() == 2 && w[1] == "click") return c.kind = K::AdClick, "";
    return "'ad' takes 'show KEY', 'close' or 'click'";
  }
  if (verb == "sound" || verb == "haptics") {
    c.kind = verb == "sound" ? K::Sound : K::Haptics;
    if (w.size() == 2 && (w[1] == "on" || w[1] == "off")) return c.on = w[1] == "on", "";
    return "'" + verb + "' takes 'on' or 'off'";
  }
  if (verb == "wait") {
    c.kind = K::Wait;
    static const char* const kConditions[] = {"over", "prompt", "menu", "tray", "ad", "no-ad",
                                              "popup", "no-popup", "dialog", "no-dialog", "banner"};
    // Has to list the same names as kConditions, which decides what is accepted. A new condition
    // also needs support in the runner's Holds().
    const std::string usage = "over|prompt|menu|tray|ad|no-ad|popup|no-popup|dialog|no-dialog|banner";
    if (w.size() < 2 || w.size() > 3) return "'wait' takes " + usage + " [SECONDS]";
    // Refusing an unknown name here reports a typing mistake before the game starts, rather than
    // as a wait that runs out.
    if (std::find(std::begin(kConditions), std::end(kConditions), w[1]) == std::end(kConditions))
      return "'wait' takes " + usage + ", not '" + w[1] + "'";
    c.key = w[1];
    c.seconds = kDefaultWaitSeconds;
    // The bound is optional: 'wait over 5' gives 5 seconds, while 'wait over' keeps the default
    // set above.
    if (w.size() == 3 && (!Real(w[2], c.seconds) || c.seconds < 0 || c.seconds > kMaxWaitSeconds))
      return "bound '" + w[2] + "' is not a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxWaitSeconds));
    return "";
  }
  if (verb == "tap") {
    c.kind = K::Tap;
    if (w.size() == 2 && (w[1] == "continue" || w[1] == "no-thanks" || w[1] == "menu" || w[1] == "bonus"))
      return c.key = w[1], "";
    return "'tap' takes continue, no-thanks, menu or bonus";
  }
  if (verb == "button") {
    c.kind = K::Button;
    if (auto e = count(1, "N (a button number from 0)"); !e.empty()) return e;
    if (!Whole(w[1], c.button) || c.button < 0) return "button '" + w[1] + "' is not a whole number of at least 0";
    return "";
  }
  if (verb == "swipe") {
    c.kind = K::Swipe;
    if (auto e = count(2, "up|down|left|right internal|public"); !e.empty()) return e;
    // The direction is stored in the fields that hold a point for press and move: 'swipe up
    // public' gives x = 0, y = 1 and the key 'public'.
    if (!Direction(w[1], c.x, c.y)) return "direction '" + w[1] + "' is not up, down, left or right";
    if (w[2] != "internal" && w[2] != "public") return "code area '" + w[2] + "' is not internal or public";
    return c.key = w[2], "";
  }
  if (verb == "hold") {
    c.kind = K::Hold;
    if (auto e = count(2, "long-press|internal|public SECONDS"); !e.empty()) return e;
    if (w[1] != "long-press" && w[1] != "internal" && w[1] != "public")
      return "area '" + w[1] + "' is not long-press, internal or public";
    if (!Real(w[2], c.seconds) || c.seconds < 0 || c.seconds > kMaxHoldSeconds)
      return "span '" + w[2] + "' is not a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxHoldSeconds));
    return c.key = w[1], "";
  }
  if (verb == "show") {
    c.kind = K::Show;
    if (w.size() == 2 && (w[1] == "legal" || w[1] == "rate" || w[1] == "support")) return c.key = w[1], "";
    return "'show' takes legal, rate or support";
  }
  if (verb == "banner") {
    c.kind = K::BannerClick;
    return w.size() == 2 && w[1] == "click" ? "" : "'banner' takes 'click'";
  }
  if (verb == "window") {
    c.kind = K::Window;
    if (auto e = count(1, "WxH (such as 1080x1920)"); !e.empty()) return e;
    const size_t x = w[1].find('x');
    // For '1080x1920' the split is at index 4, giving '1080' and '1920'. A missing side leaves an
    // empty word and a second 'x' stays in the height, and Whole() refuses both. The size limit is
    // tested last, once both numbers are read.
    if (x == std::string::npos || !Whole(w[1].substr(0, x), c.width) || !Whole(w[1].substr(x + 1), c.height) ||
        !Engine::HeadlessBackend::SizeAllowed(c.width, c.height))
      return "size '" + w[1] + "' is not WIDTHxHEIGHT within " + std::to_string(Engine::HeadlessBackend::kMaxSide) + " pixels a side";
    return "";
  }
  if (verb == "safe-area") {
    c.kind = K::SafeArea;
    if (auto e = count(2, "TOP BOTTOM (pixels)"); !e.empty()) return e;
    // Width holds the top inset and height the bottom one. There is no upper limit, because the
    // runner clamps them to the window's height.
    if (!Whole(w[1], c.width) || !Whole(w[2], c.height) || c.width < 0 || c.height < 0)
      return "insets '" + w[1] + " " + w[2] + "' are not two whole numbers of at least 0";
    return "";
  }
  if (verb == "dump") {
    c.kind = K::Dump;
    return count(0, "no arguments");
  }
  if (verb == "quit") {
    c.kind = K::Quit;
    return count(0, "no arguments");
  }
  return "unknown command '" + verb + "'";
}

}  // namespace

ScenarioScript ScenarioScript::Parse(const std::string& text) {
  ScenarioScript script;
  std::istringstream in(text);
  std::string line;
  // Every line is counted, skipped ones included, so the number matches what an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    // Drops the carriage return of a Windows line ending. Splitting into words would ignore it,
    // but 'type' takes its text from the raw line and would type it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto words = Words(line);
    // A comment may be indented, as the test looks at the first word. A '#' further along a line
    // is an ordinary part of it.
    if (words.empty() || words[0][0] == '#') continue;
    ScenarioCommand command;
    command.line = number;
    command.text = line;

    if (std::string problem = ParseLine(words, line, command); !problem.empty()) {
      script.error = "line " + std::to_string(number) + ": " + problem + " (\"" + line + "\")";
      // Drops the commands already read, so a caller cannot run the part before the bad line.
      script.commands.clear();
      return script;
    }
    script.commands.push_back(command);
  }
  return script;
}

// A file that cannot be read and a script that cannot be parsed both come back through the error
// field, so callers have one thing to test.
ScenarioScript ScenarioScript::Load(const std::string& path) {
  std::string text, error;
  if (!ReadTextFile(path, text, error)) {
    ScenarioScript script;
    script.error = "the script: " + error;
    return script;
  }
  ScenarioScript script = Parse(text);
  if (!script.error.empty()) script.error = path + ": " + script.error;
  return script;
}

}  // namespace App
