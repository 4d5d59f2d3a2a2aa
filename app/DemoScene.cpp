/*
 * Builds a small clickable scene with a camera, sound, a score, two captions, a 9x9 board in a
 * fixed layout and a tray of three still pieces. The score is made before the board because the
 * board's click handler keeps a pointer to it. A click is mapped to a cell, whose block is
 * switched on or off with a sound and a haptic, and the score is then redrawn. No game rules run
 * here: full lines stay, and the tray pieces get no behaviour.
 */
#include "app/DemoScene.h"

#include <string>
#include <vector>

#include "engine/AudioMixer.h"
#include "engine/Camera.h"
#include "engine/GeneratedAssets.h"
#include "engine/Input.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/art/GlyphNames.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SoundManager.h"

namespace App {

namespace {

using Engine::GameObject;
using Engine::SpriteRenderer;
using Engine::Vector3;

constexpr int kBoard = 9;

const Engine::Sprite* Art(const std::string& name) { return Engine::GeneratedAssets::Shared().GetSprite(name); }

// Cell centre in the board's local units: one unit per cell, with the wider gaps between
// the 3x3 squares that the board picture has.
Vector3 CellLocal(int x, int y) {
  const float gap = 0.0f;  // the board picture's squareGap, in units
  // Columns 0, 4 and 8 land at -4, 0 and 4, so the middle cell sits on the board's origin.
  // DemoBoardClicker::Update reverses this in steps of one unit, so the two must be changed
  // together.
  return {float(x - kBoard / 2) + gap * float(x % 3 - 1), float(y - kBoard / 2) + gap * float(y % 3 - 1), 0};
}

// Shows a number as a row of glyph sprites centred on its object.
class DemoScore : public Engine::Component {
 public:
  void Show(int value) {
    for (auto* r : _glyphs) scene().Destroy(r->gameObject());
    // Cleared along with the objects, so that no pointer to a destroyed renderer is left for the
    // next call.
    _glyphs.clear();
    const std::string text = std::to_string(value);
    const float advance = 0.62f;
    // Half the row's width to the left: the four digits of 1260 start at -0.93 and end at 0.93.
    float x = -advance * float(text.size() - 1) / 2;
    for (char c : text) {
      GameObject& g = scene().CreateGameObject("Glyph", &transform());
      g.transform().SetLocalPosition({x, 0, 0});
      _glyphs.push_back(&g.AddComponent<SpriteRenderer>(Art(Engine::Art::GlyphSpriteName(c)), 30));
      x += advance;
    }
  }

 private:
  std::vector<SpriteRenderer*> _glyphs;
};

// Toggles the clicked cell's block and plays the place or pick-up sound.
class DemoBoardClicker : public Engine::Component {
 public:
  std::vector<SpriteRenderer*> blocks;  // kBoard * kBoard, row-major from the bottom
  // In the same order as blocks. Both lists need an entry for each cell before the first click,
  // because Update checks the cell against kBoard and not against their sizes.
  std::vector<Engine::ParticleSystem*> bursts;
  // Not owned. It may be null: points are then still added, but not shown.
  DemoScore* score = nullptr;
  std::shared_ptr<SoundGroup> place = SoundGroup::Load("place");
  std::shared_ptr<SoundGroup> pickup = SoundGroup::Load("pickup");

 protected:
  void Update() override {
    if (!Engine::Input::GetMouseButtonDown(0) || !Engine::Camera::main()) return;
    Vector3 world = Engine::Camera::main()->ScreenToWorldPoint(Engine::Input::mousePosition());
    // Undoes the board's position and its 0.92 scale, so that a cell is one unit wide in the next
    // step.
    Vector3 local = transform().InverseTransformPoint(world);
    // A local x of 1.3 gives column 5. The floor matters left of the centre: -4.6 gives column -1
    // and is rejected, where cutting off the fraction would give column 0.
    const int x = int(std::floor(local.x + 0.5f)) + kBoard / 2, y = int(std::floor(local.y + 0.5f)) + kBoard / 2;
    if (x < 0 || y < 0 || x >= kBoard || y >= kBoard) return;
    SpriteRenderer* block = blocks[size_t(y * kBoard + x)];
    // The renderer's enabled flag is the only record of whether a cell is filled.
    block->SetEnabled(!block->enabled());
    if (block->enabled()) {
      place->PlayNext();
      Haptics::PlayHaptic(HapticType::Heavy);
      // Lifting a block takes no points back, so placing it again adds another 9.
      _score += 9;
    } else {
      Engine::ParticleSystem* burst = bursts[size_t(y * kBoard + x)];
      burst->Emit();
      pickup->PlayNext();
      Haptics::PlayHaptic(HapticType::Light);
    }
    if (score) score->Show(_score);
  }

 private:
  // Must match the number BuildDemoScene shows at the start; the first block placed then changes
  // it to 1269.
  int _score = 1260;
};

void BuildBoard(Engine::Scene& scene, DemoScore* score) {
  GameObject& board = scene.CreateGameObject("Board");
  board.transform().SetLocalPosition({0, 1.2f, 0});
  board.transform().SetLocalScale({0.92f, 0.92f, 1});
  board.AddComponent<SpriteRenderer>(Art("board_9x9"), 0);
  auto& clicker = board.AddComponent<DemoBoardClicker>();
  clicker.score = score;
  // A few rows of a game in progress.
  const char* layout[kBoard] = {"RRB..GGGY", ".RBB.G..Y", "..P..OOOY", "..PP...C.", "...P..CC.",
                                 ".........", "....T....", "...TTT...", "........."};
  for (int y = 0; y < kBoard; ++y)
    for (int x = 0; x < kBoard; ++x) {
      GameObject& cell = scene.CreateGameObject("Grid Block [" + std::to_string(x) + "," + std::to_string(y) + "]",
                                                &board.transform());
      cell.transform().SetLocalPosition(CellLocal(x, y));
      // The layout is written with its top row first while y counts from the bottom, so y 8 reads
      // the first string and y 0 the last.
      const char code = layout[kBoard - 1 - y][x];
      // Blue serves both 'B' and the empty cells. An empty cell gets a hidden blue block, which is
      // what a click on it reveals.
      std::string color = "blue";
      switch (code) {
        case 'R': color = "red"; break;
        case 'G': color = "green"; break;
        case 'Y': color = "yellow"; break;
        case 'P': color = "purple"; break;
        case 'O': color = "orange"; break;
        case 'C': color = "cyan"; break;
        case 'T': color = "teal"; break;
        default: break;
      }
      auto& block = cell.AddComponent<SpriteRenderer>(Art("block_" + color), 2);
      block.SetEnabled(code != '.');
      clicker.blocks.push_back(&block);
      auto& burst = cell.AddComponent<Engine::ParticleSystem>();
      burst.LoadPreset("clear");
      // Gives each cell its own seed, the same in every run: cell (0,0) gets 1, (1,0) gets 32 and
      // (0,1) gets 8.
      burst.SetSeed(uint32_t(x * 31 + y * 7 + 1));
      clicker.bursts.push_back(&burst);
    }
  // The held piece's landing preview: highlighted empty cells.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{4, 4}, {5, 4}, {4, 3}}) {
    GameObject& h = scene.CreateGameObject("Highlight", &board.transform());
    h.transform().SetLocalPosition(CellLocal(x, y));
    h.AddComponent<SpriteRenderer>(Art("highlight"), 3).color = Engine::Color(1, 1, 1, 0.35f);
  }
}

void BuildTray(Engine::Scene& scene) {
  GameObject& tray = scene.CreateGameObject("Tray");
  tray.transform().SetLocalPosition({0, -5.4f, 0});
  auto& panel = tray.AddComponent<SpriteRenderer>(Art("panel"), 0);
  panel.drawMode = Engine::SpriteDrawMode::Sliced;
  panel.size = {8.6f, 3.0f};
  struct Piece {
    float x;
    const char* color;
    std::vector<std::pair<int, int>> cells;
    bool usable;
  };
  const std::vector<Piece> pieces = {{-2.9f, "orange", {{0, 0}, {1, 0}, {0, 1}}, true},
                                     {0.0f, "pink", {{-1, 0}, {0, 0}, {1, 0}, {0, 1}}, true},
                                     {2.9f, "lime", {{0, -1}, {0, 0}, {0, 1}, {1, 1}}, false}};
  for (const Piece& p : pieces) {
    GameObject& piece = scene.CreateGameObject("Tray Piece", &tray.transform());
    piece.transform().SetLocalPosition({p.x, 0, 0});
    piece.transform().SetLocalScale({0.55f, 0.55f, 1});
    // The usable flag picks the picture: the third piece uses block_lime_unusable, the first
    // block_orange.
    const std::string sprite = std::string("block_") + p.color + (p.usable ? "" : "_unusable");
    for (auto [cx, cy] : p.cells) {
      GameObject& shadow = scene.CreateGameObject("Shadow", &piece.transform());
      // The offset is in the piece's own units; at its 0.55 scale the shadow lies about 0.07 right
      // of and 0.09 below the cell.
      shadow.transform().SetLocalPosition({float(cx) + 0.12f, float(cy) - 0.16f, 0});
      // An unusable piece keeps the empty shadow object but draws no shadow.
      if (p.usable) shadow.AddComponent<SpriteRenderer>(Art("shadow"), 5);
      GameObject& cell = scene.CreateGameObject("Cell", &piece.transform());
      cell.transform().SetLocalPosition({float(cx), float(cy), 0});
      cell.AddComponent<SpriteRenderer>(Art(sprite), 6);
    }
  }
}

}  // namespace

void BuildDemoScene(Engine::Scene& scene) {
  GameObject& camera = scene.CreateGameObject("Main Camera");
  camera.transform().SetLocalPosition({0, 0, -10});
  auto& cam = camera.AddComponent<Engine::Camera>();
  cam.orthographicSize = 8;
  cam.backgroundColor = Engine::Color::FromHex("#0F1526");

  GameObject& sound = scene.CreateGameObject("Sound Manager");
  sound.AddComponent<SoundManager>(SoundGroup::Load("button"), Engine::AudioMixer::Shared().Group("SFX"));

  GameObject& scoreObject = scene.CreateGameObject("Score");
  scoreObject.transform().SetLocalPosition({0, 6.6f, 0});
  scoreObject.transform().SetLocalScale({1.1f, 1.1f, 1});
  auto& score = scoreObject.AddComponent<DemoScore>();
  score.Show(1260);

  GameObject& best = scene.CreateGameObject("Best Score");
  best.transform().SetLocalPosition({0, 7.45f, 0});
  auto& bestText = best.AddComponent<Engine::TextRenderer>();
  bestText.text = "BEST <b>4820</b>";
  bestText.fontSize = 0.42f;
  bestText.rectSize = {6, 0.7f};
  bestText.color = Engine::Color::FromHex("#F5C530");
  bestText.sortingOrder = 30;

  GameObject& hint = scene.CreateGameObject("Hint");
  hint.transform().SetLocalPosition({0, -7.45f, 0});
  auto& hintText = hint.AddComponent<Engine::TextRenderer>();
  hintText.text = "Click a cell to place or lift a block <alpha=#80><size=80%>(demo)</size></alpha>";
  hintText.fontSize = 0.3f;
  hintText.rectSize = {8.6f, 0.6f};
  hintText.color = Engine::Color(0.8f, 0.85f, 1.0f, 0.8f);
  hintText.sortingOrder = 30;

  // The click handler stores this pointer, so the score object must live as long as the board
  // takes clicks.
  BuildBoard(scene, &score);
  BuildTray(scene);
}

}  // namespace App
