/*
 * Checks the Specials key table: JSON text goes in through InitializeSpecials, or through the
 * asset loader, and values come back through Get, either as optional text or as a typed read that
 * throws. The table outlives a single call, so each fixture test loads its own content before
 * reading. Failed loads are recognised by an empty table together with the captured log lines,
 * which is why some tests clear the log between two loads. The last test uses no fixture and
 * parses both shipped asset files directly, without going through the loader.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/platform/AppInfo.h"
#include "zub-sdk/Helpers/Specials.h"
#include "zub-sdk/SdkStoreFixture.h"

namespace {

class SpecialsTest : public SdkTests::SdkStoreFixture {
 protected:
  void SetUp() override {
    // The base set-up has to run first: SetDevMode writes to the save store, which the base opens.
    SdkStoreFixture::SetUp();
    SetDevMode(true);  // so the success line shows (through the engine log: no native class here)
  }
};

TEST_F(SpecialsTest, ReadsStringValuesByExactKey) {
  Specials::InitializeSpecials(R"({"APPLOVIN_KEY": "key-1", "APP_DISP_NAME_SHORT": "Blocks"})");
  EXPECT_EQ(Specials::Get("APPLOVIN_KEY"), "key-1");
  EXPECT_EQ(Specials::Get("APP_DISP_NAME_SHORT"), "Blocks");
  EXPECT_EQ(Specials::Get("applovin_key"), std::nullopt) << "keys are case-sensitive";
  EXPECT_EQ(LogsMentioning("Successfully loaded specials."), 1);
}

// A number, a null, a list and a missing key all read as absent; 42 is not turned into text. Each
// key is read twice while its log count stays at 1, so the second read adds no line.
TEST_F(SpecialsTest, MissingAndNonStringValuesReadAsAbsentAndAreLoggedOncePerKey) {
  Specials::InitializeSpecials(R"({"APS_APP_ID": 42, "ADMOB_BANNER": null, "LIST": ["a"]})");
  for (const char* key : {"APS_APP_ID", "ADMOB_BANNER", "LIST", "MISSING"}) {
    EXPECT_EQ(Specials::Get(key), std::nullopt) << key;
    EXPECT_EQ(Specials::Get(key), std::nullopt) << key;
    EXPECT_EQ(LogsMentioning(std::string("[") + key + "]"), 1) << key << " is named once in the log";
  }
}

TEST_F(SpecialsTest, TypedReadOfAMissingKeyThrowsWithTheKeyInTheText) {
  Specials::InitializeSpecials(R"({"COUNT": 3})");
  // The typed read does return the number, which the plain text read would treat as absent.
  EXPECT_EQ(Specials::Get<int>("COUNT"), 3);
  try {
    Specials::Get<std::string>("NOPE");
    // Reached only when nothing was thrown. An exception of another type passes this handler and
    // fails the test too.
    FAIL() << "expected out_of_range";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "Key [NOPE] does not exist!");
  }
}

// B changes from 2 to 3 and A disappears, so a load replaces the old table and does not merge into
// it.
TEST_F(SpecialsTest, ASecondLoadReplacesTheWholeTable) {
  Specials::InitializeSpecials(R"({"A": "1", "B": "2"})");
  Specials::InitializeSpecials(R"({"B": "3"})");
  EXPECT_EQ(Specials::Get("A"), std::nullopt);
  EXPECT_EQ(Specials::Get("B"), "3");
}

TEST_F(SpecialsTest, MalformedTextLeavesTheTableEmptyAndIsReportedAsAFailure) {
  // The unclosed object is not valid JSON. The array and the bare string are valid JSON, but their
  // top level is not an object, and they must be refused as well.
  for (const char* text : {"{\"A\": \"1\"", "[\"A\", \"1\"]", "\"A\"", ""}) {
    // A good table is loaded in each round, so that A being absent afterwards proves the failed
    // load emptied it.
    Specials::InitializeSpecials(R"({"A": "1"})");
    // Drops the success line of the load above, which would otherwise spoil the zero count below.
    logs.clear();
    Specials::InitializeSpecials(text);
    EXPECT_EQ(Specials::Get("A"), std::nullopt) << text;
    EXPECT_EQ(LogsMentioning("failed to load specials"), 1) << text;
    EXPECT_EQ(LogsMentioning("Successfully loaded specials."), 0) << text;
  }
}

TEST_F(SpecialsTest, LoadsTheAndroidAssetAndReportsAMissingOne) {
  Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
  Specials::InitializeSpecialsFromAssets();
  EXPECT_EQ(Specials::Get("APPLOVIN_INTERSTITIAL_NEWGAME"), "bp-and-interstitial-newgame");

  // The temporary folder holds no such asset. The key was readable a moment ago, so its absence
  // now shows that a missing file also empties the table.
  Engine::AppInfo::SetAssetsDir(dir.path());
  logs.clear();
  Specials::InitializeSpecialsFromAssets();
  EXPECT_EQ(Specials::Get("APPLOVIN_INTERSTITIAL_NEWGAME"), std::nullopt);
  EXPECT_EQ(LogsMentioning("failed to load specials"), 1);
}

// Both shipped assets carry every key the system reads, as non-empty text, and the units the
// app profile tells apart by id are all different.
TEST(SpecialsAssets, EveryKeyIsPresentAndThePlacementUnitsAreDistinct) {
  const char* keys[] = {"APPLOVIN_KEY", "APS_APP_ID", "APPSFLYER_DEV_KEY", "APP_DISP_NAME_SHORT",
                        "APPLOVIN_INTERSTITIAL_ONRESUME", "APPLOVIN_INTERSTITIAL_NEWGAME",
                        "APPLOVIN_INTERSTITIAL_GAMEWON", "APPLOVIN_INTERSTITIAL_CYCLE", "APPLOVIN_REWARDED_CNTU",
                        "APPLOVIN_BANNER", "APS_APPLOVIN_BANNER", "APS_APPLOVIN_VIDEO_NEWGAME",
                        "APS_APPLOVIN_VIDEO_GAMEWON", "ADMOB_INTERSTITIAL_ONRESUME", "ADMOB_INTERSTITIAL_NEWGAME",
                        "ADMOB_INTERSTITIAL_GAMEWON", "ADMOB_BANNER", "ADMOB_REWARDED_CNTU"};
  const char* placements[] = {"APPLOVIN_INTERSTITIAL_ONRESUME", "APPLOVIN_INTERSTITIAL_NEWGAME",
                              "APPLOVIN_INTERSTITIAL_GAMEWON", "APPLOVIN_INTERSTITIAL_CYCLE",
                              "APPLOVIN_REWARDED_CNTU", "APPLOVIN_BANNER"};
  for (const char* asset : {Specials::kAndroidAsset, Specials::kIosAsset}) {
    std::ifstream file(std::string(BLOCKPUZZLE_SOURCE_ASSETS) + "/" + asset);
    ASSERT_TRUE(file) << asset;
    // With exceptions switched off, bad JSON gives a discarded value, which the is_object() check
    // then rejects.
    const nlohmann::json table = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(table.is_object()) << asset;
    for (const char* key : keys) {
      // contains() comes first because indexing a const JSON object with a missing key is not
      // allowed. The ASSERT also protects the get calls further down.
      ASSERT_TRUE(table.contains(key) && table[key].is_string()) << asset << " " << key;
      EXPECT_FALSE(table[key].get<std::string>().empty()) << asset << " " << key;
    }
    // Built anew for each asset, so the two files may share ids with each other but not within
    // themselves.
    std::set<std::string> units;
    for (const char* key : placements) units.insert(table[key].get<std::string>());
    // A set drops duplicates: six placements with two equal ids would leave 5 units, not 6.
    EXPECT_EQ(units.size(), std::size(placements)) << asset;
  }
}

}  // namespace
