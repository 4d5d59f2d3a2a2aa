#pragma once
// The fullscreen ad as the local ad mediation service shows it: over the whole camera view and
// above everything else, a dark backdrop, a panel titled "Advertisement" with the format and the
// network, a countdown ("Reward in 12", "Ad ends in 3"), a "Learn more" click target and a
// close button ("X", top right). Drawn with the generated "panel" and "button" art; it follows
// the main camera's position and size every frame, so any window shape works.
//
// Interstitials: the close works once closeableAfterSeconds of real time have passed. Rewarded
// ads: the close works at any time; the reward is earned when the countdown ends ("Reward
// earned"), so closing before that earns nothing. Pointer presses come from Engine::Input (mouse
// button 0 and touches): a target acts when a press that began on it is released on it.
//
// The screen reports to its owner through Events and never closes itself, except after
// autoCloseSeconds (a viewer that closes it unattended). It never touches the app's focus.
// Depends on: engine Component, Camera, Input, Time, SpriteRenderer, TextRenderer, GeneratedAssets.
#include <functional>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/scene/Component.h"
#include "services/Ads/AdMediationService.h"

namespace Engine {
class SpriteRenderer;
class TextRenderer;
}  // namespace Engine

namespace Services {

class AdScreen final : public Engine::Component {
 public:
  static constexpr int kSortingOrder = 30000;  // above every layer of the game and the SDK

  struct Settings {
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;
    double countdownSeconds = 5;
    double closeableAfterSeconds = 5;  // interstitials only
    std::optional<double> autoCloseSeconds;
  };
  struct Events {
    std::function<void()> clicked;
    std::function<void()> rewardEarned;  // once, rewarded ads only
    std::function<void()> closed;        // the owner removes the screen
    std::function<void()> gone;          // destroyed by its scene without a close
  };

  AdScreen(Settings settings, Events events);

  // The ad screen in the scene; nullptr when none. Showing(): whether one is up, so the app can
  // keep its own input away while it is.
  static AdScreen* Visible() { return _visible; }
  static bool Showing() { return _visible != nullptr; }

  // World centres of the targets, while they work (for scripts and tests).
  std::optional<Engine::Vector2> CloseButtonWorld() const;
  std::optional<Engine::Vector2> ClickTargetWorld() const;
  // The countdown line as shown ("Reward in 12", "Reward earned", ...).
  std::string CountdownText() const;
  // A rewarded ad whose reward is not earned yet: closing it now forfeits the reward.
  bool RewardPending() const { return _settings.format == AdFormat::Rewarded && !_rewardEarned; }

  // Stops reporting: the owner is about to destroy the screen, or is gone itself.
  void Detach() { _events = {}; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class Target { None, Close, Click };
  class Fill;
  // What the layout depends on: the camera's view and the screen's shape.
  struct View {
    float halfHeight = 0;
    int width = 0, height = 0;
    Engine::Vector3 eye;
    bool operator==(const View&) const = default;
  };
  struct Box {
    Engine::Vector2 centre, half;
    bool Contains(Engine::Vector2 p) const;
  };

  double Elapsed() const;
  bool CloseUsable() const;
  void Build();
  static View CurrentView();
  void Layout(const View& view);
  void ReadPointer();
  Target TargetAt(Engine::Vector2 screen) const;
  Engine::SpriteRenderer& Sprite(const char* name, const char* art, int order);
  Engine::TextRenderer& Label(const char* name, int order, bool bold);

  Settings _settings;
  Events _events;
  double _shownAt = 0;
  bool _rewardEarned = false;
  bool _closing = false;
  Target _pressed = Target::None;
  Box _close, _click;
  std::optional<View> _laidOut;
  Fill* _backdrop = nullptr;
  Engine::SpriteRenderer* _panel = nullptr;
  Engine::SpriteRenderer* _creative = nullptr;
  static constexpr int kBlocks = 5;
  Engine::SpriteRenderer* _blocks[kBlocks] = {};
  Engine::SpriteRenderer* _clickButton = nullptr;
  Engine::SpriteRenderer* _closeButton = nullptr;
  Engine::TextRenderer* _title = nullptr;
  Engine::TextRenderer* _subtitle = nullptr;
  Engine::TextRenderer* _creativeText = nullptr;
  Engine::TextRenderer* _countdown = nullptr;
  Engine::TextRenderer* _clickText = nullptr;
  Engine::TextRenderer* _closeText = nullptr;
  static inline AdScreen* _visible = nullptr;
};

}  // namespace Services
