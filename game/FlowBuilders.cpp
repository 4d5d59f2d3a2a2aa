// The node forms shared by the game loop's screens, and the ad-break notice.
#include "game/FlowBuilders.h"

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "game/DisplayBuilders.h"
#include "game/Grid/JsonAsset.h"
#include "game/Puffer.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"
#include "zub-uikit/Animation/UIKitPuffer.h"

namespace FlowBuilders {
namespace {

namespace A = BlockPuzzle::Grid::JsonAsset;
using A::Member;
using Engine::GameObject;

// The locals hold what an absent member means: the origin, no turn, full size. One scale number
// serves x and y, so position [2, 3] with scale 0.5 ends at (2, 3, 0), scaled (0.5, 0.5, 1).
void Place(GameObject& o, const nlohmann::json& node, const std::string& what) {
  Engine::Vector2 position(0, 0);
  float rotation = 0, scale = 1;
  A::Read(node, "position", position, what);
  A::Read(node, "rotation", rotation, what);
  A::Read(node, "scale", scale, what);
  o.transform().SetLocalPosition({position.x, position.y, 0});
  o.transform().SetLocalRotationZ(rotation);
  o.transform().SetLocalScale({scale, scale, 1});
}

}  // namespace

// Overwrites the scale that BuildGroup or BuildSprite gave the object, so it has to run after
// them, and a scale in the object's own node has no effect.
Puffer& RestingPuffer(GameObject& object, const nlohmann::json& values) {
  Puffer& puffer = AddPuffer(object, values);
  object.transform().SetLocalScale({puffer.defaultScale, puffer.defaultScale, 1});
  return puffer;
}

GameObject& BuildGroup(Engine::Scene& scene, Engine::Transform* parent, const std::string& name, const nlohmann::json& node,
                       const std::string& what) {
  GameObject& o = scene.CreateGameObject(name, parent);
  Place(o, node, what);
  return o;
}

// Goes on after the warning: callers keep the address of the result, so a node that is no object
// must still yield a renderer.
Engine::SpriteRenderer& BuildSprite(Engine::Scene& scene, Engine::Transform* parent, const std::string& name,
                                    const nlohmann::json& node, const std::string& what) {
  if (!node.is_object()) Engine::Log::Warning("[" + what + "] - no picture for '" + name + "'");
  GameObject& o = BuildGroup(scene, parent, name, node, what);
  std::string sprite;
  int order = 0;
  A::Read(node, "sprite", sprite, what);
  A::Read(node, "sortingOrder", order, what);
  // An empty name skips the lookup and leaves the renderer without a sprite.
  auto& sr = o.AddComponent<Engine::SpriteRenderer>(sprite.empty() ? nullptr : Engine::GeneratedAssets::Shared().GetSprite(sprite),
                                                    order);
  // Read tells whether it took a value, so without a size the renderer keeps its own draw mode.
  if (A::Read(node, "size", sr.size, what)) sr.drawMode = Engine::SpriteDrawMode::Sliced;
  A::Read(node, "color", sr.color, what);
  return sr;
}

CustomFontDisplay& BuildText(Engine::Scene& scene, Engine::Transform* parent, const std::string& name,
                             const nlohmann::json& node, const std::string& what) {
  if (!node.is_object()) Engine::Log::Warning("[" + what + "] - no text values for '" + name + "'");
  CustomFontDisplay& text = BuildFontText(scene, parent, name, node, what);
  std::string alignment;
  // No alignment and "center" both keep what BuildFontText set up.
  if (!A::Read(node, "alignment", alignment, what)) return text;
  if (alignment == "left") text.fontAlignment = CustomFontDisplay::Alignment::Left;
  else if (alignment == "right") text.fontAlignment = CustomFontDisplay::Alignment::Right;
  else if (alignment != "center") Engine::Log::Warning("[" + what + "] - unknown alignment '" + alignment + "'");
  return text;
}

// The box joins the given object, not a child, so callers pass the button's own object. A size or
// offset that is not read keeps the collider's default.
Engine::BoxCollider2D& AddHitbox(GameObject& object, const nlohmann::json& node, const std::string& what) {
  if (!node.is_object()) Engine::Log::Warning("[" + what + "] - no tap area for '" + object.name() + "'");
  auto& box = object.AddComponent<Engine::BoxCollider2D>();
  A::Read(node, "size", box.size, what);
  A::Read(node, "offset", box.offset, what);
  return box;
}

void BuildDecor(Engine::Scene& scene, Engine::Transform* parent, const nlohmann::json& list, const std::string& what) {
  // Null counts as no decor and passes silently; another value that is not a list is logged and
  // builds nothing.
  if (list.is_null()) return;
  if (!list.is_array()) {
    Engine::Log::Warning("[" + what + "] - 'decor' is not a list of pictures");
    return;
  }
  int i = 0;
  for (const auto& node : list) {
    // The counter also advances for named entries: one named "Star" followed by an unnamed one
    // gives "Star" and "Decor 1". The default goes in first because Read leaves it alone when
    // there is no name.
    std::string name = "Decor " + std::to_string(i++);
    A::Read(node, "name", name, what);
    BuildSprite(scene, parent, name, node, what);
  }
}

QV::UIKit::UIKitPuffer& BuildAdBreakNotice(Engine::Scene& scene, const nlohmann::json& j) {
  const std::string what = "AdBreakNotice";
  GameObject& root = BuildGroup(scene, nullptr, "Ad Break Notice", j, what);
  BuildSprite(scene, &root.transform(), "Ad Break Pill", Member(j, "pill"), what);
  BuildDecor(scene, &root.transform(), Member(j, "decor"), what);
  auto& puffer = root.AddComponent<QV::UIKit::UIKitPuffer>();
  ReadPufferValues(Member(j, "puffer"), puffer, what + ".puffer");
  // Read only after ReadPufferValues, which may change defaultScale. Set on the root, it scales
  // pill and decor together and replaces any scale given in j.
  const float rest = puffer.defaultScale;
  root.transform().SetLocalScale({rest, rest, 1});
  return puffer;
}

}  // namespace FlowBuilders
