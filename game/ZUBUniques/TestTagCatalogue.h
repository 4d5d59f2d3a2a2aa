#pragma once
// Every test tag item the program knows, with what it changes and where. The readers search
// the tag string for their items themselves (",gs01,", with both commas); this list is the one
// place a developer or a tool looks them up, and what a hand-written tag is checked against.
#include <string>
#include <vector>

namespace TestTagCatalogue {

struct Item {
  const char* item;    // "gs01"
  const char* effect;  // what a player with it gets
};

// In family order: pd, gs, gm, sv, gf, tu, hs, cc, at, lc, ba.
const std::vector<Item>& Items();

// Whether `item` (two letters and two digits, no commas) is one the program acts on. Any
// continue variant ("cc" and two digits) counts: the continue rules read it by prefix.
bool IsKnown(const std::string& item);

// The items of `tag` (",gs01,pd50,") the program does not know, in order; text between commas
// that is no item at all is listed too. Empty for an empty or absent tag.
std::vector<std::string> UnknownItems(const std::string& tag);

}  // namespace TestTagCatalogue
