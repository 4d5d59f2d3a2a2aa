/*
 * Sends each log line to the sink when one is set, otherwise to stderr with a tag for its level.
 */
#include "engine/platform/Log.h"

#include <cstdio>

namespace Engine::Log {
namespace {
std::function<void(Level, const std::string&)> g_sink;
bool g_verbose = false;
}  // namespace

void Write(Level level, const std::string& message) {
  if (g_sink) {
    g_sink(level, message);
    return;
  }
  // Checked after the sink, so a sink receives Info lines even when verbose is off.
  if (level == Level::Info && !g_verbose) return;
  const char* tag = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
  std::fprintf(stderr, "%s%s\n", tag, message.c_str());
}

void SetSink(std::function<void(Level, const std::string&)> sink) { g_sink = std::move(sink); }
void SetVerbose(bool verbose) { g_verbose = verbose; }
bool InfoShown() { return g_sink || g_verbose; }

}  // namespace Engine::Log
