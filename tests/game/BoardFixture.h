/*
 * Sets up one scene with a Game object for the score, offer, save, combo and streak components and
 * a Board object for the grid, while preferences stay in memory. Build has to run before any
 * helper, because the component pointers are null until then. The Fill helpers switch cells on in
 * the grid directly, without a drop, and Active counts the result from the grid's mask. TearDown
 * closes the preferences, and the destructor then clears the state that outlives a test.
 */
#pragma once
// A headless scene with a board and the components a drop talks to. It sets boards up; drops
// go through the tray and the pointer (TrayFixture.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "game/ComboDisplay.h"
#include "game/Grid/GridCalculations.h"
#include "game/Grid/GridManager.h"
#include "game/OfferManager.h"
#include "game/Pieces/BlockPieceData.h"
#include "game/ScoreManager.h"
#include "game/StateSaveManager.h"
#include "game/StreakDisplay.h"
#include "game/ZUBUniques/ZUBUniques.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"

namespace TestSupport {

class BoardTest : public ::testing::Test {
 protected:
  using GridManager = BlockPuzzle::Grid::GridManager;
  using V = Engine::Vector2Int;

  // The profile loads its record from the save store, here one in memory.
  BoardTest() {
    Engine::Time::Reset();
    Engine::Preferences::OpenInMemory();
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
  }
  ~BoardTest() override {
    // This runs before the members are destroyed, so the shared display settings do not keep
    // pointing at `settings` once it is gone.
    GridCalculations::SetDisplaySettings(nullptr);
    Engine::Time::Reset();
  }
  void TearDown() override { Engine::Preferences::Close(); }

  // A board of the designer's size `designerSize` under the test tag string `tag`.
  void Build(const std::string& tag, int designerSize = 9) {
    // The tag is set before the first component exists, so code that reads it during creation or
    // Initialize sees this test's value.
    ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = tag;
    settings.width = settings.height = designerSize;
    auto& game = scene.CreateGameObject("Game");
    ZUB::Helpers::ZUBUniquesBridge::Init(&game.AddComponent<ZUBUniques>());
    offer = &game.AddComponent<OfferManager>();
    score = &game.AddComponent<ScoreManager>();
    score->offerManager = offer;
    save = &game.AddComponent<StateSaveManager>();
    combo = &game.AddComponent<ComboDisplay>();
    streak = &game.AddComponent<StreakDisplay>();
    auto& board = scene.CreateGameObject("Board");
    grid = &board.AddComponent<GridManager>();
    grid->displaySettings = &settings;
    grid->blockTemplate.shieldBreakSound = "";
    grid->comboDisplay = combo;
    grid->streakDisplay = streak;
    grid->matchCheckDelayIncrease = 0.1f;
    grid->Initialize();
    scene.Step(1.0f / 60);  // the board's first frame
  }

  void Fill(const std::vector<V>& cells) {
    for (V c : cells) grid->SetIndexActive(c, true);
  }
  // Cells listed in `exceptX` are skipped, not cleared: on a board nine wide, {6} sets eight cells
  // and leaves (6, y) as it was.
  void FillRow(int y, std::vector<int> exceptX = {}) {
    for (int x = 0; x < grid->Width(); ++x)
      if (std::find(exceptX.begin(), exceptX.end(), x) == exceptX.end()) grid->SetIndexActive(V{x, y}, true);
  }
  void FillColumn(int x, std::vector<int> exceptY = {}) {
    for (int y = 0; y < grid->Height(); ++y)
      if (std::find(exceptY.begin(), exceptY.end(), y) == exceptY.end()) grid->SetIndexActive(V{x, y}, true);
  }

  int Active() const { return grid->ActiveMask().Count(); }

  // Declared ahead of `scene` and so destroyed after it, because the grid holds a pointer to it.
  BlockPuzzle::Grid::GridDisplaySettings settings;
  Engine::Scene scene;
  GridManager* grid = nullptr;
  ScoreManager* score = nullptr;
  StateSaveManager* save = nullptr;
  ComboDisplay* combo = nullptr;
  StreakDisplay* streak = nullptr;
  OfferManager* offer = nullptr;
};

}  // namespace TestSupport
