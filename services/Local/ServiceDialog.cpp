/*
 * Keeps the stack of dialogs that are up and gives them a common frame, entrance and set of
 * widgets. Enabling a dialog puts it on top of the stack; disabling or destroying it takes it off.
 * A derived dialog calls BuildFrame first, then hangs labels and buttons on the returned panel,
 * and Update scales that panel and fades the backdrop from the time of the first enable. Buttons
 * are collected as they are made, so their screen rectangles can be asked for later.
 */
#include "services/Local/ServiceDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/art/GeneratedAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace Services {
namespace {

using Engine::Vector2;

constexpr double kAppearSeconds = 0.22;
constexpr float kBackdropAlpha = 0.62f;
constexpr float kMargin = 24;  // canvas units kept free around a panel that has to shrink

// Holds plain pointers and owns nothing, so a dialog must leave the list before it is freed; the
// destructor sees to that.
std::vector<ServiceDialog*>& Up() {
  static std::vector<ServiceDialog*> up;  // oldest first
  return up;
}

// Does nothing for a dialog that is not listed, so closing, disabling and destroying the same one
// may each call it.
void Forget(ServiceDialog* dialog) { std::erase(Up(), dialog); }

// Ease-out cubic: quick at first, settling gently.
float EaseOut(float t) { return 1 - std::pow(1 - std::clamp(t, 0.0f, 1.0f), 3.0f); }

}  // namespace

ServiceDialog* ServiceDialog::Top() { return Up().empty() ? nullptr : Up().back(); }

// Returns a copy built from the reversed list, which callers can walk while dialogs come and go.
std::vector<ServiceDialog*> ServiceDialog::Stack() { return {Up().rbegin(), Up().rend()}; }

// Walks the copy from Stack, since Forget changes the list itself. Abandon comes first, so the
// service has stopped listening by the time its dialog is destroyed. Forgetting it here takes it
// out of Top at once, without relying on when Destroy runs the destructor.
void ServiceDialog::CloseAll() {
  for (ServiceDialog* dialog : Stack()) {
    dialog->Abandon();
    Forget(dialog);
    dialog->scene().Destroy(dialog->gameObject());
  }
}

ServiceDialog::~ServiceDialog() { Forget(this); }

// Removing before adding keeps one entry per dialog and moves one that is enabled again to the
// top. The start time is set only while negative, so the entrance does not play a second time.
void ServiceDialog::OnEnable() {
  Forget(this);
  Up().push_back(this);
  if (_shownAt < 0) _shownAt = Engine::Time::unscaledTime();
}

void ServiceDialog::OnDisable() { Forget(this); }

void ServiceDialog::Update() {
  // BuildFrame sets the backdrop before the panel, so a panel that exists also vouches for the
  // backdrop used below.
  if (!_panel || !_canvas) return;
  const float t = EaseOut(float((Engine::Time::unscaledTime() - _shownAt) / kAppearSeconds));
  const Vector2 room = _canvas->size() - Vector2{2 * kMargin, 2 * kMargin};
  const Vector2 need = _panel->sizeDelta;
  // Never above 1, so a panel shrinks but does not grow. A 600 by 800 panel on a 500 by 1000
  // canvas has 452 by 952 of room, giving a fit of about 0.753; its scale then runs from about
  // 0.693 up to 0.753.
  const float fit = std::min({1.0f, room.x / need.x, room.y / need.y});
  const float scale = fit * (0.92f + 0.08f * t);
  _panel->transform().SetLocalScale({scale, scale, 1});
  _backdrop->color = Engine::Color(0.02f, 0.03f, 0.08f, kBackdropAlpha * t);
}

Engine::UI::UIRect& ServiceDialog::BuildFrame(Vector2 size) {
  _canvas = &gameObject().AddComponent<Engine::UI::Canvas>();
  _canvas->sortingOrder = kSortingOrder;
  // A dialog keeps its phone size on a tablet or in a landscape window.
  _canvas->widestAspect = Engine::UI::Canvas::kPhoneAspect;
  Engine::GameObject& backdrop = scene().CreateGameObject("Backdrop", &transform());
  auto& backdropRect = backdrop.AddComponent<Engine::UI::UIRect>();
  backdropRect.anchorMin = {0, 0};
  backdropRect.anchorMax = {1, 1};
  backdropRect.sizeDelta = {0, 0};
  _backdrop = &backdrop.AddComponent<Engine::UI::Image>();
  // Starts fully transparent; Update raises the alpha to kBackdropAlpha along the same curve as
  // the panel's scale.
  _backdrop->color = Engine::Color(0.02f, 0.03f, 0.08f, 0);
  _backdrop->raycastTarget = true;  // nothing under the dialog takes a press while it is up

  _panel = &Element(transform(), "Panel", {0.5f, 0.5f}, {0, 0}, size);
  auto& image = _panel->gameObject().AddComponent<Engine::UI::Image>();
  image.sprite = Engine::GeneratedAssets::Shared().GetSprite("panel");
  image.type = Engine::UI::ImageType::Sliced;
  image.raycastTarget = true;
  // The scale Update gives at the start for a panel that fits, so there is no jump from full size
  // before the first update.
  _panel->transform().SetLocalScale({0.92f, 0.92f, 1});
  return *_panel;
}

Engine::UI::UIRect& ServiceDialog::Element(Engine::Transform& parent, const std::string& name, Vector2 anchor,
                                           Vector2 position, Vector2 size) {
  Engine::GameObject& object = parent.gameObject().scene().CreateGameObject(name, &parent);
  auto& rect = object.AddComponent<Engine::UI::UIRect>();
  rect.SetAnchor(anchor);
  // With the pivot equal to the anchor, position is the offset between matching points: anchor {1,
  // 1} places the element's own corner relative to the same corner of the parent.
  rect.pivot = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return rect;
}

Engine::UI::Text& ServiceDialog::Label(Engine::Transform& parent, const std::string& name, const std::string& text,
                                       Vector2 anchor, Vector2 position, Vector2 size, float fontSize, bool bold) {
  auto& rect = Element(parent, name, anchor, position, size);
  auto& label = rect.gameObject().AddComponent<Engine::UI::Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.autoSize = true;
  label.fontSizeMax = fontSize;
  // Text may shrink to 60 percent but not under 14: a size of 30 can go down to 18, while 20 stops
  // at 14 instead of 12.
  label.fontSizeMin = std::max(14.0f, fontSize * 0.6f);
  label.bold = bold;
  label.color = kInk;
  label.richText = false;  // service texts are shown as written
  return label;
}

Engine::UI::Button& ServiceDialog::AddButton(Engine::Transform& parent, const std::string& name,
                                             const std::string& label, Vector2 anchor, Vector2 position, Vector2 size,
                                             bool primary, std::function<void()> onClick) {
  auto& rect = Element(parent, name, anchor, position, size);
  auto& image = rect.gameObject().AddComponent<Engine::UI::Image>();
  // Secondary buttons wear the panel's look: outlined, quieter than the orange one.
  image.sprite = Engine::GeneratedAssets::Shared().GetSprite(primary ? "button" : "panel");
  image.type = Engine::UI::ImageType::Sliced;
  image.pixelsPerUnitMultiplier = primary ? 1.0f : 0.8f;
  auto& button = rect.gameObject().AddComponent<Engine::UI::Button>();
  button.targetImage = &image;
  button.normalTint = image.color;
  button.pressedTint = image.color * Engine::Color(0.82f, 0.82f, 0.82f, 1);
  button.onClick = std::move(onClick);
  // The label is 24 narrower and 12 lower than the button, and its font follows the height up to
  // 34: a button 300 by 60 gets a 276 by 48 label at size 27.
  auto& text = Label(rect.transform(), "Label", label, {0.5f, 0.5f}, {0, 2}, size - Vector2{24, 12},
                     std::min(34.0f, size.y * 0.45f), true);
  text.color = primary ? Engine::Color(0.18f, 0.09f, 0.02f, 1) : kInk;
  AddPressable(rect);
  return button;
}

// Rectangles are computed on each call, so they follow the panel's current scale. Inactive
// elements are left out, so an index in the result need not match the order in which the buttons
// were made.
std::vector<Engine::Rect> ServiceDialog::PressableRects() const {
  std::vector<Engine::Rect> rects;
  for (const Engine::UI::UIRect* rect : _pressables)
    if (rect->gameObject().activeInHierarchy()) rects.push_back(rect->ScreenRect());
  return rects;
}

}  // namespace Services
