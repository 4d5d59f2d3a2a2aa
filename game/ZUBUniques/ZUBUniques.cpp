#include "game/ZUBUniques/ZUBUniques.h"

ZUBUniques::~ZUBUniques() {
  if (_shared == this) _shared = nullptr;
}

void ZUBUniques::Awake() { _shared = this; }
