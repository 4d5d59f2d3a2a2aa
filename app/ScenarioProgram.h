#pragma once
// The program's headless tool modes: scenario scripts (--script, --dump-state), the bot
// (--autoplay) and the preferences subcommands ("prefs ..."). Run() hands over to these
// after the runtime (folders, seeds) is prepared and the data folder is open for the mode.
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/ScenarioScript.h"

namespace App {

// Whether the options ask for a tool mode rather than play.
bool WantsScenario(const Options& options);
bool WantsPrefsTool(const Options& options);
// Exit statuses: 0; 1 for a failed screenshot or a change that could not be saved; 2 for a bad
// script, command or import file; 3 when --autoplay stopped before playing its games.
// The --script file (none: no commands); 2 with the message on stderr when it is bad. Called
// before the data folder is opened, so a bad script changes nothing.
int LoadScript(const Options& options, ScenarioScript& script);
int RunScenario(const Options& options, const ScenarioScript& script);
int RunPrefs(const Options& options);
// The run's test tag string (--tags), which replaces the stored one for this run only.
std::optional<std::string> TestTags(const Options& options);

}  // namespace App
