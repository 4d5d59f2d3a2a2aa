#include "game/TutorialMessage.h"

#include "engine/platform/Log.h"

void TutorialMessage::NextTutorial() {
  ++_readerIndex;
  if (!_showTutorial) return;
  // The message text component and its puffers arrive with the settings screen.
  if (_readerIndex >= static_cast<int>(tutorialTexts8x8.size()))
    Engine::Log::Info("[TutorialMessage] - tutorial finished");
  else
    Engine::Log::Info("[TutorialMessage] - " + GetTutorialText());
}

std::string TutorialMessage::GetTutorialText() const {
  // The 8×8 list's length bounds both lists.
  if (_readerIndex >= static_cast<int>(tutorialTexts8x8.size())) return "Good luck!";
  const auto& texts = _is9x9 ? tutorialTexts9x9 : tutorialTexts8x8;
  if (_readerIndex >= static_cast<int>(texts.size())) {
    Engine::Log::Warning("[TutorialMessage] - the 9x9 texts are shorter than the 8x8 ones");
    return "Good luck!";
  }
  return texts[_readerIndex];
}
