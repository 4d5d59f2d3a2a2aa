/*
 * Turns a JSON document into checked settings and works out the settings of one ad unit on
 * request. FromFile reads a bounded file and passes its text to FromText, which reads the
 * top-level values and runs each unit layer through the readers once, just to check it. The
 * document is then kept, and For replays the matching layers over the built-in values, relying on
 * those checks. One table from key to reader function drives both passes, and the Reader they
 * share keeps the first fault it meets.
 */
#include "services/Ads/AdBehaviour.h"

#include <algorithm>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/platform/FileText.h"

namespace Services {
namespace {

using nlohmann::json;

// 1048576 bytes. The limit applies to FromFile; FromText takes text of any length.
constexpr size_t kMaxFileBytes = 1u << 20;
// The names "silent" accepts. Silences compares whole strings, so a callback must be spelled the
// same here and where it is asked about, and a new one is refused until it is listed.
const std::vector<std::string> kCallbacks = {"loaded", "load_failed", "displayed", "display_failed",
                                             "hidden", "revenue",     "reward",    "clicked",
                                             "expanded", "collapsed"};

std::string Join(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

// Reads one layer of a document, stopping at the first fault; the fault names the key's path.
class Reader {
 public:
  // Keeps a reference, so the string must outlive the reader. It must also start empty, because
  // Fail leaves text that is already there.
  explicit Reader(std::string& error) : _error(error) {}

  // Returns false in every case, so a check can report and return in one statement. A later fault
  // does not replace the first.
  bool Fail(const std::string& path, const std::string& what) {
    if (_error.empty()) _error = path + " " + what;
    return false;
  }
  // Checks the type and refuses unlisted keys, but requires none: an empty object passes. A reader
  // that needs a key checks for it on its own.
  bool Object(const json& j, const std::string& path, const std::vector<std::string>& keys) {
    if (!j.is_object()) return Fail(path, "must be an object");
    for (const auto& [key, value] : j.items())
      if (std::find(keys.begin(), keys.end(), key) == keys.end())
        return Fail(Path(path, key), "is not a known key (" + Join(keys) + ")");
    return true;
  }
  // Both ends are allowed, and `out` changes only on success. The type is tested first because
  // get<double> throws on a value such as a string. An upper bound of 1e300 means there is no
  // practical limit, so the message names the lower bound alone.
  bool Number(const json& j, const std::string& path, double lo, double hi, double& out) {
    if (!j.is_number() || j.get<double>() < lo || j.get<double>() > hi)
      return Fail(path, hi >= 1e300 ? "must be a number of at least " + Text(lo) : "must be a number from " + Text(lo) + " to " + Text(hi));
    out = j.get<double>();
    return true;
  }
  bool String(const json& j, const std::string& path, std::string& out) {
    if (!j.is_string()) return Fail(path, "must be a string");
    out = j.get<std::string>();
    return true;
  }
  bool Bool(const json& j, const std::string& path, bool& out) {
    if (!j.is_boolean()) return Fail(path, "must be true or false");
    out = j.get<bool>();
    return true;
  }
  // Translates a word through the table. The fault lists the table's words in the map's sorted
  // order, as in "must be one of "fail", "fill", "never"".
  template <class T>
  bool Word(const json& j, const std::string& path, const std::map<std::string, T>& words, T& out) {
    std::vector<std::string> names;
    for (const auto& [name, value] : words) names.push_back("\"" + name + "\"");
    // A value that is not a string counts as not found, so it gets the same message as an unknown
    // word and get does not throw.
    const auto it = j.is_string() ? words.find(j.get<std::string>()) : words.end();
    if (it == words.end()) return Fail(path, "must be one of " + Join(names));
    out = it->second;
    return true;
  }
  template <class T>
  bool Words(const json& j, const std::string& path, const std::map<std::string, T>& words, std::vector<T>& out) {
    if (!j.is_array()) return Fail(path, "must be a list");
    // A layer's list replaces the one from an earlier layer instead of adding to it, and an empty
    // list clears it. After a fault the list is left half filled.
    out.clear();
    for (size_t i = 0; i < j.size(); ++i)
      if (!Word(j[i], path + "[" + std::to_string(i) + "]", words, out.emplace_back())) return false;
    return true;
  }
  // A member that is not named keeps its value, so a layer can change the message and leave
  // codeName as it was.
  bool Error(const json& j, const std::string& path, AdError& out) {
    return Object(j, path, {"codeName", "message"}) && Optional(j, path, "codeName", out.codeName) &&
           Optional(j, path, "message", out.message);
  }
  // A missing key is a success that leaves `out` alone. The contains test must come first, since
  // operator[] on a const object is undefined for a missing key.
  bool Optional(const json& j, const std::string& path, const char* key, std::string& out) {
    return !j.contains(key) || String(j[key], Path(path, key), out);
  }
  static std::string Path(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

 private:
  // Prints whole bounds without a fraction, 3600 rather than 3600.0, while 0.5 goes through dump.
  // The cast needs a value within the int64 range; the bounds printed in this file reach at most
  // 86400.
  static std::string Text(double v) {
    json j = v;
    return v == double(int64_t(v)) ? std::to_string(int64_t(v)) : j.dump();
  }
  std::string& _error;
};

bool Network(Reader& r, const json& j, const std::string& path, AdNetwork& out) {
  if (!r.Object(j, path, {"name", "placement", "dsp"})) return false;
  if (!j.contains("name")) return r.Fail(path, "needs a \"name\"");
  // emplace sets the optional before the text is read, so "dsp": "" is a value of its own,
  // different from leaving the key out.
  if (j.contains("dsp") && !r.String(j["dsp"], path + ".dsp", out.dsp.emplace())) return false;
  return r.Optional(j, path, "name", out.name) && r.Optional(j, path, "placement", out.placement);
}

// Accepts a single object as a list of one. Each entry starts blank, so {"name": "X"} ends with an
// empty placement, not with the one an earlier layer gave.
bool Networks(Reader& r, const json& j, const std::string& path, std::vector<AdNetwork>& out) {
  if (j.is_object()) {
    out.assign(1, {});
    return Network(r, j, path, out[0]);
  }
  // An empty list is refused, so a layer that passes leaves at least one network to take in turn.
  if (!j.is_array() || j.empty()) return r.Fail(path, "must be an object {name, placement, dsp} or a non-empty list of them");
  out.assign(j.size(), {});
  for (size_t i = 0; i < j.size(); ++i)
    if (!Network(r, j[i], path + "[" + std::to_string(i) + "]", out[i])) return false;
  return true;
}

// A single number s sets both ends: 2 gives a minimum and a maximum of 2 seconds.
bool Latency(Reader& r, const json& j, const std::string& path, AdUnitBehaviour& out) {
  if (j.is_number()) {
    if (!r.Number(j, path, 0, 1e300, out.loadLatencyMin)) return false;
    out.loadLatencyMax = out.loadLatencyMin;
    return true;
  }
  // The size and the types are tested before the values are read. [1, 1] passes; [3, 1] and [-1,
  // 2] do not.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number() || j[0].get<double>() < 0 ||
      j[1].get<double>() < j[0].get<double>())
    return r.Fail(path, "must be a number of seconds or a list [min, max] with 0 <= min <= max");
  out.loadLatencyMin = j[0].get<double>();
  out.loadLatencyMax = j[1].get<double>();
  return true;
}

bool Reward(Reader& r, const json& j, const std::string& path, AdReward& out) {
  if (!r.Object(j, path, {"label", "amount"}) || !r.Optional(j, path, "label", out.label)) return false;
  if (!j.contains("amount")) return true;
  // 1.0 is refused, as the parser stores it as a floating-point number. The range is checked in 64
  // bits before the value is read as int, which holds the limit of 1000000000.
  if (!j["amount"].is_number_integer() || j["amount"].get<int64_t>() < 0 || j["amount"].get<int64_t>() > 1'000'000'000)
    return r.Fail(Reader::Path(path, "amount"), "must be a whole number from 0 to 1000000000");
  out.amount = j["amount"].get<int>();
  return true;
}

// Maps each name to itself, so that Words can check the list and copy the text as it stands.
bool Silent(Reader& r, const json& j, const std::string& path, std::vector<std::string>& out) {
  std::map<std::string, std::string> names;
  for (const std::string& c : kCallbacks) names[c] = c;
  return r.Words(j, path, names, out);
}

using UnitKey = std::function<bool(Reader&, const json&, const std::string&, AdUnitBehaviour&)>;

// Built on the first call and shared from then on. Unit takes its list of known keys from this
// table too, so one new entry makes a key both accepted and read. Each reader writes only the
// settings of its own key, which is what lets layers be put on top of one another.
const std::map<std::string, UnitKey>& UnitKeys() {
  static const std::map<std::string, UnitKey> keys = {
      {"fillRate", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return r.Number(j, p, 0, 1, u.fillRate); }},
      {"loadLatencySeconds", Latency},
      {"loads", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) {
         // The type is given explicitly because it cannot be deduced from a braced list.
         return r.Words<AdLoadStep>(j, p, {{"fill", AdLoadStep::Fill}, {"fail", AdLoadStep::Fail}, {"never", AdLoadStep::Never}}, u.loads);
       }},
      {"failure", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return r.Error(j, p, u.failure); }},
      {"network", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return Networks(r, j, p, u.networks); }},
      {"revenue", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) {
         // -1 is the one negative value let through; -0.5 is refused.
         if (!j.is_number() || (j.get<double>() < 0 && j.get<double>() != -1)) return r.Fail(p, "must be a number of at least 0, or -1");
         return u.revenue = j.get<double>(), true;
       }},
      {"precision", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) {
         return r.Word<std::string>(j, p, {{"exact", "exact"}, {"publisher_defined", "publisher_defined"}, {"estimated", "estimated"}, {"undefined", "undefined"}}, u.precision);
       }},
      {"waterfall", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) {
         return r.Object(j, p, {"name", "testName"}) && r.Optional(j, p, "name", u.waterfallName) && r.Optional(j, p, "testName", u.waterfallTestName);
       }},
      {"dsp", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return r.String(j, p, u.dsp); }},
      {"countdownSeconds", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return r.Number(j, p, 0, 3600, u.countdownSeconds); }},
      {"closeableAfterSeconds", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return r.Number(j, p, 0, 3600, u.closeableAfterSeconds); }},
      {"reward", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return Reward(r, j, p, u.reward); }},
      {"rewardTiming", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) {
         return r.Word<RewardTiming>(j, p, {{"before_hidden", RewardTiming::BeforeHidden}, {"after_hidden", RewardTiming::AfterHidden}, {"never", RewardTiming::Never}}, u.rewardTiming);
       }},
      {"displayFailure", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return r.Number(j, p, 0, 1, u.displayFailure); }},
      {"shows", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) {
         return r.Words<AdShowStep>(j, p, {{"ok", AdShowStep::Ok}, {"fail", AdShowStep::Fail}, {"never_answer", AdShowStep::NeverAnswer}}, u.shows);
       }},
      {"displayFailureError", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return r.Error(j, p, u.displayFailureError); }},
      {"blocker", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return r.Bool(j, p, u.blocker); }},
      {"silent", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return Silent(r, j, p, u.silent); }},
      {"refreshSeconds", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) { return r.Number(j, p, 1, 86400, u.refreshSeconds); }},
      {"autoCloseSeconds", [](Reader& r, const json& j, const std::string& p, AdUnitBehaviour& u) {
         // null empties the setting, so a unit can undo an "autoCloseSeconds" that "defaults" or
         // its format set.
         if (j.is_null()) return u.autoCloseSeconds.reset(), true;
         if (!j.is_number() || j.get<double>() < 0) return r.Fail(p, "must be a number of at least 0, or null");
         return u.autoCloseSeconds = j.get<double>(), true;
       }},
  };
  return keys;
}

// Puts one layer over `out`, changing only what the layer names. Unknown keys are refused before a
// value is applied, which also means at() below finds its entry. The parsed object keeps its keys
// sorted, so with two bad values the one whose key sorts first is reported.
bool Unit(Reader& r, const json& j, const std::string& path, AdUnitBehaviour& out) {
  std::vector<std::string> names;
  for (const auto& [name, read] : UnitKeys()) names.push_back(name);
  if (!r.Object(j, path, names)) return false;
  for (const auto& [key, value] : j.items())
    if (!UnitKeys().at(key)(r, value, Reader::Path(path, key), out)) return false;
  return true;
}

// The chain stops at the first fault. Absent keys keep the values `out` came with; on a fault the
// earlier keys are already written, and FromText then returns no behaviour.
bool HeaderBidding(Reader& r, const json& j, const std::string& path, HeaderBiddingBehaviour& out) {
  using Answer = HeaderBiddingBehaviour::Answer;
  return r.Object(j, path, {"latencySeconds", "answer", "errorCode", "errorMessage"}) &&
         (!j.contains("latencySeconds") || r.Number(j["latencySeconds"], path + ".latencySeconds", 0, 1e300, out.latencySeconds)) &&
         (!j.contains("answer") ||
          r.Word<Answer>(j["answer"], path + ".answer", {{"response", Answer::Response}, {"error", Answer::Error}, {"never", Answer::Never}}, out.answer)) &&
         r.Optional(j, path, "errorCode", out.errorCode) && r.Optional(j, path, "errorMessage", out.errorMessage);
}

// These names must match the keys Layers accepts under "formats", or For would pass over a
// format's layer. The last return covers a value outside the enum.
const char* FormatKey(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
    case AdFormat::MRec: return "mrec";
  }
  return "interstitial";
}

// Checks the unit layers without keeping their values. One scratch object can serve them all
// because no reader's check depends on what an earlier layer wrote.
bool Layers(Reader& r, const json& doc) {
  AdUnitBehaviour scratch;
  if (doc.contains("defaults") && !Unit(r, doc["defaults"], "defaults", scratch)) return false;
  if (doc.contains("formats")) {
    if (!r.Object(doc["formats"], "formats", {"interstitial", "rewarded", "banner", "mrec"})) return false;
    for (const auto& [format, layer] : doc["formats"].items())
      if (!Unit(r, layer, "formats." + format, scratch)) return false;
  }
  if (doc.contains("units")) {
    // Ad unit ids are free text, so only the type is checked here; the keys inside each unit are
    // still checked by Unit.
    if (!doc["units"].is_object()) return r.Fail("units", "must be an object of ad unit ids");
    for (const auto& [unit, layer] : doc["units"].items())
      if (!Unit(r, layer, "units." + unit, scratch)) return false;
  }
  return true;
}

}  // namespace

bool AdUnitBehaviour::Silences(const std::string& callback) const {
  return std::find(silent.begin(), silent.end(), callback) != silent.end();
}

std::optional<AdBehaviour> AdBehaviour::FromText(const std::string& text, std::string& error) {
  error.clear();
  // The arguments after the text mean no callback, no exceptions and comments allowed. Bad text
  // therefore comes back as a discarded value, tested next, instead of a throw.
  auto doc = std::make_shared<json>(json::parse(text, nullptr, false, true));
  if (doc->is_discarded()) return error = "the ad behaviour is not JSON", std::nullopt;
  Reader r(error);
  AdBehaviour behaviour;
  if (!r.Object(*doc, "the ad behaviour", {"seed", "initDelaySeconds", "defaults", "formats", "units", "headerBidding"}))
    return std::nullopt;
  if (doc->contains("seed")) {
    const json& seed = (*doc)["seed"];
    // The parser stores a whole number without a minus sign as unsigned, so 7 passes while -1, 7.5
    // and 7.0 are refused.
    if (!seed.is_number_unsigned()) return r.Fail("seed", "must be a whole number of at least 0"), std::nullopt;
    behaviour.seed = seed.get<uint64_t>();
  }
  if (doc->contains("initDelaySeconds")) {
    const json& delay = (*doc)["initDelaySeconds"];
    double seconds = 0;
    // Comparing a number with the text is simply false, so the word can be tested first. It
    // empties the optional, which otherwise starts at 0.5. For another bad value the number's
    // message is extended: "initDelaySeconds must be a number of at least 0 or "never"".
    if (delay == "never") behaviour.initDelaySeconds.reset();
    else if (r.Number(delay, "initDelaySeconds", 0, 1e300, seconds)) behaviour.initDelaySeconds = seconds;
    else return error += " or \"never\"", std::nullopt;
  }
  if (doc->contains("headerBidding") && !HeaderBidding(r, (*doc)["headerBidding"], "headerBidding", behaviour.headerBidding))
    return std::nullopt;
  if (!Layers(r, *doc)) return std::nullopt;
  // Stored only after each layer has passed, because For ignores faults. The document is const
  // from here on, and copies of the behaviour share it.
  behaviour._document = std::move(doc);
  return behaviour;
}

std::optional<AdBehaviour> AdBehaviour::FromFile(const std::filesystem::path& file, std::string& error) {
  std::string text;
  if (!Engine::ReadFileBounded(file, kMaxFileBytes, text, error)) return std::nullopt;
  auto behaviour = FromText(text, error);
  // FromText knows only paths inside the document, so the file's name is put in front of its
  // fault.
  if (!behaviour) error = file.string() + ": " + error;
  return behaviour;
}

// The layers are replayed on each call and the last one to name a key wins. With a "fillRate" of
// 0.5 in "defaults", 0.8 for banners and 0 for unit x, banner x gets 0, other banners 0.8 and
// rewarded units 0.5.
AdUnitBehaviour AdBehaviour::For(AdFormat format, const std::string& unit) const {
  AdUnitBehaviour out;
  // Set before the layers so that each of them can still change it; a "countdownSeconds" in
  // "defaults" replaces the 15 as well.
  if (format == AdFormat::Rewarded) out.countdownSeconds = 15;
  // A default-constructed behaviour has no document and gives the built-in values.
  if (!_document) return out;
  const char* formatKey = FormatKey(format);
  std::string ignored;  // every layer was checked by FromText
  Reader r(ignored);
  // Read through a const reference, where operator[] cannot add a missing key, so each lookup
  // below follows a contains.
  const json& doc = *_document;
  if (doc.contains("defaults")) Unit(r, doc["defaults"], "", out);
  if (doc.contains("formats") && doc["formats"].contains(formatKey)) Unit(r, doc["formats"][formatKey], "", out);
  if (doc.contains("units") && doc["units"].contains(unit)) Unit(r, doc["units"][unit], "", out);
  return out;
}

}  // namespace Services
