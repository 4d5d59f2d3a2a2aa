#pragma once
// How the local ad mediation and header-bidding services behave, per ad unit, so a test or a
// QA run can script every case. One JSON document (comments allowed):
//
//   { "seed": 7,                      // the services' own generator (never the game's)
//     "initDelaySeconds": 0.5,        // InitializeSdk answers after this much real time;
//                                     // "never": it never answers
//     "defaults": { UNIT },           // over the built-in values below
//     "formats":  { "interstitial": { UNIT }, "rewarded": { UNIT },     // over "defaults"
//                   "banner": { UNIT }, "mrec": { UNIT } },
//     "units":    { "<ad unit id>": { UNIT } },                        // over its format's
//     "headerBidding": { "latencySeconds": 0.3, "answer": "response" | "error" | "never",
//                        "errorCode": "NO_BID", "errorMessage": "no bid" } }
//
// UNIT, every key optional (a layer only changes what it names; objects change the members
// they name):
//   "fillRate": 0..1                     chance that a load fills (after "loads" is used up)
//   "loadLatencySeconds": s | [min, max] real seconds until a load answers
//   "loads": ["fill", "fail", "never"]   the unit's first loads, in order; "never" leaves the
//                                        load unanswered (the unit stays loading; an ad view
//                                        gives it up after "refreshSeconds")
//   "failure": {"codeName", "message"}   the error of a failed load
//   "network": {"name", "placement", "dsp"} or a list of them, taken in turn, load after load
//   "revenue": USD >= 0, or -1 (the network does not say)
//   "precision": "exact" | "publisher_defined" | "estimated" | "undefined"
//   "waterfall": {"name", "testName"}    "dsp": the bidding network's demand source, or ""
//   "countdownSeconds": s                the ad screen's countdown (the reward's wait)
//   "closeableAfterSeconds": s           interstitials: when the close button works
//   "reward": {"label", "amount"}        rewarded units
//   "rewardTiming": "before_hidden" | "after_hidden" | "never"
//   "displayFailure": 0..1               chance that a show of a ready unit fails
//   "shows": ["ok", "fail", "never_answer"]  the unit's first shows, before "displayFailure"
//   "displayFailureError": {"codeName", "message"}
//   "blocker": true                      fills as the custom network's blocker placeholder
//   "silent": ["loaded", "load_failed", "displayed", "display_failed", "hidden", "revenue",
//              "reward", "clicked", "expanded", "collapsed"]
//                                        callbacks that never reach the listener (what they
//                                        report still happens)
//   "refreshSeconds": s                  banners and MRECs: real seconds between the loads of
//                                        a shown view's automatic refresh (1 to 86400)
//   "autoCloseSeconds": s | null         the viewer closes the ad after s real seconds on
//                                        screen (headless runs, soaks); null: a person does
//
// A key that is not listed, or a value of the wrong type or range, is an error naming its
// path ("units.bp-x.fillRate must be a number from 0 to 1"), so a typo never passes silently.
// A default-constructed AdBehaviour is usable: every load fills.
// Depends on: AdMediationService (the value types), engine FileText, nlohmann::json.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/Ads/AdMediationService.h"

namespace Services {

enum class AdLoadStep { Fill, Fail, Never };
enum class AdShowStep { Ok, Fail, NeverAnswer };
enum class RewardTiming { BeforeHidden, AfterHidden, Never };

struct AdNetwork {
  std::string name;
  std::string placement;
  std::optional<std::string> dsp;  // over the unit's "dsp" for ads this network fills
};

struct AdUnitBehaviour {
  double fillRate = 1;
  double loadLatencyMin = 1, loadLatencyMax = 2;
  std::vector<AdLoadStep> loads;
  AdError failure{"NO_FILL", "No ad available (local stand-in)"};
  std::vector<AdNetwork> networks{{"AppLovin", "local-applovin", std::nullopt}};
  double revenue = 0.0123;
  std::string precision = "exact";
  std::string waterfallName = "Local Waterfall";
  std::string waterfallTestName;
  std::string dsp;
  double countdownSeconds = 5;
  double closeableAfterSeconds = 5;
  AdReward reward{"coins", 1};
  RewardTiming rewardTiming = RewardTiming::BeforeHidden;
  double displayFailure = 0;
  std::vector<AdShowStep> shows;
  AdError displayFailureError{"AD_DISPLAY_FAILED", "The ad could not be shown (local stand-in)"};
  bool blocker = false;
  std::vector<std::string> silent;
  std::optional<double> autoCloseSeconds;
  double refreshSeconds = 30;

  // Whether `callback` ("loaded", "hidden"...) is one that never arrives.
  bool Silences(const std::string& callback) const;
};

struct HeaderBiddingBehaviour {
  enum class Answer { Response, Error, Never };
  double latencySeconds = 0.3;
  Answer answer = Answer::Response;
  std::string errorCode = "NO_BID";
  std::string errorMessage = "no bid (local stand-in)";
};

class AdBehaviour {
 public:
  uint64_t seed = 7;
  std::optional<double> initDelaySeconds = 0.5;  // empty: InitializeSdk never answers
  HeaderBiddingBehaviour headerBidding;

  // The behaviour `text` describes; nothing, with the first fault in `error`, when it is not
  // such a document.
  static std::optional<AdBehaviour> FromText(const std::string& text, std::string& error);
  // The same for a file (at most 1 MiB); a missing or unreadable file is an error too.
  static std::optional<AdBehaviour> FromFile(const std::filesystem::path& file, std::string& error);

  // The settings of `unit`: the built-in values of its format, then "defaults", "formats",
  // "units" over them.
  AdUnitBehaviour For(AdFormat format, const std::string& unit) const;

 private:
  std::shared_ptr<const nlohmann::json> _document;  // checked by FromText
};

}  // namespace Services
