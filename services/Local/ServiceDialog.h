#pragma once
// A dialog an outside service shows in the window on its own (the consent form, the in-app
// review dialog): drawn above the game and the SDK's popups, it takes every press while it is
// up. Scripts and tests find the topmost one and its buttons here.
//
// The dialogs draw on a UI canvas of their own object at kSortingOrder: a dimmed backdrop that
// catches every press, and a centred panel that eases in and shrinks to fit a window too small
// for it. The building blocks below keep them looking alike.
// Depends on: engine Component, Rect, UI canvas, GeneratedAssets.
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/scene/Component.h"

namespace Engine {
class Transform;
}
namespace Engine::UI {
class Button;
class Canvas;
class Image;
class Text;
class UIRect;
}  // namespace Engine::UI

namespace Services {

class ServiceDialog : public Engine::Component {
 public:
  static constexpr int kSortingOrder = 25000;  // above the SDK's popups, below an ad screen
  // The texts' colours on the panel.
  static constexpr Engine::Color kInk{0.93f, 0.95f, 1.0f, 1};
  static constexpr Engine::Color kMutedInk{0.72f, 0.77f, 0.90f, 1};

  // The dialog shown last that is still up; nullptr when none is.
  static ServiceDialog* Top();
  static bool Showing() { return Top() != nullptr; }
  // Every dialog that is up, the newest first.
  static std::vector<ServiceDialog*> Stack();
  // Takes every dialog down without telling its service (the services are being shut down).
  static void CloseAll();

  // What it is ("consent form", "review dialog"), for messages.
  virtual std::string Kind() const = 0;
  // Screen rectangles (pixels, bottom-left origin) of its buttons and switches, in layout
  // order (top to bottom, left to right).
  virtual std::vector<Engine::Rect> ButtonScreenRects() const = 0;

  ~ServiceDialog() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Eases the panel in and fits it to the canvas; dialogs that update call it.
  void Update() override;
  // The service stops listening: CloseAll is about to destroy the dialog.
  virtual void Abandon() {}

  // The canvas, the backdrop and a panel of `size` canvas units; call once, in Awake.
  Engine::UI::UIRect& BuildFrame(Engine::Vector2 size);
  // A child element of `parent` pinned at `anchor` of it, its pivot there too.
  static Engine::UI::UIRect& Element(Engine::Transform& parent, const std::string& name, Engine::Vector2 anchor,
                                     Engine::Vector2 position, Engine::Vector2 size);
  static Engine::UI::Text& Label(Engine::Transform& parent, const std::string& name, const std::string& text,
                                 Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size,
                                 float fontSize, bool bold = false);
  // A button with a label: the generated orange "button" art when `primary`, else the panel's
  // outlined look. It joins the pressables, in the order made.
  Engine::UI::Button& AddButton(Engine::Transform& parent, const std::string& name, const std::string& label,
                                Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size,
                                bool primary, std::function<void()> onClick);
  // Counts `rect` among the pressables (switches, stars).
  void AddPressable(Engine::UI::UIRect& rect) { _pressables.push_back(&rect); }
  std::vector<Engine::Rect> PressableRects() const;

  Engine::UI::UIRect* panel() const { return _panel; }
  // Unscaled time of the first enable; negative before it.
  double shownAt() const { return _shownAt; }

 private:
  Engine::UI::Canvas* _canvas = nullptr;
  Engine::UI::Image* _backdrop = nullptr;
  Engine::UI::UIRect* _panel = nullptr;
  double _shownAt = -1;
  std::vector<Engine::UI::UIRect*> _pressables;
};

}  // namespace Services
