// The group menus: the overview of the five test groups, one picker per group and the five
// pickers' handlers. Groups are kept in the analytics record, saved at the next focus loss.
#include <array>
#include <cstdint>
#include <string>

#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"
#include "zub-sdk/Helpers/ZUBUtilitiesDevPopups.h"

namespace ZUB::Helpers {
namespace {

// Drives the five test groups from one table, GROUPS, whose rows tie a group's name and picker
// wording to its handler and its field in the analytics record. A button index or a name selects a
// row, ChangeGroupSubPopup builds the picker from it, and the pressed button returns through that
// row's handler to SetGroupFromButton, which writes the field. The order of the rows is shared by
// the menu buttons, ChangeGroupAt and the handlers' fixed GROUPS indices, so all of them must
// change together.
constexpr int MAX_GROUP = 10;

// One test group: its name, the words its picker adds to "Change Group" and "Current Group",
// the picker's handler and where the value lives.
struct GroupKind {
  const char* name;
  // Starts with a space when not empty, because it is appended directly: " Sub 3" makes "Change
  // Group Sub 3".
  const char* words;
  ZUBUtilitiesZUBFunctions handler;
  // A pointer to member names the field without binding it to a record; GroupValue applies it to
  // the shared one.
  int32_t ZUBAnalytics::PersistentData::*field;
};

constexpr std::array<GroupKind, 5> GROUPS{{
    {"zubGroup", "", ZUBUtilitiesZUBFunctions::ChangeGroupPopupButtonClicked, &ZUBAnalytics::PersistentData::zubGroup},
    {"zubGroupSub", " Sub", ZUBUtilitiesZUBFunctions::ChangeGroupSubPopupButtonClicked,
     &ZUBAnalytics::PersistentData::zubGroupSub},
    {"zubGroupSubSub", " Sub Sub", ZUBUtilitiesZUBFunctions::ChangeGroupSubSubPopupButtonClicked,
     &ZUBAnalytics::PersistentData::zubGroupSubSub},
    {"zubGroupSub3", " Sub 3", ZUBUtilitiesZUBFunctions::ChangeGroupSub3PopupButtonClicked,
     &ZUBAnalytics::PersistentData::zubGroupSub3},
    {"zubGroupSub4", " Sub 4", ZUBUtilitiesZUBFunctions::ChangeGroupSub4PopupButtonClicked,
     &ZUBAnalytics::PersistentData::zubGroupSub4},
}};

const GroupKind& GroupNamed(const std::string& name) {
  for (const GroupKind& group : GROUPS)
    if (name == group.name) return group;
  return GROUPS[0];
}

// Returns a reference into the live record, so the same function serves the picker's reading and
// the handler's assignment.
int32_t& GroupValue(const GroupKind& group) { return ZUBAnalytics::Shared().Data.*group.field; }

void SetGroupFromButton(const GroupKind& group, int btnIndex) {
  // Buttons "1" to "10" sit at indices 0 to 9; "Cancel" (10) and anything else change nothing.
  if (btnIndex < 0 || btnIndex + 1 > MAX_GROUP) return;
  GroupValue(group) = btnIndex + 1;
  ZUB_LOGC(std::string(group.name) + " = " + std::to_string(btnIndex + 1));
}

}  // namespace

Popups::PopupPtr DevPopups::ChangeGroupPopup() {
  const auto& data = ZUBAnalytics::Shared().Data;
  auto popup = Menu("ChangeGroups", "Dev Mode",
                    "<b>Group:</b> " + std::to_string(data.zubGroup) +
                        "\n<b>GroupSub:</b> " + std::to_string(data.zubGroupSub) +
                        "\n<b>GroupSubSub:</b> " + std::to_string(data.zubGroupSubSub) +
                        "\n<b>GroupSub3:</b> " + std::to_string(data.zubGroupSub3) +
                        "\n<b>GroupSub4:</b> " + std::to_string(data.zubGroupSub4),
                    {"Change Group", "Change GroupSub", "Change GroupSubSub", "Change GroupSub3", "Change GroupSub4",
                     "Cancel"},
                    ZUBUtilitiesZUBFunctions::DevModeChangeGroupPopupButtonClicked);
  popup->DescriptionCopyable = true;
  popup->Include2ButtonsPerRow = true;
  return popup;
}

Popups::PopupPtr DevPopups::ChangeGroupSubPopup(const std::string& groupOrSubToChange) {
  const GroupKind& group = GroupNamed(groupOrSubToChange);
  std::vector<std::string> texts;
  // The texts and the check in SetGroupFromButton both depend on MAX_GROUP, so "Cancel" stays at
  // the first index the handler rejects.
  for (int value = 1; value <= MAX_GROUP; ++value) texts.push_back(std::to_string(value));
  texts.emplace_back("Cancel");
  return Menu(std::string("Change_") + group.name, std::string("Change Group") + group.words,
              std::string("<b>Current Group") + group.words + ":</b> " + std::to_string(GroupValue(group)), texts,
              group.handler);
}

// The result tells a caller whether the index was a group button, which lets the public menu try
// this first and then handle its own buttons.
bool DevPopups::ChangeGroupAt(int index) {
  if (index < 0 || index >= static_cast<int>(GROUPS.size())) return false;
  ZUBUtilities::ChangeGroup(GROUPS[index].name);
  return true;
}

void ZUBUtilities::ShowChangeGroupPopup() { DevPopups::Show(DevPopups::ChangeGroupPopup()); }

void ZUBUtilities::DevModeChangeGroupPopupButtonClicked(int btnIndex) { DevPopups::ChangeGroupAt(btnIndex); }

void ZUBUtilities::ChangeGroup(const std::string& groupOrSubToChange) {
  DevPopups::Show(DevPopups::ChangeGroupSubPopup(groupOrSubToChange));
}

// Each group needs a handler of its own, since a handler receives only the button index, which
// does not say whose picker was open.
void ZUBUtilities::ChangeGroupPopupButtonClicked(int btnIndex) { SetGroupFromButton(GROUPS[0], btnIndex); }
void ZUBUtilities::ChangeGroupSubPopupButtonClicked(int btnIndex) { SetGroupFromButton(GROUPS[1], btnIndex); }
void ZUBUtilities::ChangeGroupSubSubPopupButtonClicked(int btnIndex) { SetGroupFromButton(GROUPS[2], btnIndex); }
void ZUBUtilities::ChangeGroupSub3PopupButtonClicked(int btnIndex) { SetGroupFromButton(GROUPS[3], btnIndex); }
void ZUBUtilities::ChangeGroupSub4PopupButtonClicked(int btnIndex) { SetGroupFromButton(GROUPS[4], btnIndex); }

}  // namespace ZUB::Helpers
