#pragma once
// Lays a popup out on the popup canvas from the designer's settings: title, description, input
// field, divider and buttons stacked from the top of the content (y grows downwards; an element
// at y sits at (0, -y) under the content's top edge), the block centred on the background.
// Buttons go one per row, or two per row when the popup says so (an odd last button centred at
// full width). The background is as tall as the content plus padding; a popup taller than the
// room the screen (or the designer's maximum) leaves is shrunk whole by the resizer to fit it.
//
// While active the display applies the settings and lays the popup out again every frame, so an
// overridden description or a changed record shows at once (the UI texts cache their layouts,
// so an unchanged popup costs little). A popup with more buttons than slots shows the slots
// there are and logs once.
// Main thread only.
// Depends on: Popup, engine UI (Canvas, UIRect, Image, Text, Button), TextInputField,
// GeneratedAssets, ZUBLegal (the description's variables).
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/scene/Component.h"
#include "zub-sdk/Popups/Popup.h"

namespace Engine {
class Sprite;
class TextInputField;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class Button;
class Canvas;
class Image;
class Text;
class UIRect;
}  // namespace Engine::UI

namespace ZUB::Popups {

// One button slot: the button, its image and its label on one element.
class PopupButtonDisplay {
 public:
  Engine::UI::UIRect* rect = nullptr;
  Engine::UI::Button* button = nullptr;
  Engine::UI::Image* image = nullptr;
  Engine::UI::Text* label = nullptr;

  void SetText(const std::string& text);
  void SetSprite(const Engine::Sprite* sprite);
  void SetColor(Engine::Color color);
  void SetTextColor(Engine::Color color);
  void SetFont(const std::string& fontPath);
  Engine::UI::Button* GetButton() const { return button; }
  void SetShown(bool shown);
  bool Shown() const;
  // Places the slot at (x, -y) under the content's top edge with this size.
  void Place(float x, float y, Engine::Vector2 size);
};

class PopupDisplay : public Engine::Component {
 public:
  // --- wired by the popup layer
  PopupDisplaySettings settings;
  Engine::UI::Canvas* canvas = nullptr;
  Engine::UI::UIRect* contentHolder = nullptr;
  Engine::UI::Image* background = nullptr;
  Engine::UI::Text* title = nullptr;
  Engine::UI::Text* description = nullptr;
  Engine::UI::Button* descriptionCopyButton = nullptr;
  Engine::UI::UIRect* inputFieldRect = nullptr;
  Engine::TextInputField* inputField = nullptr;
  Engine::UI::Image* divider = nullptr;
  std::vector<PopupButtonDisplay> buttons;
  // The aspect-ratio node's scale is read as (sx, sy); it stays 1 until the aspect layout
  // sets it. The resizer shrinks a popup the canvas cannot hold.
  Engine::Transform* aspectRatio = nullptr;
  Engine::Transform* resizer = nullptr;

  void InitializeDisplay();
  void SetDisplaySettings(const PopupDisplaySettings& s);
  void UpdateDefaultDisplaySettings();
  void UpdateDisplay();
  // Remembers the popup, applies the settings, lays it out and empties the input field.
  void ShowPopup(PopupPtr p);
  void ClearInputField();
  std::string InputString() const;
  void SetDescription(const std::string& desc);
  void OverrideDescription(const std::string& desc);
  // The description as shown: "[n]" as line breaks; with replaceVariables "@doNotSell",
  // "@cDataRequestId" and "@CONSENT_STATUS" filled in from the legal service.
  static std::string DescriptionText(const std::string& desc, bool replaceVariables);

  void UpdateButtonDisplayMaster(float& y, float width);
  void UpdateButtonDisplaySingle(float& y, float width);
  void UpdateButtonDisplayDouble(float& y, float width);
  void DisableAllButtons();

  // Screen rectangles of the shown button slots, in the popup's button order.
  std::vector<Engine::Rect> ButtonScreenRects() const;
  // The number of the popup's buttons that have a slot.
  int ShownButtonCount() const;

 protected:
  void Update() override;

 private:
  // Content width and maximum height for the canvas's safe area now.
  Engine::Vector2 Room() const;
  void FitTitle(float width);
  PopupPtr _displayedPopup;
  const Popup* _warnedSlots = nullptr;  // the popup whose missing slots were logged
};

}  // namespace ZUB::Popups
