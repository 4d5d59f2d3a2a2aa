/*
 * Turns the store's saving flag into messages: Check compares it with a state kept for the whole
 * process and writes to stderr only on a change, while Summary words the same state for the end of
 * a run.
 */
#include "app/SaveStatus.h"

#include <cstdio>

#include "engine/platform/Preferences.h"

namespace App {
namespace {

struct State {
  bool checked = false;
  bool saving = true;
  std::string lastReason;  // why saving last stopped; empty when it never did
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void SaveStatus::Check() {
  State& s = S();
  const bool saving = Engine::Preferences::Saving();
  if (s.checked && saving == s.saving) return;
  const bool first = !s.checked;
  s.checked = true;
  s.saving = saving;
  if (!saving) {
    s.lastReason = Engine::Preferences::NotSavingReason();
    // Summary reads an empty lastReason as "saving never stopped", so a blank reason must be
    // replaced or the stop would go unreported there.
    if (s.lastReason.empty()) s.lastReason = "the store gave no reason";
    std::fprintf(stderr, "blockpuzzle: progress is not being saved (%s); playing on with the values that could be read\n",
                 s.lastReason.c_str());
  } else if (!first) {
    std::fprintf(stderr, "blockpuzzle: progress is being saved again\n");
  }
}

std::string SaveStatus::Summary() {
  const State& s = S();
  if (s.lastReason.empty()) return "";
  if (!s.saving) return "progress NOT saved: " + s.lastReason;
  return "progress was not saved for a while (" + s.lastReason + "); saved again since";
}

}  // namespace App
