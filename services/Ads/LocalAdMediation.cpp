/*
 * Simulates the setup calls and fullscreen loads of an ad service, writing calls and events to a
 * journal. A load request checks the unit's state, fixes the outcome at once and posts the answer
 * for later. When the answer runs, it moves the unit to Ready with its ad details or back to Idle,
 * then journals the event and calls the format's listener. Unit records sit in one map keyed by
 * format and id, which showing and the debugger read too. Loads are refused until the delayed
 * callback of InitializeSdk has run.
 */
#include "services/Ads/LocalAdMediation.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/Log.h"
#include "services/Local/MainThreadQueue.h"

namespace Services {
namespace {

constexpr const char* kTag = "[LocalAdMediation] - ";

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

const char* Bool(bool value) { return value ? "true" : "false"; }

}  // namespace

// Empty optional fields are left out rather than written blank. MakeInfo never sets a placement,
// so "loaded" records have none; ShowAd fills it in for the events of a show.
std::vector<AnalyticsParameter> AdInfoParameters(const AdInfo& info) {
  std::vector<AnalyticsParameter> out = {{"format", info.format},
                                         {"network", info.networkName},
                                         {"networkPlacement", info.networkPlacement},
                                         {"revenue", info.revenue},
                                         {"precision", info.revenuePrecision}};
  if (!info.placement.empty()) out.push_back({"placement", info.placement});
  if (!info.waterfallName.empty()) out.push_back({"waterfall", info.waterfallName});
  if (!info.dspName.empty()) out.push_back({"dsp", info.dspName});
  return out;
}

// The seed is read from the member because the parameter has already been moved from. This relies
// on _behaviour being declared before _random in the class.
LocalAdMediation::LocalAdMediation(std::shared_ptr<ServiceJournal> journal, AdBehaviour behaviour)
    : _journal(std::move(journal)), _behaviour(std::move(behaviour)), _random(_behaviour.seed) {}

// Posted callbacks capture this, so they are cancelled before anything is torn down. The loop ends
// only if RemoveView erases its entry from _views. A show cut off here reports no hidden event.
LocalAdMediation::~LocalAdMediation() {
  MainThreadQueue::Cancel(this);
  if (_show) RemoveScreen(*_show);
  while (!_views.empty()) RemoveView(*_views.begin()->second);
  CloseDebugger();
}

void LocalAdMediation::SetVerboseLogging(bool enabled) { Record("verbose", "", {}, Bool(enabled)); }

void LocalAdMediation::SetSdkKey(const std::string& key) {
  _sdkKey = key;
  Record("sdk_key", "", {}, key);
}

void LocalAdMediation::InitializeSdk(const std::vector<std::string>& adUnitIds, std::function<void()> onInitialized) {
  std::vector<AnalyticsParameter> units;
  for (const std::string& unit : adUnitIds) units.push_back({"unit", unit});
  // A second call is journaled with its units, but its onInitialized never runs and the first unit
  // list stays.
  if (_initCalled) {
    Engine::Log::Warning(kTag + std::string("InitializeSdk was called again; the second call is ignored"));
    units.push_back({"result", "ignored: called before"});
    Record("init", "", std::move(units));
    return;
  }
  _initCalled = true;
  _initUnits = adUnitIds;
  Record("init", "", std::move(units));
  // _initCalled is already set here, so a later call cannot rescue this case and every fullscreen
  // load stays refused.
  if (!_behaviour.initDelaySeconds) return;  // a service that never gets ready
  MainThreadQueue::PostAfterSeconds(this, *_behaviour.initDelaySeconds, [this, done = std::move(onInitialized)] {
    // The flag is set before the callback runs, so the callback may call LoadAd straight away.
    _initialized = true;
    Record("initialized", "");
    if (done) done();
  });
}

void LocalAdMediation::SetUserId(const std::string& id) { Record("user_id", "", {}, id); }
void LocalAdMediation::SetHasUserConsent(bool consented) { Record("consent", "", {}, Bool(consented)); }
void LocalAdMediation::SetDoNotSell(bool doNotSell) { Record("do_not_sell", "", {}, Bool(doNotSell)); }

void LocalAdMediation::SetTargetingKeywords(const std::vector<std::string>& keywords) {
  std::vector<AnalyticsParameter> list;
  for (const std::string& keyword : keywords) list.push_back({"keyword", keyword});
  Record("keywords", "", std::move(list));
}

void LocalAdMediation::SetLocalExtraParameter(AdFormat format, const std::string& unit, const std::string& name,
                                              const std::string& value) {
  Record("extra", unit, {{"format", AdFormatLabel(format)}, {"name", name}, {"value", value}});
  // UnitOf creates the record if the unit is new, so extras can be set before the first load.
  // LoadAd journals them as "extra." plus the name.
  SetExtra(UnitOf(format, unit).extras, name, value);
}

// Setting a name again replaces its value in place and keeps its position: a=1, b=2, a=3 leaves
// a=3, b=2.
void LocalAdMediation::SetExtra(Extras& extras, const std::string& name, const std::string& value) {
  auto it = std::find_if(extras.begin(), extras.end(), [&](const auto& e) { return e.first == name; });
  if (it != extras.end()) it->second = value;
  else extras.emplace_back(name, value);
}

void LocalAdMediation::SetListener(AdFormat format, FullscreenAdListener* listener) {
  if (!IsFullscreen(format)) {
    Engine::Log::Warning(kTag + std::string("SetListener takes fullscreen formats only; ") + AdFormatLabel(format) + " is ignored");
    return;
  }
  // The format's numeric value is the index, so the two fullscreen formats must be 0 and 1. The
  // pointer is not owned; Deliver reads it when an event runs, so a listener must be replaced or
  // set to nullptr before it dies.
  _listeners[static_cast<int>(format)] = listener;
}

void LocalAdMediation::LoadAd(AdFormat format, const std::string& unit) {
  Unit& u = UnitOf(format, unit);
  std::vector<AnalyticsParameter> parameters = {{"format", AdFormatLabel(format)}};
  for (const auto& [name, value] : u.extras) parameters.push_back({"extra." + name, value});
  // The first matching reason wins. A refused load is journaled with that reason but posts no
  // answer, so the listener hears nothing.
  const char* refused = !IsFullscreen(format)        ? "ignored: not a fullscreen format"
                        : !_initialized              ? "ignored: not initialized"
                        : u.state == State::Loading ? "ignored: already loading"
                        : u.state == State::Ready   ? "ignored: already loaded"
                                                     : nullptr;
  if (refused) {
    Engine::Log::Info(kTag + std::string("LoadAd(") + unit + ") " + refused);
    parameters.push_back({"result", refused});
    Record("load", unit, std::move(parameters));
    return;
  }
  Record("load", unit, std::move(parameters));
  const AdUnitBehaviour settings = _behaviour.For(format, unit);
  // The outcome is drawn before the latency, and that order is part of what a seed reproduces.
  // u.loads goes up only when a load is answered, and the Loading state keeps a second request
  // from using the same index meanwhile.
  const AdLoadStep step = NextLoadStep(settings, u.loads);
  u.state = State::Loading;
  if (step == AdLoadStep::Never) return;  // a load the network never answers: the unit stays loading
  MainThreadQueue::PostAfterSeconds(this, Draw(settings.loadLatencyMin, settings.loadLatencyMax),
                                    [this, format, unit, step] { FinishLoad(format, unit, step); });
}

// With scripted loads {Fail, Fill}, load 0 fails, load 1 fills, and load 2 onwards is drawn from
// the fill rate.
AdLoadStep LocalAdMediation::NextLoadStep(const AdUnitBehaviour& settings, int load) {
  const size_t index = static_cast<size_t>(load);
  return index < settings.loads.size() ? settings.loads[index]
         : Chance(settings.fillRate)   ? AdLoadStep::Fill
                                       : AdLoadStep::Fail;
}

// Looks the unit up without UnitOf, so asking about an unknown unit adds no record.
bool LocalAdMediation::IsAdReady(AdFormat format, const std::string& unit) const {
  const auto it = _units.find({format, unit});
  return it != _units.end() && it->second.state == State::Ready;
}

void LocalAdMediation::FinishLoad(AdFormat format, const std::string& unit, AdLoadStep step) {
  Unit& u = UnitOf(format, unit);
  const AdUnitBehaviour settings = _behaviour.For(format, unit);
  // Set on every answer, so a later fill clears an earlier failure in the debugger's list.
  u.lastLoadFailed = step == AdLoadStep::Fail;
  if (step == AdLoadStep::Fail) {
    // State and count are settled before delivery, so the listener may call LoadAd again from
    // inside OnAdLoadFailed.
    u.state = State::Idle;
    ++u.loads;
    Deliver(format, "load_failed", unit, settings.Silences("load_failed"), {{"code", settings.failure.codeName}, {"message", settings.failure.message}},
            [unit, error = settings.failure](FullscreenAdListener& l) { l.OnAdLoadFailed(unit, error); });
    return;
  }
  u.state = State::Ready;
  // The old count goes to MakeInfo, the same index that chose this load's outcome. Ready is
  // already set, so the listener can show the ad from OnAdLoaded.
  u.info = MakeInfo(format, unit, settings, u.loads++);
  Deliver(format, "loaded", unit, settings.Silences("loaded"), AdInfoParameters(u.info),
          [unit, info = u.info](FullscreenAdListener& l) { l.OnAdLoaded(unit, info); });
}

AdInfo LocalAdMediation::MakeInfo(AdFormat format, const std::string& unit, const AdUnitBehaviour& settings, int load) const {
  AdInfo info;
  info.adUnitIdentifier = unit;
  info.format = AdFormatLabel(format);
  // Networks take turns by load number, failed loads included: with two networks, loads 0, 1, 2
  // use entries 0, 1, 0. The list must not be empty, since its size is the divisor.
  const AdNetwork& network = settings.networks[static_cast<size_t>(load) % settings.networks.size()];
  info.networkName = settings.blocker ? "ZUBCustomAds" : network.name;
  info.networkPlacement = settings.blocker ? "blocker_" + Lower(info.format) : network.placement;
  info.revenue = settings.revenue;
  info.revenuePrecision = settings.precision;
  info.waterfallName = settings.waterfallName;
  info.waterfallTestName = settings.waterfallTestName;
  // A dsp set on the network wins even when it is an empty string; the unit's own applies only
  // when the network has none set.
  info.dspName = network.dsp.value_or(settings.dsp);
  return info;
}

void LocalAdMediation::Deliver(AdFormat format, const char* callback, const std::string& unit, bool silenced,
                               std::vector<AnalyticsParameter> parameters, const Call& call) {
  // Journaling comes first, so the event is on record even when the format has no listener.
  if (!Note(callback, unit, silenced, std::move(parameters)) || !IsFullscreen(format)) return;
  if (FullscreenAdListener* listener = _listeners[static_cast<int>(format)]) call(*listener);
}

bool LocalAdMediation::Note(const char* callback, const std::string& unit, bool silenced,
                            std::vector<AnalyticsParameter> parameters) {
  if (silenced) {
    // Keeps only the callback's name; the event's own parameters are dropped.
    Record("silenced", unit, {{"callback", callback}});
    return false;
  }
  Record(callback, unit, std::move(parameters));
  return true;
}

void LocalAdMediation::Record(const char* kind, const std::string& name, std::vector<AnalyticsParameter> parameters,
                              std::optional<std::string> value) {
  if (_journal) _journal->Append("ads", kind, name, std::move(parameters), std::move(value));
}

bool LocalAdMediation::Chance(double probability) {
  // Certain outcomes draw nothing, so a scripted unit does not move another unit's draws.
  if (probability >= 1) return true;
  if (probability <= 0) return false;
  // The draw lies in [0, 1), so a probability of 0.25 succeeds for values below 0.25.
  return Draw(0, 1) < probability;
}

double LocalAdMediation::Draw(double min, double max) {
  // An empty range leaves the generator untouched, so a fixed latency does not shift later draws.
  if (max <= min) return min;
  uint64_t z = (_random += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Dropping 11 bits leaves 53, as many as a double holds exactly, and the scale turns them into a
  // fraction in [0, 1). A fraction of 0.5 between 1 and 3 gives 2.
  return min + (max - min) * double(z >> 11) * 0x1.0p-53;
}

}  // namespace Services
