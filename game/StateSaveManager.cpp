#include "game/StateSaveManager.h"

StateSaveManager::~StateSaveManager() {
  if (Main == this) Main = nullptr;
}

void StateSaveManager::Awake() { Main = this; }

void StateSaveManager::SaveState() { ++_saveCount; }
