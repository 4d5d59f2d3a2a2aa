#pragma once
// The clock that paces the preferences store's retries after a failed write, a seam so that a
// test can pass a pause without waiting. Production code only reads Now().
#include <chrono>
#include <functional>

namespace Engine::PreferencesFaults {

using Clock = std::chrono::steady_clock;
// The clock of retry pauses: steady_clock unless a test set another (an empty one restores it).
Clock::time_point Now();
void SetClock(std::function<Clock::time_point()> now);

}  // namespace Engine::PreferencesFaults
