/*
 * Hands out the time from the function set last, or from steady_clock while none is set.
 */
#include "engine/platform/PreferencesFaults.h"

namespace Engine::PreferencesFaults {
namespace {

std::function<Clock::time_point()> g_now;

}  // namespace

Clock::time_point Now() { return g_now ? g_now() : Clock::now(); }
void SetClock(std::function<Clock::time_point()> now) { g_now = std::move(now); }

}  // namespace Engine::PreferencesFaults
