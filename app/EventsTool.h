#pragma once
// "blockpuzzle [--data-dir DIR] events [--service analytics|attribution|crash|native]
//  [--name NAME] [--since WHEN] [--json]": what the local outside services recorded, oldest
// first. It only reads the journal (no lock, nothing created), so it works while a game runs.
//
//   --name NAME   the record's name exactly (event, property, key, breadcrumb line); a final
//                 "*" matches any name that begins with the rest ("ZUBLifecycle *")
//   --since WHEN  records at or after WHEN: milliseconds since 1970, a UTC date or time
//                 ("2024-05-01", "2024-05-01T12:30", "2024-05-01T12:30:05Z"), or a span back
//                 from now ("90s", "15m", "2h", "7d")
//   --json        one JSON object: {"records": [...], "dropped": N, "missing": N, "torn": N,
//                 "damaged": N, "notes": [...]}; records in the journal's own form
// Text output is one line per record, then "#" lines on what was dropped or skipped.
// Exit status 0 (also for a folder without records); bad words are refused before, with 2.
#include <filesystem>
#include <string>
#include <vector>

namespace App {

// "" when `words` (after "events") form a command; else what is wrong.
std::string EventsWordsProblem(const std::vector<std::string>& words);
// Runs a well-formed command on the journal of `dataDir`; what it lists goes to `out`.
int RunEventsTool(const std::filesystem::path& dataDir, const std::vector<std::string>& words, std::string& out);

}  // namespace App
