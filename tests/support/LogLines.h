#pragma once
// Collects the program's log while alive, each line with its level. The log has one sink, so
// one collector at a time; it is let go when the collector ends.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace TestSupport {

class LogLines {
 public:
  using Level = Engine::Log::Level;
  struct Line {
    Level level;
    std::string text;
    // "E ", "W " or "I " before the text: the form Count() matches and All() prints.
    std::string Tagged() const {
      return (level == Level::Error ? "E " : level == Level::Warning ? "W " : "I ") + text;
    }
  };

  LogLines() {
    Engine::Log::SetSink([this](Level level, const std::string& text) { lines.push_back({level, text}); });
  }
  ~LogLines() { Engine::Log::SetSink({}); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  // The texts logged at `level`, in order.
  std::vector<std::string> At(Level level) const {
    return Texts([level](const Line& l) { return l.level == level; });
  }
  std::vector<std::string> Errors() const { return At(Level::Error); }
  std::vector<std::string> Warnings() const { return At(Level::Warning); }
  std::vector<std::string> Infos() const { return At(Level::Info); }
  // The texts logged as warnings or errors, in order.
  std::vector<std::string> Problems() const {
    return Texts([](const Line& l) { return l.level != Level::Info; });
  }

  // Lines whose tagged form holds `part` ("I [ZUBDebug] - hi" holds "I [ZUBDebug]" and "hi").
  int Count(const std::string& part) const {
    return CountIf([&](const Line& l) { return l.Tagged().find(part) != std::string::npos; });
  }
  // Warnings and errors whose text holds `part`.
  int ProblemsMentioning(const std::string& part) const {
    return CountIf([&](const Line& l) { return l.level != Level::Info && l.text.find(part) != std::string::npos; });
  }
  // Whether any line's text holds `part`.
  bool Logged(const std::string& part) const {
    return CountIf([&](const Line& l) { return l.text.find(part) != std::string::npos; }) > 0;
  }
  // Lines whose text is exactly `text`.
  int CountExactly(const std::string& text) const {
    return CountIf([&](const Line& l) { return l.text == text; });
  }
  // Every line, tagged, one a line: for a failure message.
  std::string All() const {
    std::string all;
    for (const Line& l : lines) all += l.Tagged() + "\n";
    return all;
  }
  void Clear() { lines.clear(); }

  std::vector<Line> lines;

 private:
  template <typename Pred>
  std::vector<std::string> Texts(Pred keep) const {
    std::vector<std::string> texts;
    for (const Line& l : lines)
      if (keep(l)) texts.push_back(l.text);
    return texts;
  }
  template <typename Pred>
  int CountIf(Pred keep) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), keep));
  }
};

}  // namespace TestSupport
