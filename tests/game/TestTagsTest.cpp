// The test tags a player gets: the new player's full set from the test groups, the level
// curve an attribution link forces, stored strings left alone, groups out of range.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "ProfileFixture.h"

namespace {

using TestSupport::ProfileTest;

// One row of the table: what is stored before the call, the groups that pick the variants, the
// saved attribution string and the whole tag string expected. An unset `stored` and an empty one
// both count as unassigned.
struct TagCase {
  const char* name;
  std::optional<std::string> stored;
  int zubGroup, zubGroupSubSub, zubGroupSub4;
  const char* sub1;  // the saved "AF_Attr-sub1"; nullptr: not stored
  const char* expected;
};
// gtest finds this by argument-dependent lookup, so a failing case prints its name instead of the
// struct's raw bytes.
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class TestTagsTest : public ProfileTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(TestTagsTest, AssignsTheTagString) {
  const TagCase& c = GetParam();
  auto& record = ZUB::Helpers::ZUBAnalytics::Shared().Data;
  record.zubTestTag = c.stored;
  record.zubGroup = c.zubGroup;
  record.zubGroupSub = 7;  // not read by the assignment
  record.zubGroupSubSub = c.zubGroupSubSub;
  record.zubGroupSub3 = 2;
  record.zubGroupSub4 = c.zubGroupSub4;
  // A null `sub1` must skip the save, so that the case runs with no attribution stored at all,
  // which differs from the saved text "null".
  if (c.sub1) ZUB::Saving::ZUBSave::SaveString("AF_Attr-sub1", c.sub1);
  EXPECT_TRUE(profile->SetZUBTestTag());
  EXPECT_EQ(record.zubTestTag, std::string(c.expected));
  // A second call changes nothing more.
  EXPECT_TRUE(profile->SetZUBTestTag());
  // The first result is now the stored string, so this call takes the path for players who already
  // have tags. An lc04 put there by attribution must not be added twice.
  EXPECT_EQ(record.zubTestTag, std::string(c.expected));
}

// In the worked example group 3 gives gs01, zubGroupSubSub 4 gives gm02 and sv02, and zubGroupSub4
// 6 gives at03 and lc03. Items without a group, such as pd50 and cc30, appear in each newly built
// string. For a stored string, attribution only swaps an existing lc item: ",gs02,lc01,gm01,"
// loses lc01 and gets lc04 at the end, while ",gm01," stays as it is.
const TagCase kCases[] = {
    {"WorkedExample", std::nullopt, 3, 4, 6, nullptr, ",pd50,gs01,gm02,sv02,gf01,tu02,hs02,cc30,at03,lc03,"},
    {"EmptyStringIsUnassigned", std::string(""), 3, 4, 6, "null", ",pd50,gs01,gm02,sv02,gf01,tu02,hs02,cc30,at03,lc03,"},
    {"GroupSubSub9", std::nullopt, 6, 9, 1, nullptr, ",pd50,gs02,gm08,sv01,gf01,tu02,hs02,cc30,at01,lc00,"},
    {"GroupSubSub10", std::nullopt, 10, 10, 10, nullptr, ",pd50,gs02,gm08,sv02,gf01,tu02,hs02,cc30,at05,lc03,"},
    {"GroupSub4Is4GivesLc01", std::nullopt, 1, 1, 4, nullptr, ",pd50,gs01,gm01,sv01,gf01,tu02,hs02,cc30,at02,lc01,"},
    {"AttributedLc04", std::nullopt, 3, 4, 6, "camp_lc04a_x", ",pd50,gs01,gm02,sv02,gf01,tu02,hs02,cc30,at03,lc04,"},
    {"StoredStringGetsNothingAppended", std::string(",gm01,"), 3, 5, 6, "lc04a", ",gm01,"},
    {"StoredLcReplacedByAttributedLc04", std::string(",gs02,lc01,gm01,"), 3, 5, 6, "lc04a", ",gs02,gm01,lc04,"},
    {"StoredLcStaysWithoutAttribution", std::string(",lc01,"), 3, 5, 6, nullptr, ",lc01,"},
    {"Lc04aElsewhereInSub1DoesNotCount", std::string(",lc01,"), 3, 5, 6, "lc04", ",lc01,"},
    {"GroupsOf0PickNoVariant", std::nullopt, 0, 0, 0, nullptr, ",pd50,gf01,tu02,hs02,cc30,"},
    {"GroupsOf11PickNoVariant", std::nullopt, 11, 11, 11, nullptr, ",pd50,gf01,tu02,hs02,cc30,"},
    {"AnOutOfRangeGroupStillGetsAttributedLc04", std::nullopt, 11, 2, 0, "lc04a", ",pd50,gm01,sv02,gf01,tu02,hs02,cc30,lc04,"},
};
// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, TestTagsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, TestTagAssignmentLogsItsGroupsAndResult) {
  DevMode(true);
  auto& record = ZUB::Helpers::ZUBAnalytics::Shared().Data;
  record.zubTestTag.reset();
  // Only zubGroupSub4 is out of range here: 12 yields neither an at nor an lc item, so the logged
  // string ends at cc30, while 5 still yields gm06 and sv01.
  record.zubGroup = 3, record.zubGroupSub = 8, record.zubGroupSubSub = 5, record.zubGroupSub3 = 2,
  record.zubGroupSub4 = 12;
  profile->SetZUBTestTag();
  EXPECT_TRUE(Logged("SetZUBTestTag() zubGroup: 3 zubGroupSub: 8 zubGroupSub3: 2 zubGroupSub4: 12"));
  EXPECT_TRUE(Logged("zubGroupSub4 12 is outside 1-10"));
  EXPECT_TRUE(Logged("SetZUBTestTag zubTestTagUpdated: True"));
  EXPECT_TRUE(Logged("SetZUBTestTag ZUBAnalytics.Shared.Data.zubTestTag: ,pd50,gs01,gm06,sv01,gf01,tu02,hs02,cc30,"));
}

}  // namespace
