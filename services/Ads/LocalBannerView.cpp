/*
 * Draws an ad view as UI objects and works out where on the screen it sits. AdViewGeometryFor
 * turns a format and a position into pixel rectangles from the current density and safe area, and
 * Layout scales the parts to fit them. Awake builds the parts once; later changes of look come
 * through SetLook and Apply, and changes of the screen through Update. Both ways end in Layout,
 * which returns early when the rectangles are those it last used. Presses and destruction by the
 * scene are passed to the owner through Events until Detach empties them.
 */
#include "services/Ads/LocalBannerView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/art/Canvas.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/platform/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace Services {
namespace {

using Engine::Color;
using Engine::Rect;
using Engine::Vector2;

constexpr float kTabletDp = 600;
constexpr Color kTitleInk{0.12f, 0.15f, 0.27f, 1};
constexpr Color kPitchInk{0.29f, 0.33f, 0.45f, 1};
constexpr Color kNetworkInk{0.61f, 0.64f, 0.72f, 1};
constexpr Color kBadge{0.98f, 0.74f, 0.16f, 1};
constexpr const char* kTitle = "Block Party Deluxe";
constexpr const char* kPitch = "Free - tap to play";

// Creative sizes in dp.
Vector2 CreativeDp(AdFormat format, bool tablet) {
  if (format == AdFormat::MRec) return {300, 250};
  return tablet ? Vector2{728, 90} : Vector2{320, 50};
}

// A white rounded square, drawn sliced as the card: the art has no light card of its own.
constexpr int kCardSize = 48, kCardRadius = 16;
const Engine::Sprite* CardSprite() {
  // Painted on the first call and then shared by the card, shadow and badge of all views, which
  // only tint it.
  static const std::unique_ptr<Engine::Sprite> sprite = [] {
    Engine::Art::Canvas canvas(kCardSize, kCardSize);
    const float half = kCardSize / 2.0f;
    canvas.Paint([half](float x, float y) { return Engine::Art::RoundedRectDistance(x, y, half, half, half, half, kCardRadius); },
                 [](float, float, float) { return Color::White(); });
    // The slice border equals the corner radius, so the corners lie wholly in the unstretched
    // part: 16 + 16 of the 48 pixels, with the 16 in the middle left to stretch.
    const float b = kCardRadius;
    return std::make_unique<Engine::Sprite>("ad_card", canvas.ToTexture(), 100.0f, Vector2{0.5f, 0.5f},
                                            Engine::SpriteBorder{b, b, b, b});
  }();
  return sprite.get();
}

const Engine::Sprite* Art(const char* name) { return Engine::GeneratedAssets::Shared().GetSprite(name); }

// Anchor and pivot are both the parent's and the element's bottom-left corner, so a position is
// simply the offset of one corner from the other. Place and the boxes in Layout rely on this.
Engine::UI::UIRect& Element(Engine::Transform& parent, const char* name) {
  Engine::GameObject& object = parent.gameObject().scene().CreateGameObject(name, &parent);
  auto& rect = object.AddComponent<Engine::UI::UIRect>();
  rect.SetAnchor({0, 0});
  rect.pivot = {0, 0};
  return rect;
}

// A sliced image whose corners are `radius` canvas units round.
Engine::UI::Image& Picture(Engine::UI::UIRect& rect, const Engine::Sprite* sprite, Color color) {
  auto& image = rect.gameObject().AddComponent<Engine::UI::Image>();
  image.sprite = sprite;
  image.color = color;
  image.type = Engine::UI::ImageType::Sliced;
  return image;
}

void Round(Engine::UI::Image& image, float radius) {
  // The floor of 1 covers an image without a sprite and a sprite without a border, which would
  // otherwise divide by zero. A border of 16 and a radius of 8 give 0.5.
  const float border = image.sprite ? std::max(1.0f, image.sprite->border().left) : 1.0f;
  image.pixelsPerUnitMultiplier = radius / border;
}

Engine::UI::Text& Label(Engine::UI::UIRect& rect, const char* text, Color color, bool bold,
                        Engine::TextAlignment alignment) {
  auto& label = rect.gameObject().AddComponent<Engine::UI::Text>();
  label.text = text;
  label.color = color;
  label.bold = bold;
  label.alignment = alignment;
  label.wordWrap = false;
  // Text is shown as it stands, so markup characters in a network name are not interpreted.
  label.richText = false;
  label.autoSize = true;
  return label;
}

void Place(Engine::UI::UIRect& rect, Rect box) {
  rect.anchoredPosition = box.position();
  rect.sizeDelta = box.size();
}

}  // namespace

// Pixels per dp: 160 dpi gives 1 and 480 dpi gives 3.
float AdViewDensity() { return Engine::Screen::dpi() / 160.0f; }

bool AdViewScreenIsTablet() {
  // Taking the smaller side makes the answer the same in portrait and landscape. A 1080 x 2400
  // screen at 420 dpi has density 2.625 and about 411 dp, a phone; 1600 x 2560 at 320 dpi has 800
  // dp, a tablet.
  return float(std::min(Engine::Screen::width(), Engine::Screen::height())) / AdViewDensity() >= kTabletDp;
}

AdViewGeometry AdViewGeometryFor(AdFormat format, const AdViewPosition& position) {
  AdViewGeometry g;
  const float density = AdViewDensity();
  const Rect safe = Engine::Screen::safeArea();
  const Vector2 dp = CreativeDp(format, AdViewScreenIsTablet());
  // Only the width is limited, and never to less than a pixel. At density 3 a phone banner is 960
  // x 150, but in a safe area 900 wide it becomes 900 x 150.
  const float width = std::min(std::round(dp.x * density), std::max(1.0f, safe.width));
  const float height = std::round(dp.y * density);
  // Bottom centre is the starting case, and the placements below override what differs.
  float x = std::round(safe.center().x - width / 2), y = safe.yMin();
  if (position.placement == AdViewPlacement::TopCenter) y = safe.yMax() - height;
  if (position.placement == AdViewPlacement::Custom) {
    // A custom position is in dp from the top-left of the safe area with y pointing down, while
    // the screen's y points up. With density 2, a safe top at 2000, y = 10 and a height of 100,
    // the bottom edge lands at 2000 - 20 - 100 = 1880.
    x = std::round(safe.xMin() + position.x * density);
    y = std::round(safe.yMax() - position.y * density) - height;
  }
  g.creative = {x, y, width, height};
  // The strip spans the whole screen, past the side insets that bound the creative.
  g.strip = {0, y, float(Engine::Screen::width()), height};
  return g;
}

// Everything the layout moves, by role.
struct LocalBannerView::Parts {
  // These pointers refer to objects the scene owns. The hero and its blocks are filled for an MREC
  // only and stay empty for a banner.
  Engine::UI::UIRect* creative = nullptr;
  Engine::UI::Image* shadow = nullptr;
  Engine::UI::Image* card = nullptr;
  Engine::UI::Image* hero = nullptr;
  std::vector<Engine::UI::UIRect*> heroBlocks;
  Engine::UI::Image* icon = nullptr;
  std::vector<Engine::UI::UIRect*> iconBlocks;
  Engine::UI::Image* badge = nullptr;
  Engine::UI::Text* badgeText = nullptr;
  Engine::UI::Text* title = nullptr;
  Engine::UI::Text* pitch = nullptr;
  Engine::UI::Image* install = nullptr;
  Engine::UI::Text* installText = nullptr;
};

LocalBannerView::LocalBannerView(Look look, Events events) : _look(std::move(look)), _events(std::move(events)) {}

// Defined here because the unique_ptr to Parts needs the complete type, which the header only
// declares.
LocalBannerView::~LocalBannerView() = default;

void LocalBannerView::Awake() {
  // Build must come first, since Apply does nothing without the canvas object.
  Build();
  Apply();
}

void LocalBannerView::OnDestroy() {
  // The callback is moved out and the events emptied before it runs, so it is called at most once
  // and no press is reported afterwards. After Detach it is empty and nothing happens.
  if (auto gone = std::move(_events.gone)) {
    _events = {};
    gone();
  }
}

void LocalBannerView::SetLook(const Look& look) {
  if (look == _look) return;
  _look = look;
  Apply();
}

void LocalBannerView::Update() {
  // Runs each frame, but costs little beyond the geometry itself while the screen stays the same.
  // A hidden view is skipped and is laid out again by Apply when shown.
  if (_look.shown) Layout(AdViewGeometryFor(_look.format, _look.position));
}

void LocalBannerView::Apply() {
  // A look set before Awake is only stored; Awake applies it after building.
  if (!_canvasObject) return;
  _canvasObject->SetActive(_look.shown);
  // Without a loaded ad the card is hidden and the strip stands alone in its background colour.
  _parts->creative->gameObject().SetActive(_look.creative);
  const AdViewColor c = _look.background;
  _strip->color = Color(c.r, c.g, c.b, c.a);
  _network->text = _look.networkName;
  // Forgetting the last geometry makes Layout run in full even if the rectangles have not changed.
  _laidOut.reset();
  if (_look.shown) Layout(AdViewGeometryFor(_look.format, _look.position));
}

void LocalBannerView::Build() {
  // Presses on the view must go to its UI, never to the game: a scene without an event system
  // gets one (named as the app names its own, so it finds this one).
  if (!Engine::UI::EventSystem::current())
    scene().CreateGameObject("EventSystem").AddComponent<Engine::UI::EventSystem>();
  _parts = std::make_unique<Parts>();
  Parts& p = *_parts;
  _canvasObject = &scene().CreateGameObject("Ad View Canvas", &transform());
  auto& canvas = _canvasObject->AddComponent<Engine::UI::Canvas>();
  canvas.sortingOrder = kSortingOrder;
  Engine::Transform& root = _canvasObject->transform();

  _strip = &Picture(Element(root, "Strip"), nullptr, Color(0, 0, 0, 0));
  _strip->raycastTarget = true;  // the whole strip is the ad's: the game never sees presses on it

  p.creative = &Element(root, "Creative");
  // The creative turns about its centre, unlike the other elements, so the press scale shrinks it
  // evenly. Layout therefore places it by its centre instead of through Place.
  p.creative->pivot = {0.5f, 0.5f};
  Engine::Transform& ad = p.creative->transform();
  p.shadow = &Picture(Element(ad, "Shadow"), CardSprite(), Color(0.05f, 0.07f, 0.15f, 0.22f));
  p.card = &Picture(Element(ad, "Card"), CardSprite(), Color::White());
  _button = &p.creative->gameObject().AddComponent<Engine::UI::Button>();
  _button->targetImage = p.card;
  _button->scaleOnPress = 0.98f;
  _button->onClick = [this] {
    // The test is needed because Detach may have emptied the events while the button still exists.
    if (_events.clicked) _events.clicked();
  };

  // The parts are chosen by format once, here. A view's format must stay the same after this,
  // because the MREC layout places a hero that a banner does not have.
  if (_look.format == AdFormat::MRec) {
    p.hero = &Picture(Element(ad, "Hero"), Art("panel"), Color::White());
    const char* colours[] = {"block_blue", "block_orange", "block_green", "block_yellow", "block_purple", "block_red", "block_cyan"};
    // The seven blocks are matched by index with the seven positions in Layout, so the two lists
    // must change together.
    for (const char* colour : colours) {
      auto& block = Element(p.hero->gameObject().transform(), "Block");
      Picture(block, Art(colour), Color::White()).type = Engine::UI::ImageType::Simple;
      p.heroBlocks.push_back(&block);
    }
  }
  p.icon = &Picture(Element(ad, "Icon"), Art("panel"), Color::White());
  for (const char* colour : {"block_blue", "block_orange", "block_green", "block_yellow"}) {
    auto& block = Element(p.icon->gameObject().transform(), "Block");
    Picture(block, Art(colour), Color::White()).type = Engine::UI::ImageType::Simple;
    p.iconBlocks.push_back(&block);
  }
  p.badge = &Picture(Element(ad, "Badge"), CardSprite(), kBadge);
  // The text is a child of the badge, so its box in Layout is measured from the badge's corner;
  // the install label works the same way.
  p.badgeText = &Label(Element(p.badge->gameObject().transform(), "Text"), "Ad", kTitleInk, true, Engine::TextAlignment::Center);
  p.title = &Label(Element(ad, "Title"), kTitle, kTitleInk, true, Engine::TextAlignment::Left);
  p.pitch = &Label(Element(ad, "Pitch"), kPitch, kPitchInk, false, Engine::TextAlignment::Left);
  _network = &Label(Element(ad, "Network"), "", kNetworkInk, false, Engine::TextAlignment::Left);
  p.install = &Picture(Element(ad, "Install"), Art("btn_orange"), Color::White());
  p.installText = &Label(Element(p.install->gameObject().transform(), "Text"), "Install", Color::White(), true,
                         Engine::TextAlignment::Center);
}

void LocalBannerView::Layout(const AdViewGeometry& g) {
  if (_laidOut == g) return;
  _laidOut = g;
  Engine::Transform& root = _canvasObject->transform();
  // The strip's width is the screen's width, so a change of it always fails the comparison above
  // and reaches this line.
  root.gameObject().GetComponent<Engine::UI::Canvas>()->referenceWidth = float(Engine::Screen::width());  // a unit is a pixel
  Place(*_strip->gameObject().GetComponent<Engine::UI::UIRect>(), g.strip);
  Parts& p = *_parts;
  p.creative->anchoredPosition = g.creative.center();
  p.creative->sizeDelta = g.creative.size();

  // Design units: the creative is 50 (banner) or 250 (MREC) of them high.
  const bool mrec = _look.format == AdFormat::MRec;
  // Pixels per design unit, taken from the height. A phone banner of 960 x 150 gives u = 3 and w =
  // 320; a tablet banner of 1456 x 180 gives u = 3.6 and w of about 404, so extra width goes to
  // the text.
  const float u = g.creative.height / (mrec ? 250.0f : 50.0f);
  const float w = g.creative.width / u;
  auto box = [u](float x, float y, float width, float height) { return Rect{x * u, y * u, width * u, height * u}; };
  auto text = [&](Engine::UI::Text* label, Rect r, float size) {
    Place(*label->gameObject().GetComponent<Engine::UI::UIRect>(), r);
    // Text starts at its full size and may shrink to fit, down to 6 units, with the minimum never
    // above the maximum.
    label->fontSizeMax = label->fontSize = size * u;
    label->fontSizeMin = std::min(label->fontSizeMax, 6 * u);
  };
  auto image = [&](Engine::UI::Image* picture, Rect r, float radius) {
    Place(*picture->gameObject().GetComponent<Engine::UI::UIRect>(), r);
    Round(*picture, radius * u);
  };
  auto blocks = [&](const std::vector<Engine::UI::UIRect*>& list, const std::vector<Vector2>& at, float size) {
    // Stops at the shorter list, so a block without a position is left where it is.
    for (size_t i = 0; i < list.size() && i < at.size(); ++i) Place(*list[i], box(at[i].x, at[i].y, size, size));
  };

  image(p.shadow, box(0, 0, w, mrec ? 250 : 50), 6);
  // The card is inset by 0.8 on each side, which leaves a thin rim of the shadow showing.
  image(p.card, box(0.8f, 0.8f, w - 1.6f, (mrec ? 250 : 50) - 1.6f), 5.5f);
  if (mrec) {
    image(p.hero, box(7, 94, w - 14, 148), 10);
    // A few pieces as they would sit on a board, centred in the hero.
    const float s = 30, x0 = (w - 14) / 2 - 2.5f * s, y0 = 14;
    // Five columns of 30 units: with w = 300 the hero is 286 wide, x0 is 143 - 75 = 68 and the
    // columns end at 218. Blocks are one unit smaller than their cell, which leaves a gap between
    // them.
    blocks(p.heroBlocks, {{x0, y0}, {x0 + s, y0}, {x0, y0 + s}, {x0 + 3 * s, y0}, {x0 + 4 * s, y0}, {x0 + 4 * s, y0 + s},
                          {x0 + 2 * s, y0 + 2 * s}},
           s - 1);
    image(p.icon, box(8, 38, 46, 46), 9);
    blocks(p.iconBlocks, {{5, 5}, {23, 5}, {5, 23}, {23, 23}}, 17);
    image(p.badge, box(11, 224, 24, 14), 4);
    text(p.badgeText, box(0, 0, 24, 14), 10);
    image(p.install, box(w - 100, 40, 92, 36), 18);
    text(p.installText, box(0, 0, 92, 36), 15);
    // The width keeps the text off the button: with w = 300 it runs from 62 to 192, and the button
    // starts at 200.
    text(p.title, box(62, 64, w - 170, 20), 17);
    text(p.pitch, box(62, 44, w - 170, 18), 13);
    text(_network, box(10, 9, w - 20, 18), 11);
    return;
  }
  image(p.icon, box(5, 5, 40, 40), 8);
  blocks(p.iconBlocks, {{4, 4}, {21, 4}, {4, 21}, {21, 21}}, 15);
  image(p.badge, box(2.5f, 36, 18, 11.5f), 3);
  text(p.badgeText, box(0, 0, 18, 11.5f), 8.5f);
  const float installWidth = 74;
  image(p.install, box(w - installWidth - 7, 10, installWidth, 30), 15);
  text(p.installText, box(0, 0, installWidth, 30), 13);
  // What is left between the icon and the button, less a gap of 8: with w = 320 that is 179, so
  // text runs from 52 to 231 and the button starts at 239. The floor of 10 keeps the width
  // positive on a very narrow creative.
  const float textWidth = std::max(10.0f, w - installWidth - 7 - 8 - 52);
  text(p.title, box(52, 27, textWidth, 18), 14);
  text(p.pitch, box(52, 14, textWidth, 14), 11);
  text(_network, box(52, 3, textWidth, 11), 8.5f);
}

}  // namespace Services
