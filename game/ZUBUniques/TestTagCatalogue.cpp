/*
 * Holds the fixed table of test tag items and checks tag strings against it. UnknownItems splits a
 * tag at its commas and passes each non-empty piece to IsKnown, which tests the form first, then
 * accepts the continue family by prefix and searches the table for the rest. The table is constant
 * after its first use, so the calls need no particular order.
 */
#include "game/ZUBUniques/TestTagCatalogue.h"

#include <cctype>

namespace TestTagCatalogue {

const std::vector<Item>& Items() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // returned reference.
  static const std::vector<Item> items = {
      {"pd11", "piece pool option 0"},
      {"pd12", "piece pool option 1"},
      {"pd13", "piece pool option 2"},
      {"pd14", "piece pool option 3"},
      {"pd50", "piece pool option 4 (assigned to every new player)"},
      {"gs01", "8x8 board (wins over gs02)"},
      {"gs02", "9x9 board"},
      {"gm01", "pieces always drawn from the pool"},
      {"gm02", "spawn types by the first set of fixed weights"},
      {"gm03", "spawn weights from the difficulty value"},
      {"gm04", "spawn weights from the difficulty value"},
      {"gm05", "spawn weights from the difficulty value"},
      {"gm06", "spawn types by the second set of fixed weights"},
      {"gm07", "spawn types by the third set of fixed weights"},
      {"gm08", "spawn types in a fixed cycle"},
      {"sv01", "a drop without a clear ends the streak"},
      {"sv02", "a drop without a clear does not end the streak at once; newer streak sounds"},
      {"gf01", "tray refilled when empty, no shields"},
      {"gf02", "each used tray slot refilled at once"},
      {"gf03", "new pieces may carry shields once the score passes 500"},
      {"tu01", "the tutorial is shown to a player who has not seen it"},
      {"tu02", "no tutorial"},
      {"hs01", "the designer's choice of showing several best scores stands"},
      {"hs02", "several best scores always shown"},
      {"cc00", "no continue"},
      {"cc09", "a continue at every game over"},
      {"cc11", "one continue per game, best-ranked shapes after it"},
      {"cc19", "a continue at every game over, best-ranked shapes after it"},
      {"cc30", "no continue; offer mode with timed ad breaks"},
      {"at00", "ad break interval 9999 s"},
      {"at01", "ad break interval 150 s"},
      {"at02", "ad break interval 120 s"},
      {"at03", "ad break interval 90 s"},
      {"at04", "ad break interval 60 s"},
      {"at05", "ad break interval 30 s"},
      {"lc00", "level curve LC00"},
      {"lc01", "level curve LC01"},
      {"lc02", "level curve LC02"},
      {"lc03", "level curve LC03"},
      {"lc04", "level curve LC04"},
      {"ba01", "hiding the banner destroys its view"},
  };
  return items;
}

namespace {
// The length test comes first and guards the four index reads. The casts matter because the cctype
// functions are undefined for negative char values, which non-ASCII bytes can give.
bool IsItemShape(const std::string& text) {
  return text.size() == 4 && std::islower(static_cast<unsigned char>(text[0])) &&
         std::islower(static_cast<unsigned char>(text[1])) && std::isdigit(static_cast<unsigned char>(text[2])) &&
         std::isdigit(static_cast<unsigned char>(text[3]));
}
}  // namespace

bool IsKnown(const std::string& item) {
  if (!IsItemShape(item)) return false;
  // Runs after the form test, so "cc42" is known without a table row, while "cc1" and "ccab" are
  // not.
  if (item.compare(0, 2, "cc") == 0) return true;
  for (const Item& known : Items())
    if (item == known.item) return true;
  return false;
}

std::vector<std::string> UnknownItems(const std::string& tag) {
  std::vector<std::string> unknown;
  std::size_t from = 0;
  while (from <= tag.size()) {
    std::size_t comma = tag.find(',', from);
    // The end of the tag counts as a last comma, which moves `from` past size() and ends the loop.
    // For ",gs01,xx99" `from` goes 0, 1, 6, 11 and the result is {"xx99"}.
    if (comma == std::string::npos) comma = tag.size();
    const std::string piece = tag.substr(from, comma - from);
    if (!piece.empty() && !IsKnown(piece)) unknown.push_back(piece);
    from = comma + 1;
  }
  return unknown;
}

}  // namespace TestTagCatalogue
