// The test tags: the variants a new player gets from the five test groups, and the level
// curve an attribution link can force.
#include <array>
#include <string>

#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"

namespace {
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Appends `item` ("gs01,") unless the tag already has an item of its family (",gs").
void AppendIfFamilyMissing(std::string& tag, const std::string& item) {
  // The search starts at the comma before an item, so a family's two letters count only at the
  // start of an item. That works because the tag begins with a comma and each item brings its own
  // at the end: in ",pd50,gs01," the item "gs02," finds ",gs" and is not added.
  if (!Contains(tag, "," + item.substr(0, 2))) tag += item;
}

// A group outside 1-10 (never drawn, or a damaged record) picks no variant.
bool ValidGroup(int group, const char* name) {
  if (group >= 1 && group <= 10) return true;
  ZUB_LOGC(std::string("SetZUBTestTag() ") + name + " " + std::to_string(group) + " is outside 1-10; no item for it");
  return false;
}

void AppendNewPlayerItems(std::string& tag, const ZUB::Helpers::ZUBAnalytics::PersistentData& groups) {
  AppendIfFamilyMissing(tag, "pd50,");
  if (ValidGroup(groups.zubGroup, "zubGroup")) AppendIfFamilyMissing(tag, groups.zubGroup <= 5 ? "gs01," : "gs02,");
  if (ValidGroup(groups.zubGroupSubSub, "zubGroupSubSub")) {
    // Neighbouring groups share an item: group 5 reads index 4, "gm06,", and so does group 6.
    static constexpr std::array<const char*, 10> kSpawn{"gm01,", "gm01,", "gm02,", "gm02,", "gm06,",
                                                        "gm06,", "gm07,", "gm07,", "gm08,", "gm08,"};
    AppendIfFamilyMissing(tag, kSpawn[groups.zubGroupSubSub - 1]);
    // Odd against even splits each of those pairs, so groups 1 and 2 both have gm01 but differ in
    // sv01 and sv02.
    AppendIfFamilyMissing(tag, groups.zubGroupSubSub % 2 == 1 ? "sv01," : "sv02,");
  }
  for (const char* item : {"gf01,", "tu02,", "hs02,", "cc30,"}) AppendIfFamilyMissing(tag, item);
  if (ValidGroup(groups.zubGroupSub4, "zubGroupSub4")) {
    static constexpr std::array<const char*, 5> kInterval{"at01,", "at02,", "at03,", "at04,", "at05,"};
    // Integer division pairs the groups: 1 and 2 give index 0, 9 and 10 give index 4, the last
    // entry.
    AppendIfFamilyMissing(tag, kInterval[(groups.zubGroupSub4 - 1) / 2]);
  }
}

// Removes every item of the level-curve family lc00..lc04 (with its comma).
void RemoveLevelCurveItems(std::string& tag) {
  // The search resumes at the place of the erased text, so repeated items in a row are all found.
  // The comma before the item stays as the separator: ",gs01,lc03,hs02," becomes ",gs01,hs02,".
  for (const char* item : {"lc00,", "lc01,", "lc02,", "lc03,", "lc04,"})
    for (std::size_t at = tag.find(item); at != std::string::npos; at = tag.find(item, at))
      tag.erase(at, std::string(item).size());
}

// Attribution text with "lc04a" replaces a curve the tag already has. Without it the curve stays,
// and a tag that had items but no curve gets none.
void AssignLevelCurve(std::string& tag, bool wasEmpty, int zubGroupSub4) {
  const bool attributedLc04 = Contains(ZUB::Saving::ZUBSave::LoadString("AF_Attr-sub1", "null"), "lc04a");
  if (Contains(tag, ",lc")) {
    if (!attributedLc04) return;
    RemoveLevelCurveItems(tag);
    tag += "lc04,";
  } else if (wasEmpty) {
    if (attributedLc04) tag += "lc04,";
    else if (ValidGroup(zubGroupSub4, "zubGroupSub4")) tag += zubGroupSub4 < 3 ? "lc00," : zubGroupSub4 < 5 ? "lc01," : "lc03,";
  }
}
}  // namespace

// With zubGroup 3, zubGroupSubSub 5 and zubGroupSub4 4, an empty tag becomes
// ",pd50,gs01,gm06,sv01,gf01,tu02,hs02,cc30,at02,lc01,".
bool ZUBUniques::SetZUBTestTag() {
  auto& record = ZUB::Helpers::ZUBAnalytics::Shared().Data;
  // Taken before the tag is seeded with its leading comma, since from then on the text itself no
  // longer shows that the player is new.
  const bool wasEmpty = !record.zubTestTag || record.zubTestTag->empty();
  std::string tag = wasEmpty ? "," : *record.zubTestTag;
  ZUB_LOGC("SetZUBTestTag() zubGroup: " + std::to_string(record.zubGroup) + " zubGroupSub: " +
           std::to_string(record.zubGroupSub) + " zubGroupSub3: " + std::to_string(record.zubGroupSub3) +
           " zubGroupSub4: " + std::to_string(record.zubGroupSub4));
  if (wasEmpty) AppendNewPlayerItems(tag, record);
  AssignLevelCurve(tag, wasEmpty, record.zubGroupSub4);
  record.zubTestTag = tag;
  ZUB_LOGC("SetZUBTestTag zubTestTagUpdated: True");
  ZUB_LOGC("SetZUBTestTag ZUBAnalytics.Shared.Data.zubTestTag: " + tag);
  return true;
}
