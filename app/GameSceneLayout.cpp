#include "app/GameSceneLayout.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "game/BlockPiece.h"
#include "game/BlockPieceManager.h"
#include "game/Grid/GridManager.h"
#include "game/Grid/JsonAsset.h"
#include "game/Levels/LevelManager.h"
#include "zub-helpers/AspectRatio/AspectRatioComponents.h"
#include "zub-helpers/AspectRatio/AspectRatioManager.h"
#include "zub-sdk/Helpers/ZUBAdHelper.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace App {
namespace {

namespace A = BlockPuzzle::Grid::JsonAsset;
const std::string kWhat = "GameLayout";

AspectRatioConfiguration ReadCamera(const nlohmann::json& j) {
  AspectRatioConfiguration config;
  const std::string what = kWhat + " camera";
  A::Read(j, "MaxRatio", config.MaxRatio, what);
  A::Read(j, "factorSafeArea", config.factorSafeArea, what);
  A::Read(j, "CameraSize", config.CameraSize, what);
  A::Read(j, "CameraX", config.CameraX, what);
  A::Read(j, "CameraY", config.CameraY, what);
  return config;
}

void ReadManager(const nlohmann::json& j, AspectRatioManager& manager) {
  const std::string what = kWhat + " manager";
  A::Read(j, "constantUpdate", manager.constantUpdate, what);
  A::Read(j, "updateCamera", manager.updateCamera, what);
  A::Read(j, "useWorldUnitCameraSize", manager.useWorldUnitCameraSize, what);
  A::Read(j, "secondaryUpdate", manager.secondaryUpdate, what);
}

// Keeps each named object at its designed distance from the safe area's top (viewportY 1) or
// bottom (0).
void PinToEdge(Engine::Scene& scene, const nlohmann::json& bar, float viewportY, const std::string& what) {
  float anchorY = 0;
  bool addBannerHeight = false;
  std::vector<std::string> names;
  A::Read(bar, "anchorY", anchorY, what);
  A::Read(bar, "addBannerHeight", addBannerHeight, what);
  A::Read(bar, "objects", names, what);
  for (const std::string& name : names) {
    Engine::GameObject* object = scene.FindAnywhere(name);
    if (!object) {
      Engine::Log::Warning("[" + kWhat + "] - " + what + ": no object \"" + name + "\" to place");
      continue;
    }
    // Added to a live object: its defaults (normal list, registered when created) are wanted.
    auto& aligner = object->AddComponent<AspectRatioSafeAreaAligner>();
    aligner.useLocalPosition = false;
    aligner.yOnly = true;
    aligner.addBannerHeight = addBannerHeight;
    aligner.alignment.viewportPosition = {0, viewportY};
    aligner.alignment.worldPositionOffset = {0, object->transform().position().y - anchorY};
  }
}

// Objects of a designed world width shrunk (never grown) to a share of the screen's width.
void FitToWidth(Engine::Scene& scene, const nlohmann::json& list) {
  if (!list.is_array()) return;
  for (const nlohmann::json& entry : list) {
    const std::string what = kWhat + " fitToWidth";
    std::string name;
    Engine::Vector2 size;
    float share = 1;
    if (!A::Read(entry, "object", name, what) || !A::Read(entry, "size", size, what)) continue;
    A::Read(entry, "maxXViewport", share, what);
    Engine::GameObject* object = scene.FindAnywhere(name);
    if (!object) {
      Engine::Log::Warning("[" + kWhat + "] - fitToWidth: no object \"" + name + "\" to fit");
      continue;
    }
    auto& fitter = object->AddComponent<AspectRatioBoardFitter>();
    fitter.maxXViewport = share;
    fitter.SetWorldUnits(size.x, size.y);
  }
}

// A tray as narrow as the smaller board: closer slots of smaller pieces, the same size on the
// screen as the larger board's tray once the camera comes closer.
void FitTray(BlockPieceManager& tray, const nlohmann::json& values) {
  const std::string what = kWhat + " tray";
  float spacing = 0, scale = 0;
  Engine::Vector2 hitbox;
  if (!A::Read(values, "slotSpacing", spacing, what) || !A::Read(values, "pieceScale", scale, what)) return;
  const bool resizeHitbox = A::Read(values, "hitboxSize", hitbox, what);
  if (tray.pieces.empty()) return;
  // Closer about the tray's own centre, wherever the designer put it.
  float centre = 0;
  for (const BlockPiece* piece : tray.pieces) centre += piece->initialPosition.x;
  centre /= static_cast<float>(tray.pieces.size());
  const float middle = static_cast<float>(tray.pieces.size() - 1) / 2;
  for (size_t i = 0; i < tray.pieces.size(); ++i) {
    BlockPiece& piece = *tray.pieces[i];
    piece.initialPosition.x = centre + (static_cast<float>(i) - middle) * spacing;
    piece.transform().SetLocalPosition({piece.initialPosition.x, piece.initialPosition.y, 0});
    piece.displaySettings.unselectedScale = scale;
    if (piece.hitbox) {
      piece.hitbox->transform().SetLocalPosition({piece.initialPosition.x, piece.initialPosition.y, 0});
      if (resizeHitbox) piece.hitbox->size = hitbox;
    }
    piece.SetSelected(false, true);
  }
}

// Asked every frame: the display's density comes through the native bridge, so it is asked
// again only when the screen's dpi changes.
float BannerHeightPixels() {
  using ZUB::Helpers::ZUBAdHelper;
  if (!ZUBAdHelper::HasShared()) return 0;
  static float dpi = -1, density = 1;
  if (Engine::Screen::dpi() != dpi) {
    dpi = Engine::Screen::dpi();
    density = ZUB::Helpers::ZUBUtilities::GetNativeDisplayDensityScale();
  }
  return static_cast<float>(ZUBAdHelper::Shared().GetBannerHeight()) * density;
}

}  // namespace

void BuildLayout(Engine::Scene& scene, GameScene& game) {
  const nlohmann::json layout = A::LoadAsset("layout/GameLayout.json", kWhat);
  const bool board8x8 = game.grid && game.grid->Width() == 8;
  const nlohmann::json& board = A::Member(layout, board8x8 ? "board8x8" : "board9x9");
  // The manager first: its creation starts the lists the components join.
  auto& manager = scene.CreateGameObject("Aspect Ratio Manager").AddComponent<AspectRatioManager>();
  ReadManager(A::Member(layout, "manager"), manager);
  manager.phoneConfig = ReadCamera(A::Member(board, "camera"));
  // Without a usable size curve the camera keeps the scene's own framing.
  if (manager.phoneConfig.CameraSize.empty()) manager.updateCamera = false;
  AspectRatioSafeAreaAligner::bannerHeightPixels = BannerHeightPixels;
  PinToEdge(scene, A::Member(layout, "topBar"), 1, "topBar");
  PinToEdge(scene, A::Member(layout, "bottomBar"), 0, "bottomBar");
  FitToWidth(scene, A::Member(layout, "fitToWidth"));
  float levelRowScale = 1;
  if (game.levels && A::Read(board, "levelRowScale", levelRowScale, kWhat))
    game.levels->transform().SetLocalScale({levelRowScale, levelRowScale, 1});
  if (game.pieces && !A::Member(board, "tray").is_null()) FitTray(*game.pieces, A::Member(board, "tray"));
  // Laid out before the first frame, so nothing is ever drawn in the wrong place.
  manager.UpdateAspectRatio();
}

}  // namespace App
