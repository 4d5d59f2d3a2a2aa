#pragma once
// The saved board and tray, checked before they are restored and read as leniently as a save
// allows. The checks return an empty string when the stored game can be restored on this
// board and tray, or else what is wrong, for the log.
//
// Board: the flag text "GridA" + "GridB" holds one character per cell of this board (a board
// saved under another size, or a cut text, cannot be restored), or is empty (no board text:
// an empty board). Any character but '1' is an empty cell; a shield character that is not a
// digit, or missing, is 0 shields. Tray: each "Piece<i>" up to the first missing one is "!"
// or a piece string of at least nine characters; its shield string may hold anything.
// An entry of another type than string reads as empty text (reported by `problem`).
//
// Block colours are kept beside the board and the tray ("GridColours", "Piece<i>Colours"):
// one entry per cell in the cells' saved order, joined by ',', each the name of the block's
// picture, empty for a cell without a block. Names, not places in the designer's list, so that
// a reordered list keeps every colour; a name no longer in it reads as none.
// Depends on: Preferences, Sprite.
#include <string>
#include <vector>

namespace Engine {
class Sprite;
}

namespace SavedGameCheck {

std::string Board(int width, int height);
std::string Tray(int slots);
// A stored piece string the tray can read (at least the nine mask characters).
bool ReadablePiece(const std::string& s);
// The stored string under `key`; empty when missing or of another type, in which case
// `problem` says so.
std::string StoredText(const std::string& key, std::string* problem = nullptr);
// The concatenation of the two halves of a board text ("GridA" + "GridB" and the shields');
// `problem` is set only when a half is of another type.
std::string BoardText(const char* first, const char* second, std::string* problem = nullptr);

// The colour text of `cells` (none: a cell without a block).
std::string ColourText(const std::vector<const Engine::Sprite*>& cells);
// The pictures named by the colour text under `key`, one per cell, looked up in `palette`
// (none for an empty entry or a name not in it; the first such name goes to `unknown`).
// Empty when the key is missing, is not a string or does not hold `cells` entries; `problem`
// says which but for a missing key.
std::vector<const Engine::Sprite*> StoredColours(const std::string& key, size_t cells,
                                                 const std::vector<const Engine::Sprite*>& palette,
                                                 std::string* problem = nullptr, std::string* unknown = nullptr);

}  // namespace SavedGameCheck
