#pragma once
// The optional first-game tutorial: a message above the board that advances with every drop.
// Whether it is shown (test tag ",tu01," and the saved "ShownTutorial") is decided on its first
// frame once the save store exists; until then it stays hidden and only counts drops.
#include <string>
#include <vector>

#include "engine/scene/Component.h"

class TutorialMessage : public Engine::Component {
 public:
  std::vector<std::string> tutorialTexts8x8;
  std::vector<std::string> tutorialTexts9x9;

  // Every drop: the next message, or "Good luck!" once the 8×8 list is used up.
  void NextTutorial();
  std::string GetTutorialText() const;

  int ReaderIndex() const { return _readerIndex; }
  bool ShowTutorial() const { return _showTutorial; }
  void SetIs9x9(bool is9x9) { _is9x9 = is9x9; }

 private:
  bool _showTutorial = false;
  bool _is9x9 = true;
  int _readerIndex = 0;
};
