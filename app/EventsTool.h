#pragma once
// "blockpuzzle [--data-dir DIR] events [--service analytics|attribution|crash|native|remote_config|ads]
//  [--name NAME] [--since WHEN] [--json]": what the local outside services recorded, oldest
// first. It only reads the journals (no lock, nothing created), so it works while a game runs.
//
// Two journals are read: the main one (`dataDir`/services: analytics, attribution, native,
// remote_config and ads) and the crash reporter's small rolling one (`dataDir`/services/crash), each numbered on its own.
// The listing merges them by time; each journal's records keep their own order, and on equal
// times the main journal's record comes first. "--service crash" reads only the crash journal,
// any other service only the main one. A journal whose folder is missing reads as empty.
//
//   --name NAME   the record's name exactly (event, property, key, breadcrumb line); a final
//                 "*" matches any name that begins with the rest ("ZUBLifecycle *")
//   --since WHEN  records at or after WHEN: milliseconds since 1970, a UTC date or time
//                 ("2024-05-01", "2024-05-01T12:30", "2024-05-01T12:30:05Z"), or a span back
//                 from now ("90s", "15m", "2h", "7d")
//   --json        one JSON object, records in the journals' own form:
//                 {"records": [...], "dropped": N, "missing": N, "torn": N, "damaged": N,
//                  "notes": [...],
//                  "journals": {"main": {"folder": "...", "dropped": N, "missing": N, "torn": N,
//                                        "damaged": N, "notes": [...]},
//                               "crash": {...the same...}}}
//                 "journals" holds the journals read. The top-level counts and notes are those
//                 of the first one read: the main journal, or the crash journal for
//                 "--service crash" (so breadcrumbs dropped by their small bound never read
//                 as lost events).
// Text output is one line per record, then "#" lines on what was dropped or skipped: the main
// journal's first, then the crash journal's, which begin "# crash journal: ".
// Exit status 0 (also for a folder without records); bad words are refused before, with 2.
#include <filesystem>
#include <string>
#include <vector>

namespace App {

// "" when `words` (after "events") form a command; else what is wrong.
std::string EventsWordsProblem(const std::vector<std::string>& words);
// Runs a well-formed command on the journals of `dataDir`; what it lists goes to `out`.
int RunEventsTool(const std::filesystem::path& dataDir, const std::vector<std::string>& words, std::string& out);

}  // namespace App
