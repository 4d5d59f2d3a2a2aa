#pragma once
// The platform log. Lines go to stderr unless a sink is set (tests capture them).
#include <functional>
#include <string>

namespace Engine::Log {

enum class Level { Info, Warning, Error };
void Write(Level level, const std::string& message);
inline void Info(const std::string& m) { Write(Level::Info, m); }
inline void Warning(const std::string& m) { Write(Level::Warning, m); }
inline void Error(const std::string& m) { Write(Level::Error, m); }
// Replaces the output; an empty function restores stderr. Info lines are dropped on stderr
// unless SetVerbose(true).
void SetSink(std::function<void(Level, const std::string&)> sink);
void SetVerbose(bool verbose);
// Whether an Info line reaches anyone (a sink, or stderr while verbose): callers that build a
// costly line can skip it otherwise.
bool InfoShown();

}  // namespace Engine::Log
