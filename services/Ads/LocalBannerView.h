#pragma once
// A banner or MREC of the local ad mediation service as drawn in the window: on a screen-space
// UI canvas at kSortingOrder (above the game, the SDK's popups and service dialogs; below a
// fullscreen ad screen), a strip as wide as the screen in the view's background colour and,
// centred in it, the creative: a white card with a small app icon, a title, a one-line pitch,
// an "Ad" badge, an orange "Install" button and the network's name in small grey.
//
// Sizes are density-independent pixels (dp) times the screen's density (Screen::dpi() / 160):
// a banner 320 x 50 on a phone, 728 x 90 on a tablet (the smaller side at least 600 dp), an
// MREC 300 x 250, never wider than the safe area. The view re-reads the screen's size and safe
// area every frame, so a resized window or a new inset moves it.
//
// A press released on the creative is reported through Events::clicked; the strip and the card
// are UI raycast targets, so the game below never sees a press on them. The view never changes
// its own state: its owner sets the look and removes it.
// Depends on: AdMediationService (the value types), engine Component, Screen, UI (Canvas, Image,
// Text, Button), art Canvas and GeneratedAssets.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Rect.h"
#include "engine/scene/Component.h"
#include "services/Ads/AdMediationService.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI

namespace Services {

// The screen's pixels per dp (the native misc class reports the same).
float AdViewDensity();
// Whether the screen counts as a tablet: its smaller side is at least 600 dp.
bool AdViewScreenIsTablet();

// Where a view of `format` at `position` sits on the screen now, in pixels (bottom-left origin).
struct AdViewGeometry {
  Engine::Rect strip;     // as wide as the screen, as high as the creative
  Engine::Rect creative;  // the ad itself
  bool operator==(const AdViewGeometry&) const = default;
};
AdViewGeometry AdViewGeometryFor(AdFormat format, const AdViewPosition& position);

class LocalBannerView final : public Engine::Component {
 public:
  static constexpr int kSortingOrder = 29000;

  struct Look {
    AdFormat format = AdFormat::Banner;
    AdViewPosition position;
    AdViewColor background;
    bool shown = false;
    bool creative = false;  // an ad is loaded: the card draws
    std::string networkName;
    bool operator==(const Look&) const = default;
  };
  struct Events {
    std::function<void()> clicked;
    std::function<void()> gone;  // destroyed by its scene, not by its owner
  };

  LocalBannerView(Look look, Events events);
  ~LocalBannerView() override;

  void SetLook(const Look& look);
  // The button of the creative (scripts and tests press it through real input).
  Engine::UI::Button* creativeButton() const { return _button; }
  // Stops reporting: the owner is about to destroy the view, or is gone itself.
  void Detach() { _events = {}; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Parts;
  void Build();
  void Apply();
  void Layout(const AdViewGeometry& geometry);

  Look _look;
  Events _events;
  std::optional<AdViewGeometry> _laidOut;
  Engine::GameObject* _canvasObject = nullptr;
  Engine::UI::Image* _strip = nullptr;
  Engine::UI::Button* _button = nullptr;
  Engine::UI::Text* _network = nullptr;
  std::unique_ptr<Parts> _parts;
};

}  // namespace Services
