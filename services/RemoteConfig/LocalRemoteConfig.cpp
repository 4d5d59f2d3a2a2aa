/*
 * Answers fetches from a script, the cache, a URL or a file, and keeps the fetched values apart
 * from the active ones until they are activated. FetchAsync settles an answer or starts a
 * transfer, queues a Fetch and posts Poll, which posts itself again until the answer is ready and
 * due. Complete then updates the status, the state file and the journal before it calls back.
 * ActivateAsync moves _fetched into _active, which GetValueString reads ahead of the defaults.
 * LoadState and SaveState carry _active, _fetched and _fetchTimeMs across launches; the defaults
 * are not saved and must be set again.
 */
#include "services/RemoteConfig/LocalRemoteConfig.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/platform/Clock.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Log.h"
#include "engine/scene/Time.h"
#include "services/Local/MainThreadQueue.h"

namespace Services {
namespace {

namespace fs = std::filesystem;
constexpr const char* kTag = "[LocalRemoteConfig] - ";
constexpr const char* kService = "remote_config";

bool IsHttpUrl(const std::string& source) {
  std::string head = source.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

nlohmann::json ValuesJson(const RemoteConfigValues& values) {
  // Starts as an object so that an empty map is written as {} and not null, which LoadState would
  // reject for "active".
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values) object[key] = value;
  return object;
}

// Stricter than ParseRemoteConfigDocument, which has already turned numbers and bools into text:
// here one value that is not a string refuses the whole map.
std::optional<RemoteConfigValues> ValuesFrom(const nlohmann::json& object) {
  if (!object.is_object()) return std::nullopt;
  RemoteConfigValues values;
  for (const auto& [key, value] : object.items()) {
    if (!value.is_string()) return std::nullopt;
    values[key] = value.get<std::string>();
  }
  return values;
}

}  // namespace

RemoteConfigOutcome RemoteConfigOutcome::Parse(const std::string& text) {
  RemoteConfigOutcome outcome;
  // Plain success leaves here, so a kind still at Success further down means the text was not
  // understood.
  if (text.empty() || text == "success") return outcome;
  if (text == "failure") outcome.kind = Kind::Failure;
  else if (text == "throttled") outcome.kind = Kind::Throttled;
  else if (text == "never") outcome.kind = Kind::Never;
  else if (text.rfind("late:", 0) == 0) {
    const std::string number = text.substr(5);
    char* end = nullptr;
    // "late:2.5" gives 2.5 with end at the terminator. "late:2x" stops at the x and "late:" leaves
    // end null, so both fall through to the warning. The upper bound also keeps out infinity.
    const double seconds = number.empty() ? -1 : std::strtod(number.c_str(), &end);
    if (end && *end == '\0' && seconds >= 0 && seconds < 1e9) {
      outcome.kind = Kind::Late;
      outcome.lateSeconds = seconds;
    }
  }
  if (outcome.kind == Kind::Success)
    Engine::Log::Warning(kTag + std::string("BLOCKPUZZLE_REMOTE_CONFIG_OUTCOME=\"") + text +
                         "\" is not success, failure, throttled, late:SECONDS or never; success it is");
  return outcome;
}

RemoteConfigOutcome RemoteConfigOutcome::FromEnvironment() {
  const char* text = std::getenv("BLOCKPUZZLE_REMOTE_CONFIG_OUTCOME");
  return Parse(text ? text : "");
}

LocalRemoteConfig::LocalRemoteConfig(std::shared_ptr<ServiceJournal> journal, LocalRemoteConfigSettings settings)
    : _journal(std::move(journal)), _settings(std::move(settings)) {
  LoadState();
}

LocalRemoteConfig::~LocalRemoteConfig() {
  // Queued closures hold a bare this, so they are cancelled before the members go.
  MainThreadQueue::Cancel(this);
  _fetches.clear();  // each transfer is woken, aborted and joined
}

void LocalRemoteConfig::SetMinimumFetchIntervalMs(int64_t intervalMs) {
  // A negative interval becomes 0, and at 0 no age is below the interval, so the cache never
  // answers.
  _minimumIntervalMs = std::max<int64_t>(intervalMs, 0);
  Record("minimum_fetch_interval", "", {}, std::to_string(_minimumIntervalMs));
}

void LocalRemoteConfig::SetDefaultsAsync(const std::vector<std::pair<std::string, std::string>>& defaults,
                                         std::function<void(TaskResult)> done) {
  // Replaces the earlier defaults as a whole, and at once: GetValueString sees them before done is
  // called.
  _defaults = defaults;
  std::vector<AnalyticsParameter> parameters;
  for (const auto& [key, value] : defaults) parameters.push_back({key, value});
  Record("set_defaults", "", std::move(parameters));
  MainThreadQueue::Post(this, 1, [done = std::move(done)] {
    if (done) done(TaskResult{});
  });
}

// The order of the branches is the precedence: scripted failures first, then the cache, then the
// source. Whichever is chosen, done is left to Poll and Complete and never runs inside this call.
void LocalRemoteConfig::FetchAsync(std::function<void(TaskResult)> done) {
  const auto& outcome = _settings.outcome;
  Record("fetch", _settings.source.empty() ? "none" : IsHttpUrl(_settings.source) ? "http" : "file", {},
         _settings.source.empty() ? std::nullopt : std::optional(_settings.source));
  _status = LastFetchStatus::Pending;
  if (outcome.kind == RemoteConfigOutcome::Kind::Never) return;  // the task never completes
  Fetch fetch;
  fetch.id = _nextFetchId++;
  fetch.done = std::move(done);
  // Only delays the completion; the branches below still pick the answer now, and a transfer
  // starts now.
  if (outcome.kind == RemoteConfigOutcome::Kind::Late) fetch.dueTime = Engine::Time::unscaledTime() + outcome.lateSeconds;
  if (outcome.kind == RemoteConfigOutcome::Kind::Failure) {
    fetch.answer = {LastFetchStatus::Failure, FetchFailureReason::Error, std::nullopt, "the fetch failed (scripted outcome)"};
  } else if (outcome.kind == RemoteConfigOutcome::Kind::Throttled) {
    fetch.answer = {LastFetchStatus::Failure, FetchFailureReason::Throttled, std::nullopt, "the fetch was throttled (scripted outcome)"};
  } else if (const int64_t age = Now() - _fetchTimeMs; _fetchTimeMs > 0 && age >= 0 && age < _minimumIntervalMs) {
    // With the default interval of 43200000 ms, a success 60000 ms ago is answered here. A
    // _fetchTimeMs of 0 means no success yet, and a negative age means the clock was set back;
    // both go on to the source.
    fetch.answer.text = "answered from the cache: the last successful fetch is " + std::to_string(age) + " ms old";
    fetch.answer.fromCache = true;
  } else if (IsHttpUrl(_settings.source)) {
    fetch.http = std::make_unique<HttpFetch>(_settings.source, _settings.http);
  } else {
    fetch.answer = AnswerNow();
  }
  const uint64_t id = fetch.id;
  _fetches.push_back(std::move(fetch));
  // Poll gets the id and not a pointer, because adding or erasing other fetches can move the
  // elements of _fetches.
  MainThreadQueue::Post(this, 1, [this, id] { Poll(id); });
}

// Reads a file on the calling thread, inside FetchAsync. With no source the answer is a success
// without values, so Complete moves the fetch time but leaves _fetched alone.
LocalRemoteConfig::Answer LocalRemoteConfig::AnswerNow() const {
  if (_settings.source.empty()) return {LastFetchStatus::Success, FetchFailureReason::Invalid, std::nullopt, "defaults only"};
  std::string text, error;
  if (_settings.source.find("://") != std::string::npos)
    return {LastFetchStatus::Failure, FetchFailureReason::Error, std::nullopt,
            _settings.source + " is neither an http or https URL nor a file"};
  if (!Engine::ReadFileBounded(_settings.source, _settings.http.maxBodyBytes, text, error))
    return {LastFetchStatus::Failure, FetchFailureReason::Error, std::nullopt, error};
  return FromSource(text, _settings.source);
}

LocalRemoteConfig::Answer LocalRemoteConfig::FromSource(const std::string& text, const std::string& where) const {
  RemoteConfigValues values;
  std::string error;
  if (!ParseRemoteConfigDocument(text, values, error))
    return {LastFetchStatus::Failure, FetchFailureReason::Error, std::nullopt, where + ": " + error};
  // Counted before values is moved into the answer.
  const std::string count = std::to_string(values.size());
  return {LastFetchStatus::Success, FetchFailureReason::Invalid, std::move(values), count + " values from " + where};
}

void LocalRemoteConfig::Poll(uint64_t id) {
  const auto found = std::find_if(_fetches.begin(), _fetches.end(), [id](const Fetch& f) { return f.id == id; });
  if (found == _fetches.end()) return;
  // Both conditions must hold: a late:2 fetch started at 10.0 waits until 12.0 even when its
  // transfer ended at 10.3.
  if ((found->http && !found->http->done()) || Engine::Time::unscaledTime() < found->dueTime) {
    MainThreadQueue::Post(this, 1, [this, id] { Poll(id); });
    return;
  }
  Answer answer = std::move(found->answer);
  if (found->http) {
    HttpResult result = found->http->Take();
    answer = result.ok ? FromSource(result.body, _settings.source)
                       : Answer{LastFetchStatus::Failure, FetchFailureReason::Error, std::nullopt, _settings.source + ": " + result.error};
  }
  // The callback may start another fetch, which can reallocate _fetches. The entry is therefore
  // taken out first, and nothing uses found afterwards.
  const auto done = std::move(found->done);
  _fetches.erase(found);
  Complete(answer, done);
}

void LocalRemoteConfig::Complete(const Answer& answer, const std::function<void(TaskResult)>& done) {
  _status = answer.status;
  _reason = answer.status == LastFetchStatus::Failure ? answer.reason : FetchFailureReason::Invalid;
  // An answer from the cache must not move the time, or frequent fetches would keep pushing the
  // next real one away: after a success at hour 0 and a cached answer at hour 11, a fetch at hour
  // 13 goes to the source.
  if (answer.status == LastFetchStatus::Success && !answer.fromCache) {
    _fetchTimeMs = Now();
    // A success without values keeps what an earlier fetch left waiting for activation.
    if (answer.values) _fetched = answer.values;
    SaveState();
  } else {
    Engine::Log::Warning(kTag + std::string("fetch failed (") + Name(_reason) + "): " + answer.text);
  }
  Record("fetch_complete", Name(answer.status),
         answer.status == LastFetchStatus::Failure ? std::vector<AnalyticsParameter>{{"reason", std::string(Name(_reason))}}
                                                   : std::vector<AnalyticsParameter>{},
         answer.text);
  // The callback comes last, so it sees the new status, time and journal entry.
  if (!done) return;
  if (answer.status == LastFetchStatus::Success) done(TaskResult{});
  else done(TaskResult{TaskOutcome::Failed, answer.text});
}

void LocalRemoteConfig::ActivateAsync(std::function<void(TaskResult, bool activated)> done) {
  Record("activate", "");
  MainThreadQueue::Post(this, 1, [this, done = std::move(done)] {
    // Compared before the move below empties *_fetched. Values equal to the active ones are still
    // used up, but reported as nothing new.
    const bool activated = _fetched && *_fetched != _active;
    if (_fetched) {
      // The whole map is replaced, so a key missing from the new values falls back to its default.
      _active = std::move(*_fetched);
      _fetched.reset();
      SaveState();
    }
    Record("activate_complete", "", {}, activated ? "true" : "false");
    if (done) done(TaskResult{}, activated);
  });
}

std::string LocalRemoteConfig::GetValueString(const std::string& key) const {
  // An active value wins even when it is empty. Among defaults with the same key, the first in the
  // caller's order wins.
  if (const auto active = _active.find(key); active != _active.end()) return active->second;
  for (const auto& [k, value] : _defaults)
    if (k == key) return value;
  return "";
}

int64_t LocalRemoteConfig::Now() const {
  return _settings.clock ? _settings.clock() : Engine::Clock::NowMillis();
}

void LocalRemoteConfig::LoadState() {
  if (_settings.stateFile.empty()) return;
  std::string text, error;
  std::error_code ec;
  // No file is the normal first launch, so it passes without a warning.
  if (!fs::exists(_settings.stateFile, ec)) return;
  // Parsing without exceptions yields a discarded value for bad JSON. That is not an object, so it
  // ends in the warning below, as a failed read does.
  const nlohmann::json state = Engine::ReadFileBounded(_settings.stateFile, 4u << 20, text, error)
                                   ? nlohmann::json::parse(text, nullptr, false)
                                   : nlohmann::json();
  const auto active = state.is_object() ? ValuesFrom(state.value("active", nlohmann::json())) : std::nullopt;
  const auto time = state.is_object() ? state.find("fetchTimeMs") : state.end();
  if (!active || time == state.end() || !time->is_number_integer()) {
    Engine::Log::Warning(kTag + std::string("the remote configuration kept in ") + _settings.stateFile.string() +
                         " is unreadable; starting from the defaults");
    return;
  }
  // Members are set only after the checks, so a refused file leaves them at their initial values.
  // A null "fetched" is how SaveState writes that nothing waits, and it reads back as nullopt.
  _active = *active;
  _fetched = ValuesFrom(state.value("fetched", nlohmann::json()));
  _fetchTimeMs = std::max<int64_t>(time->get<int64_t>(), 0);
}

// Written aside and renamed into place, so a kill never leaves half a state.
void LocalRemoteConfig::SaveState() const {
  if (_settings.stateFile.empty()) return;
  nlohmann::json state = {{"fetchTimeMs", _fetchTimeMs},
                          {"active", ValuesJson(_active)},
                          {"fetched", _fetched ? ValuesJson(*_fetched) : nlohmann::json()}};
  // Without the replace handler, dump throws on text that is not valid UTF-8.
  const std::string text = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  if (!Engine::WriteFileReplacing(_settings.stateFile, {text}))
    Engine::Log::Warning(kTag + std::string("the remote configuration cannot be kept in ") + _settings.stateFile.string());
}

void LocalRemoteConfig::Record(const char* kind, const std::string& name, std::vector<AnalyticsParameter> parameters,
                               std::optional<std::string> value) const {
  // The journal is optional; without one, nothing is recorded.
  if (_journal) _journal->Append(kService, kind, name, std::move(parameters), std::move(value));
}

}  // namespace Services
