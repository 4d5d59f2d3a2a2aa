#pragma once
// Checks of the saved board and tray before they are restored. Each returns an empty string
// when the stored text is what a save of this board and tray writes (missing keys that the
// restore treats as normal count as fine), or else what is wrong, for the log.
//
// Board: "GridA" + "GridB" must be width × height characters of '0'/'1' (a board saved under
// another size, a cut or garbled text fails); "GridShieldsA" + "GridShieldsB", when present,
// as many decimal digits. Tray: each "Piece<i>" up to the first missing one is "!" or a piece
// string (nine '0'/'1' with at least one '1', then up to four '/', a bar only on the middle
// row or column); each "Piece<i>Shields", when present, holds a '!' or nine digits.
// Depends on: Preferences.
#include <string>

namespace SavedGameCheck {

std::string Board(int width, int height);
std::string Tray(int slots);
// One piece string / shield string, as above.
bool ValidPieceString(const std::string& s);
bool ValidShieldString(const std::string& s);
// The stored string under `key`; empty when missing. `problem` is set when the key holds an
// entry of another type.
std::string StoredText(const std::string& key, std::string* problem = nullptr);

}  // namespace SavedGameCheck
