// The catalogue of test tag items: everything the assignment can give a player is in it, and
// a hand-written tag's unknown items are found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ZUBUniques/TestTagCatalogue.h"
#include "ProfileFixture.h"

namespace {

using Names = std::vector<std::string>;

class TestTagCatalogueTest : public TestSupport::ProfileTest {};

TEST_F(TestTagCatalogueTest, EveryItemANewPlayerCanGetIsCatalogued) {
  auto& record = ZUB::Helpers::ZUBAnalytics::Shared().Data;
  for (int group = 1; group <= 10; ++group) {
    record.zubGroup = record.zubGroupSub = record.zubGroupSubSub = record.zubGroupSub3 = record.zubGroupSub4 = group;
    record.zubTestTag.reset();
    profile->SetZUBTestTag();
    ASSERT_TRUE(record.zubTestTag.has_value());
    EXPECT_EQ(TestTagCatalogue::UnknownItems(*record.zubTestTag), Names{}) << "groups " << group;
  }
}

TEST(TestTagCatalogue, UnknownItemsAreListedInOrder) {
  EXPECT_EQ(TestTagCatalogue::UnknownItems(",gs01,gs03,cc27,xx,lc09,"), (Names{"gs03", "xx", "lc09"}));
  EXPECT_EQ(TestTagCatalogue::UnknownItems(""), Names{});
  EXPECT_EQ(TestTagCatalogue::UnknownItems(",GS01,"), Names{"GS01"}) << "items are lower case";
  EXPECT_TRUE(TestTagCatalogue::IsKnown("cc24")) << "every continue variant is read by prefix";
  EXPECT_FALSE(TestTagCatalogue::IsKnown("cc2"));
}

}  // namespace
