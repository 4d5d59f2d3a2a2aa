/*
 * Passes calls on to the journal through Record, with LogEvent alone held back by readiness.
 * CreateApp fixes a target frame and IsReady compares the frame counter with it, so becoming ready
 * needs no callback or per-frame update.
 */
#include "services/Analytics/LocalAnalytics.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/scene/Time.h"

namespace Services {

// A negative delay counts as 0; otherwise -1 at frame 0 would give a target of -1, which means
// CreateApp was not called.
LocalAnalytics::LocalAnalytics(std::shared_ptr<ServiceJournal> journal, int readyAfterFrames)
    : _journal(std::move(journal)), _readyAfterFrames(std::max(readyAfterFrames, 0)) {}

void LocalAnalytics::CreateApp() {
  // Only the first call sets the target: at frame 10 with a delay of 2 it is frame 12, and later
  // calls do not push it back.
  if (_readyFrame < 0) _readyFrame = Engine::Time::frameCount() + _readyAfterFrames;
}

bool LocalAnalytics::IsReady() const { return _readyFrame >= 0 && Engine::Time::frameCount() >= _readyFrame; }

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
  Record("collection", "", {}, enabled ? "true" : "false");
}

void LocalAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
  if (!IsReady()) {
    Engine::Log::Error("[LocalAnalytics] - event \"" + name + "\" logged before the default app is ready" +
                       (_readyFrame < 0 ? " (CreateApp was not called)" : "") + "; it is not recorded");
    return;
  }
  Record("event", name, parameters);
}

void LocalAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  Record("user_property", name, {}, value);
}

void LocalAnalytics::SetUserId(const std::string& id) { Record("user_id", "", {}, id); }

void LocalAnalytics::SetAllowAdPersonalizationSignals(bool allowed) {
  Record("ad_personalization", "", {}, allowed ? "true" : "false");
}

void LocalAnalytics::Record(const char* kind, const std::string& name, std::vector<AnalyticsParameter> parameters,
                            std::optional<std::string> value) {
  if (_journal) _journal->Append("analytics", kind, name, std::move(parameters), std::move(value));
}

}  // namespace Services
