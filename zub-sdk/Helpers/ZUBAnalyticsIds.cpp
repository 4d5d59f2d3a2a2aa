// The player's analytics identity: the user id, the five test groups and their publication.
#include <random>

#include "services/Analytics/AnalyticsService.h"
#include "services/Attribution/AttributionService.h"
#include "services/Crashes/CrashReporter.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBAnalyticsSources.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUniquesBridge.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {
namespace {

using ZUB::Saving::ZUBSave;

// The groups have a generator of their own: drawing them from the game's seeded one would
// shift every seeded game of a first launch.
std::mt19937& GroupGenerator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

int DrawGroup() { return std::uniform_int_distribution<int>(1, 10)(GroupGenerator()); }

}  // namespace

bool ZUBAnalytics::DrawMissingGroups() {
  struct Group {
    int32_t& value;
    const char* mirrorKey;
  };
  const Group groups[] = {{Data.zubGroup, "zub_group_number"},
                          {Data.zubGroupSub, "zub_group_sub_number"},
                          {Data.zubGroupSubSub, "zub_group_sub_sub_number"},
                          {Data.zubGroupSub3, "zub_group_sub3_number"},
                          {Data.zubGroupSub4, "zub_group_sub4_number"}};
  bool drawn = false;
  for (const Group& group : groups) {
    if (group.value != 0) continue;
    group.value = DrawGroup();
    ZUBSave::SaveInt(group.mirrorKey, group.value);
    drawn = true;
  }
  return drawn;
}

// Under a run's tag override the profile works on the record's own tag, so that tags it
// assigns are saved, while the run keeps the override.
bool ZUBAnalytics::RunProfileTestTag() {
  ZUBUniquesBridge* profile = ZUBUniquesBridge::Shared();
  if (!profile) {
    ZUB_LOGC("No app profile registered: the test tag stays as it is");
    return false;
  }
  if (!_runTagOverride) return profile->SetZUBTestTag();
  Data.zubTestTag = _tagBeneathOverride;
  const bool changed = profile->SetZUBTestTag();
  _tagBeneathOverride = Data.zubTestTag;
  Data.zubTestTag = _runTagOverride;
  return changed;
}

void ZUBAnalytics::MakeAndSetIdsAndGroups() {
  bool made = false;
  if (!Data.zubId) {
    Data.zubId = ZUBUtilities::NewGuid();
    ZUBSave::SaveString("zub_id", *Data.zubId);
    made = true;
  }
  made = DrawMissingGroups() || made;
  const bool tagChanged = RunProfileTestTag();
  if (made || tagChanged) SaveData();
  SetZubIdAndGroupsProperties();
}

std::string ZUBAnalytics::GroupsText() const {
  return std::to_string(Data.zubGroup) + "|" + std::to_string(Data.zubGroupSub) + "|" +
         std::to_string(Data.zubGroupSubSub) + "|" + std::to_string(Data.zubGroupSub3) + "|" +
         std::to_string(Data.zubGroupSub4);
}

std::string ZUBAnalytics::CustomerUserId() const {
  return std::to_string(Data.zubGroup) + "|" + Data.zubId.value_or("") + "|" + std::to_string(Data.zubGroupSub) +
         "|" + std::to_string(Data.zubGroupSubSub) + "|" + ZUB_SDK_VERSION + "||" + AnalyticsSources::MediatorName() +
         "|" + Data.zubTestTag.value_or("");
}

void ZUBAnalytics::SetZubIdAndGroupsProperties() {
  Services::Attribution().SetCustomerUserId(CustomerUserId());
  Services::AnalyticsService& analytics = Services::Analytics();
  if (!analytics.IsReady()) return;
  const std::string zubId = Data.zubId.value_or("");
  const std::pair<const char*, std::string> properties[] = {
      {"AF_ID", Services::Attribution().GetAppsFlyerId()},
      {"ZUB_ID", zubId},
      {"ZUB_SDK_VERSION", ZUB_SDK_VERSION},
      {"ZUB_GROUP", GroupsText()},
      {"MEDIATOR", AnalyticsSources::MediatorName()},
      {"ZUB_TEST_TAG", Data.zubTestTag.value_or("")},
      {"INSTALL_VC", std::to_string(Data.firstInstallBuildOrVC)}};
  for (const auto& [name, value] : properties) analytics.SetUserProperty(name, value);
  analytics.SetUserId(zubId);
  Services::CrashReporter& crashes = Services::Crashes();
  // The user id has no property name: the reporter takes it as its own user id.
  for (const auto& [name, value] : properties) crashes.SetCustomKey(name, value);
  crashes.SetUserId(zubId);
}

}  // namespace ZUB::Helpers
