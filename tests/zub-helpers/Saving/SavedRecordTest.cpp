/*
 * Exercises saving a record as one JSON text and merging it back into an object that already holds
 * values. Merging works member by member: a readable member overwrites its field, and an absent or
 * badly typed one leaves the field as it was. The result tells whether the stored text was a
 * usable record at all, not whether all its members were good.
 */
#include "zub-helpers/Saving/SavedRecord.h"

#include <gtest/gtest.h>

#include "SaveStoreFixture.h"
#include "zub-helpers/Decimal.h"
#include "zub-helpers/Saving/JsonRecord.h"

namespace SaveTests {
namespace {

using Engine::Preferences;
using ZUB::Saving::MergeSavedRecord;

// Today's record: "addedLater" did not exist in older saves.
struct ServiceData {
  int sessions = 0;
  std::string userId = "none";
  ZUB::Decimal revenue = 0;
  // Being true by default, this field shows whether a missing member was wrongly reset to false.
  bool addedLater = true;
  std::vector<std::string> seen;
};
ZUB_JSON_RECORD(ServiceData, sessions, userId, revenue, addedLater, seen)

class SavedRecordTest : public SaveStoreFixture {
 protected:
  const std::string key = ZUB::Saving::SavedRecordKey("ZUBExample");
};

TEST_F(SavedRecordTest, KeyIsTheClassNameAfterThePrefix) { EXPECT_EQ(key, "SavedAppData-ZUBExample"); }

TEST_F(SavedRecordTest, SavedRecordReadsBackWithItsMembersInOrder) {
  ServiceData data;
  data.sessions = 4;
  // Eighteen significant digits are more than a double can be relied on to keep, so an equal
  // reload shows the revenue never passed through one.
  data.revenue = ZUB::Decimal("0.000123456789012345678");
  data.seen = {"a"};
  ZUB::Saving::SaveRecord(key, data);
  EXPECT_EQ(Preferences::GetString(key),
            R"({"sessions":4,"userId":"none","revenue":"0.000123456789012345678","addedLater":true,"seen":["a"]})");
  ServiceData loaded;
  // A value unlike the saved 4, so the merge has to overwrite it.
  loaded.sessions = 99;
  ASSERT_TRUE(MergeSavedRecord(key, loaded));
  EXPECT_EQ(loaded.sessions, 4);
  EXPECT_EQ(loaded.revenue, data.revenue);
  EXPECT_EQ(loaded.seen, data.seen);
}

TEST_F(SavedRecordTest, OldRecordKeepsNewFieldsDefaultsAndDropsRemovedMembers) {
  Preferences::SetString(key, R"({"removedField":17,"sessions":12,"userId":"u-1","revenue":1.5})");
  ServiceData data;
  data.addedLater = false;  // the in-memory default, not the type's
  data.seen = {"default"};
  ASSERT_TRUE(MergeSavedRecord(key, data));
  EXPECT_EQ(data.sessions, 12);
  EXPECT_EQ(data.userId, "u-1");
  EXPECT_EQ(data.revenue, ZUB::Decimal("1.5")) << "a revenue saved as a JSON number is accepted";
  EXPECT_FALSE(data.addedLater);
  EXPECT_EQ(data.seen, std::vector<std::string>{"default"});
  // Unknown and absent members are normal for an old save and are not reported.
  EXPECT_TRUE(logs.empty());
}

TEST_F(SavedRecordTest, MemberOfTheWrongTypeKeepsItsFieldAndSpoilsNoOther) {
  Preferences::SetString(key, R"({"sessions":"many","userId":"u-2","revenue":"1,5","seen":["x"]})");
  ServiceData data;
  data.sessions = 3;
  // Still true with two bad members, because the text itself is a JSON object.
  ASSERT_TRUE(MergeSavedRecord(key, data));
  EXPECT_EQ(data.sessions, 3);
  EXPECT_EQ(data.userId, "u-2");
  EXPECT_EQ(data.revenue, ZUB::Decimal(0));
  EXPECT_EQ(data.seen, std::vector<std::string>{"x"});
  EXPECT_EQ(LogsMentioning(key + ".sessions"), 1);
  EXPECT_EQ(LogsMentioning(key + ".revenue"), 1);
}

TEST_F(SavedRecordTest, MissingOrUnreadableRecordChangesNothing) {
  ServiceData data;
  data.sessions = 5;
  EXPECT_FALSE(MergeSavedRecord(key, data));
  // Broken JSON, an array, a JSON null and an empty text: none of them is an object to merge from.
  for (const char* stored : {"not json", "[1]", "null", ""}) {
    SCOPED_TRACE(stored);
    Preferences::SetString(key, stored);
    EXPECT_FALSE(MergeSavedRecord(key, data));
    EXPECT_EQ(data.sessions, 5);
    EXPECT_EQ(data.userId, "none");
    EXPECT_EQ(Preferences::GetString(key), stored) << "the stored text must stay";
  }
  // Five merges failed, counting the one with no entry, yet only one line names the key.
  EXPECT_EQ(LogsMentioning(key), 1) << "reported once per key";
}

}  // namespace
}  // namespace SaveTests
