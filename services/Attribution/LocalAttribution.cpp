/*
 * Simulates an attribution client from a ConversionScenario, which is parsed from text or read
 * from a file. Construction settles the device id and whether this is a first launch, StartSDK
 * queues one Deliver, and Deliver journals the outcome before telling the listener. The listener
 * is looked up only at delivery, so it can be set, replaced or cleared while the answer is
 * pending.
 */
#include "services/Attribution/LocalAttribution.h"

#include <algorithm>
#include <cstdlib>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/platform/Clock.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Log.h"
#include "services/Local/MainThreadQueue.h"

namespace Services {
namespace {

namespace fs = std::filesystem;
constexpr const char* kTag = "[LocalAttribution] - ";
constexpr const char* kIdFile = "attribution-device-id";
constexpr size_t kIdFileMaxBytes = 4096;  // an id is some 33 bytes: anything far larger is no id

// The client's id form: install time in ms, "-", 19 random digits.
bool IsDeviceId(const std::string& id) {
  const size_t dash = id.find('-');
  auto digits = [&](size_t from, size_t to) {
    // An empty range is not a number, so an id that starts with the dash is refused.
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
      if (id[i] < '0' || id[i] > '9') return false;
    return true;
  };
  // A 13-digit time puts the dash at index 13 and makes the id 13 + 1 + 19 = 33 long. The npos
  // test must come first, because dash + 20 would wrap around. The limit of 19 digits is the
  // longest a positive 64-bit time can be.
  return dash != std::string::npos && dash <= 19 && digits(0, dash) && id.size() == dash + 20 && digits(dash + 1, id.size());
}

std::string MakeDeviceId() {
  // Its own generator: the game's seeded one must not see draws it did not ask for.
  std::random_device device;
  // Two 32-bit draws fill the 64-bit seed. The cast comes before the shift because shifting a
  // 32-bit value by 32 is undefined.
  std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
  std::string digits;
  for (int i = 0; i < 19; ++i) digits += static_cast<char>('0' + generator() % 10);
  // A clock set before 1970 would make an id that reads back as none, and a new one each launch.
  return std::to_string(std::max<int64_t>(Engine::Clock::NowMillis(), 0)) + "-" + digits;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

Fields NonOrganicStock() {
  return {{"af_status", "Non-organic"},   {"media_source", "qa_network"}, {"campaign", "QA Campaign"},
          {"af_siteid", "qa_site"},       {"af_sub1", "qa_sub1"},         {"af_sub2", "qa_sub2"},
          {"af_sub3", "qa_sub3"},         {"af_sub4", "qa_sub4"},         {"af_sub5", "qa_sub5"},
          {"clickid", "qa_click"},        {"af_keywords", "qa keywords"}, {"click_time", "2024-01-01 00:00:00.000"},
          {"install_time", "2024-01-01 00:01:00.000"}, {"agency", "qa_agency"}, {"is_fb", "false"},
          {"ad_id", "qa_ad"},             {"campaign_id", "qa_campaign_id"}, {"adset", "qa_adset"},
          {"adset_id", "qa_adset_id"},    {"orig_cost", "0.0"},           {"cost_cents_USD", "0"}};
}

// Replaces the value where the key already stands, so the key keeps its place in the output, or
// appends a new pair at the end.
void Put(Fields& fields, const std::string& key, const std::string& value) {
  for (auto& [k, v] : fields)
    if (k == key) {
      v = value;
      return;
    }
  fields.emplace_back(key, value);
}

}  // namespace

// Splits at the first colon only, so "fail:a:b" gives the message "a:b". Without a colon, substr
// takes the whole text as the word.
ConversionScenario ConversionScenario::Parse(const std::string& text) {
  ConversionScenario scenario;
  const size_t colon = text.find(':');
  const std::string word = text.substr(0, colon);
  const std::string rest = colon == std::string::npos ? "" : text.substr(colon + 1);
  if (word == "non-organic") {
    scenario.kind = Kind::NonOrganic;
    // Pairs without "=" or with an empty key are skipped silently, and only the first "=" divides
    // a pair: "a=1,,b=x=y" gives a as "1" and b as "x=y".
    for (size_t start = 0; start < rest.size();) {
      // With no comma left, find returns npos; clamping it to the length takes the last pair and
      // puts start past the end, which stops the loop.
      const size_t comma = std::min(rest.find(',', start), rest.size());
      const std::string pair = rest.substr(start, comma - start);
      const size_t eq = pair.find('=');
      if (eq != std::string::npos && eq > 0) scenario.values.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
      start = comma + 1;
    }
  } else if (word == "fail") {
    scenario.kind = Kind::Failure;
    // "fail" and "fail:" both keep the default message.
    if (!rest.empty()) scenario.error = rest;
  } else if (word == "none" && rest.empty()) {
    scenario.kind = Kind::Silent;
  } else if (!(word == "organic" && rest.empty()) && !text.empty()) {
    // Also reached by "none:x" and "organic:x", since those words take no argument. Empty text
    // stays quiet because it stands for an unset variable. The kind is still the default, Organic.
    Engine::Log::Warning(kTag + std::string("BLOCKPUZZLE_ATTRIBUTION=\"") + text +
                         "\" is not organic, non-organic[:KEY=VALUE,...], fail[:MESSAGE] or none; organic it is");
  }
  return scenario;
}

std::optional<ConversionScenario> ConversionScenario::FromFile(const fs::path& file, std::string& error) {
  std::string text;
  if (!Engine::ReadFileBounded(file, 1u << 20, text, error)) return std::nullopt;
  // With exceptions turned off, bad JSON comes back as a discarded value. That is not an object
  // either, so the one test below catches both cases.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_object()) {
    error = file.string() + (parsed.is_discarded() ? " is not JSON" : " is not one JSON object of conversion data");
    return std::nullopt;
  }
  ConversionScenario scenario;
  scenario.kind = Kind::Given;
  // Keeps the file's own text, not a dump of the parsed value, so spacing and key order reach the
  // listener unchanged.
  scenario.data = std::move(text);
  return scenario;
}

ConversionScenario ConversionScenario::FromEnvironment() {
  const char* text = std::getenv("BLOCKPUZZLE_ATTRIBUTION");
  // getenv returns null for an unset variable, and a std::string must not be built from null.
  return Parse(text ? text : "");
}

LocalAttribution::LocalAttribution(std::shared_ptr<ServiceJournal> journal, ConversionScenario scenario)
    : _journal(std::move(journal)), _scenario(std::move(scenario)) {
  LoadOrMakeDeviceId();
}

// The queued delivery captures this, so it must not outlive the object.
LocalAttribution::~LocalAttribution() { MainThreadQueue::Cancel(this); }

// Reuses the stored id when it has the right form; otherwise makes one, marks a first launch and
// tries to store it. Without a journal there is no folder, so the path stays empty and the id
// lasts only for this process.
void LocalAttribution::LoadOrMakeDeviceId() {
  const fs::path file = _journal ? _journal->folder() / kIdFile : fs::path();
  std::string stored, error;
  std::error_code ec;
  // The error_code overload reports a failed lookup as false where the other would throw.
  const bool present = !file.empty() && fs::exists(file, ec);
  const bool read = present && Engine::ReadFileBounded(file, kIdFileMaxBytes, stored, error);
  // The file is written with a newline after the id; left in place, it would fail the exact length
  // check in IsDeviceId.
  if (!stored.empty() && stored.back() == '\n') stored.pop_back();
  if (IsDeviceId(stored)) {
    _deviceId = stored;
    return;
  }
  // An empty file that reads well is replaced without this warning.
  if (present && (!read || !stored.empty())) Engine::Log::Warning(kTag + std::string("the device id in ") + file.string() + " is unreadable; a new one is made");
  _deviceId = MakeDeviceId();
  // Set before the write is tried, so where the id cannot be kept, each launch counts as the
  // first.
  _firstLaunch = true;
  if (file.empty() || !Engine::WriteFileReplacing(file, {_deviceId, "\n"}))
    Engine::Log::Warning(kTag + std::string("the device id cannot be kept in ") + file.string() +
                         "; the next launch will make another");
}

void LocalAttribution::InitSDK(const std::string& devKey, const std::string& appId, ConversionDataListener* listener) {
  // The pointer is borrowed and replaces any earlier listener, even after StartSDK, as long as the
  // delivery has not run.
  _listener = listener;
  Record("init", "", {{"devKey", devKey}, {"appId", appId}});
}

void LocalAttribution::ClearConversionListener(ConversionDataListener* listener) {
  // The comparison keeps an old listener that is going away from unregistering a newer one.
  if (listener == _listener) _listener = nullptr;
}

void LocalAttribution::StartSDK() {
  Record("start", "");
  // Repeated starts are journalled above but queue nothing more.
  if (_started) return;  // conversion data comes once per launch
  _started = true;
  if (_scenario.kind != ConversionScenario::Kind::Silent)
    MainThreadQueue::Post(this, _scenario.delayFrames, [this] { Deliver(); });
}

std::string LocalAttribution::ConversionData() const {
  // Given data goes out untouched, so is_first_launch is not added to it.
  if (_scenario.kind == ConversionScenario::Kind::Given) return _scenario.data;
  Fields fields;
  if (_scenario.kind == ConversionScenario::Kind::NonOrganic) {
    fields = NonOrganicStock();
    // Applied after the stock set so the scenario's values win; "campaign=X" replaces "QA
    // Campaign" in place.
    for (const auto& [key, value] : _scenario.values) Put(fields, key, value);
  } else {
    fields = {{"af_status", "Organic"}};
  }
  // Put last, so the real launch state overrides a scenario value for the same key.
  Put(fields, "is_first_launch", _firstLaunch ? "true" : "false");
  // The ordered type writes keys as they were inserted, where plain nlohmann::json would sort
  // them.
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (const auto& [key, value] : fields) data[key] = value;
  // The replace handler substitutes invalid UTF-8, which can come in through the scenario text;
  // the default handler would throw.
  return data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void LocalAttribution::Deliver() {
  if (_scenario.kind == ConversionScenario::Kind::Failure) {
    // Journalled even when no listener is left to hear it.
    Record("conversion_failed", "", {}, _scenario.error);
    if (_listener) _listener->onConversionDataFail(_scenario.error);
    return;
  }
  const std::string data = ConversionData();
  Record("conversion", "", {}, data);
  if (_listener) _listener->onConversionDataSuccess(data);
}

void LocalAttribution::AnonymizeUser(bool anonymize) { Record("anonymize", "", {}, anonymize ? "true" : "false"); }

void LocalAttribution::SetCustomerUserId(const std::string& id) { Record("customer_user_id", "", {}, id); }

void LocalAttribution::SendEvent(const std::string& name, const AttributionParameters& parameters) {
  std::vector<AnalyticsParameter> text;
  text.reserve(parameters.size());
  for (const auto& [key, value] : parameters) text.push_back({key, value});
  Record("event", name, std::move(text));
}

void LocalAttribution::SetSharingFilterForPartners(const std::vector<std::string>& partners) {
  std::vector<AnalyticsParameter> list;
  // The entries share the name "partner", so the list keeps its order and any duplicates.
  for (const std::string& partner : partners) list.push_back({"partner", partner});
  Record("sharing_filter", "", std::move(list));
}

void LocalAttribution::Record(const char* kind, const std::string& name, std::vector<AnalyticsParameter> parameters,
                              std::optional<std::string> value) {
  if (_journal) _journal->Append("attribution", kind, name, std::move(parameters), std::move(value));
}

}  // namespace Services
