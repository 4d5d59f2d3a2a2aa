// The ad behaviour document: layers over the built-in values, and a fault named by its path for
// every key that is unknown, mistyped or out of range.
#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>

#include "services/Ads/AdBehaviour.h"
#include "support/TempDir.h"

namespace {

using Services::AdBehaviour;
using Services::AdFormat;

// Uses EXPECT because the ASSERT macros need a function that returns void. After a failed parse
// the test goes on with the built-in behaviour, so the parser's message is reported without
// reading an empty optional.
AdBehaviour Parse(const std::string& text) {
  std::string error;
  auto behaviour = AdBehaviour::FromText(text, error);
  EXPECT_TRUE(behaviour) << error;
  return behaviour.value_or(AdBehaviour{});
}

// The unit name matches no entry here, so what For returns is the built-in base for each format: 5
// seconds for an interstitial and 15 for a rewarded ad.
TEST(AdBehaviour, ABehaviourLeftAsItIsFillsEveryLoadWithTheFormatsCountdowns) {
  const AdBehaviour none;
  const auto inter = none.For(AdFormat::Interstitial, "any");
  const auto rewarded = none.For(AdFormat::Rewarded, "any");
  EXPECT_EQ(inter.fillRate, 1);
  EXPECT_TRUE(inter.loads.empty());
  EXPECT_EQ(inter.countdownSeconds, 5);
  EXPECT_EQ(rewarded.countdownSeconds, 15);
  EXPECT_FALSE(rewarded.autoCloseSeconds);
  // The optional holds a value by default; an empty one stands for an initialization that never
  // finishes, as the next test reads from "never".
  ASSERT_TRUE(none.initDelaySeconds);
  EXPECT_EQ(none.headerBidding.answer, Services::HeaderBiddingBehaviour::Answer::Response);
}

// The layers go from general to specific: built-in values, defaults, format, unit. A later layer
// replaces only what it names, so each block below picks a unit that stops at a different layer.
TEST(AdBehaviour, UnitsLayerOverTheirFormatOverTheDefaultsAndObjectsChangeOnlyTheMembersNamed) {
  const AdBehaviour b = Parse(R"({
    // comments are allowed
    "seed": 99, "initDelaySeconds": "never",
    "defaults": {"fillRate": 0.5, "failure": {"codeName": "NETWORK_ERROR"}, "loadLatencySeconds": [0.5, 3]},
    "formats": {"rewarded": {"fillRate": 0.25, "reward": {"amount": 3}, "rewardTiming": "after_hidden"}},
    "units": {"bp-r": {"loads": ["fail", "never", "fill"], "silent": ["hidden"], "autoCloseSeconds": 2,
                       "network": [{"name": "A", "placement": "a1", "dsp": "D"}, {"name": "B"}], "revenue": -1}},
    "headerBidding": {"answer": "never", "latencySeconds": 1.5}})");
  EXPECT_EQ(b.seed, 99u);
  EXPECT_FALSE(b.initDelaySeconds);
  EXPECT_EQ(b.headerBidding.answer, Services::HeaderBiddingBehaviour::Answer::Never);
  EXPECT_EQ(b.headerBidding.latencySeconds, 1.5);

  // Neither this format nor this unit has an entry, so the result is the defaults block over the
  // built-in values.
  const auto inter = b.For(AdFormat::Interstitial, "bp-i");
  EXPECT_EQ(inter.fillRate, 0.5);
  EXPECT_EQ(inter.failure.codeName, "NETWORK_ERROR");
  EXPECT_EQ(inter.failure.message, Services::AdUnitBehaviour{}.failure.message) << "a member not named is inherited";
  // The two-element list is a range with the minimum first: [0.5, 3] gives 0.5 and 3.
  EXPECT_EQ(inter.loadLatencyMin, 0.5);
  EXPECT_EQ(inter.loadLatencyMax, 3);

  // This unit has no entry of its own, so its format decides: a fill rate of 0.25 replaces the 0.5
  // of the defaults. The reward names only its amount, which leaves the built-in label "coins" in
  // place.
  const auto otherRewarded = b.For(AdFormat::Rewarded, "bp-r2");
  EXPECT_EQ(otherRewarded.fillRate, 0.25);
  EXPECT_EQ(otherRewarded.reward.amount, 3);
  EXPECT_EQ(otherRewarded.reward.label, "coins");
  EXPECT_EQ(otherRewarded.rewardTiming, Services::RewardTiming::AfterHidden);
  EXPECT_TRUE(otherRewarded.loads.empty());

  const auto r = b.For(AdFormat::Rewarded, "bp-r");
  // The load steps keep the order of the document, as a script for successive loads.
  EXPECT_EQ(r.loads, (std::vector<Services::AdLoadStep>{Services::AdLoadStep::Fail, Services::AdLoadStep::Never,
                                                         Services::AdLoadStep::Fill}));
  EXPECT_TRUE(r.Silences("hidden"));
  EXPECT_FALSE(r.Silences("loaded"));
  EXPECT_EQ(r.autoCloseSeconds, 2.0);
  // The value -1 is the one negative revenue the document may hold; -2 is among the faults below.
  EXPECT_EQ(r.revenue, -1);
  ASSERT_EQ(r.networks.size(), 2u);
  EXPECT_EQ(r.networks[0].dsp, "D");
  EXPECT_EQ(r.networks[1].name, "B");
  // Only the name of a network is required. The second network leaves out its dsp, and the
  // optional stays empty and does not take the first one's "D".
  EXPECT_FALSE(r.networks[1].dsp);
  EXPECT_EQ(r.countdownSeconds, 15) << "the format's built-in countdown stays under every layer";
}

// Reads the real asset, so a typing mistake in the shipped document fails here. The assertion on
// the result must stop the test, because the code after it dereferences the optional.
TEST(AdBehaviour, TheShippedDocumentReadsAndFillsEveryUnit) {
  std::string error;
  const auto b = AdBehaviour::FromFile(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/services/ads.json", error);
  ASSERT_TRUE(b) << error;
  for (const AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::MRec}) {
    const auto u = b->For(f, "bp-and-interstitial-newgame");
    EXPECT_EQ(u.fillRate, 1);
    EXPECT_GE(u.networks.size(), 1u);
    // Strictly greater than zero, which also rules out the special value -1.
    EXPECT_GT(u.revenue, 0);
  }
  EXPECT_EQ(b->For(AdFormat::Rewarded, "x").countdownSeconds, 15);
  const auto banner = b->For(AdFormat::Banner, "x");
  EXPECT_EQ(banner.refreshSeconds, 30);
  // Searches by name, so the networks in the document may be reordered or added to without
  // breaking this test.
  EXPECT_TRUE(std::any_of(banner.networks.begin(), banner.networks.end(), [](const auto& n) { return n.name == "DT Exchange"; }))
      << "the banner's networks are its own";
}

// One refused document. The name becomes part of the test's name, so it must be unique and made of
// letters and digits only.
struct Fault {
  const char* name;
  const char* document;
  const char* error;  // what the error must say
};
// GoogleTest finds this function by argument lookup, so it must stay in the same namespace as
// Fault. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class AdBehaviourFaults : public ::testing::TestWithParam<Fault> {};

// The expected text only has to occur somewhere in the message. An entry can therefore stop at
// "must be one of" and need no change when the list of allowed values grows.
TEST_P(AdBehaviourFaults, AreRefusedNamingTheKey) {
  std::string error;
  EXPECT_FALSE(AdBehaviour::FromText(GetParam().document, error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The expected paths join object keys with dots and number list entries from 0, so "nofill" as the
// second load step is reported at defaults.loads[1]. Keys are case-sensitive: "fillrate" is
// unknown although "fillRate" exists. Several cases sit just outside a limit, such as a refresh of
// 0 where the lowest allowed is 1.
INSTANTIATE_TEST_SUITE_P(
    Documents, AdBehaviourFaults,
    ::testing::Values(
        Fault{"NotJson", "{", "is not JSON"}, Fault{"NotAnObject", "[1]", "the ad behaviour must be an object"},
        Fault{"UnknownTopKey", R"({"unit": {}})", "unit is not a known key"},
        Fault{"FillRateOutOfRange", R"({"units": {"bp-x": {"fillRate": 1.5}}})", "units.bp-x.fillRate must be a number from 0 to 1"},
        Fault{"FillRateAsText", R"({"units": {"bp-x": {"fillRate": "1"}}})", "units.bp-x.fillRate must be a number from 0 to 1"},
        Fault{"MisspelledUnitKey", R"({"defaults": {"fillrate": 1}})", "defaults.fillrate is not a known key"},
        Fault{"UnknownFormat", R"({"formats": {"native": {}}})", "formats.native is not a known key"},
        Fault{"RefreshTooFast", R"({"formats": {"banner": {"refreshSeconds": 0}}})",
              "formats.banner.refreshSeconds must be a number from 1 to 86400"},
        Fault{"LatencyBackwards", R"({"defaults": {"loadLatencySeconds": [2, 1]}})", "defaults.loadLatencySeconds must be"},
        Fault{"UnknownLoadStep", R"({"defaults": {"loads": ["fill", "nofill"]}})", "defaults.loads[1] must be one of"},
        Fault{"UnknownShowStep", R"({"defaults": {"shows": ["crash"]}})", "defaults.shows[0] must be one of"},
        Fault{"UnknownSilentCallback", R"({"defaults": {"silent": ["shown"]}})", "defaults.silent[0] must be one of"},
        Fault{"NetworkWithoutName", R"({"defaults": {"network": [{"placement": "p"}]}})", "defaults.network[0] needs a \"name\""},
        Fault{"EmptyNetworks", R"({"defaults": {"network": []}})", "defaults.network must be an object"},
        Fault{"NegativeRevenue", R"({"defaults": {"revenue": -2}})", "defaults.revenue must be a number of at least 0, or -1"},
        Fault{"UnknownPrecision", R"({"defaults": {"precision": "rough"}})", "defaults.precision must be one of"},
        Fault{"FractionalReward", R"({"defaults": {"reward": {"amount": 1.5}}})", "defaults.reward.amount must be a whole number"},
        Fault{"UnknownRewardTiming", R"({"defaults": {"rewardTiming": "later"}})", "defaults.rewardTiming must be one of"},
        Fault{"BlockerAsText", R"({"units": {"u": {"blocker": "yes"}}})", "units.u.blocker must be true or false"},
        Fault{"AutoCloseAsText", R"({"defaults": {"autoCloseSeconds": "soon"}})", "defaults.autoCloseSeconds must be a number"},
        Fault{"UnitsAsList", R"({"units": []})", "units must be an object"},
        Fault{"UnitAsNumber", R"({"units": {"u": 3}})", "units.u must be an object"},
        Fault{"NegativeSeed", R"({"seed": -1})", "seed must be a whole number"},
        Fault{"InitDelayWord", R"({"initDelaySeconds": "later"})", "initDelaySeconds must be a number of at least 0 or \"never\""},
        Fault{"UnknownBidAnswer", R"({"headerBidding": {"answer": "maybe"}})", "headerBidding.answer must be one of"},
        Fault{"UnknownBidKey", R"({"headerBidding": {"latency": 1}})", "headerBidding.latency is not a known key"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return info.param.name; });

// Covers both ways a file can fail: it cannot be read, or it is read and its content is refused.
// In the second case the file name is put in front of the key's path, so the message leads to the
// file and the place in it.
TEST(AdBehaviour, AFileThatIsMissingOrBadNamesTheFile) {
  TestSupport::TempDir dir;
  std::string error;
  EXPECT_FALSE(AdBehaviour::FromFile(dir.file("absent.json"), error));
  EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
  EXPECT_FALSE(AdBehaviour::FromFile(dir.write("bad.json", R"({"defaults": {"fillRate": 2}})"), error));
  EXPECT_NE(error.find("bad.json: defaults.fillRate must be"), std::string::npos) << error;
}

}  // namespace
