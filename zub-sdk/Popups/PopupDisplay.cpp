/*
 * Turns the popup record and the designer's settings into positions, sizes and texts for UI
 * elements it is handed by pointer. UpdateDisplay does the work: it measures the room, then passes
 * a running y down through title, description, input field, divider and buttons, each adding its
 * own height, and finally sizes content and background from the total. ShowPopup stores the record
 * and lays it out at once; Update repeats the styling and the layout, so the record and the
 * settings are the source of what is seen. Most element pointers may be null, and those parts are
 * then skipped.
 */
#include "zub-sdk/Popups/PopupDisplay.h"

#include <algorithm>

#include "engine/art/GeneratedAssets.h"
#include "engine/input/TextInputField.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "zub-sdk/Helpers/ZUBLegal.h"

namespace ZUB::Popups {

using Engine::Vector2;

namespace {

// Every element hangs from the content's top centre.
void Place(Engine::UI::UIRect& rect, float x, float y, Vector2 size) {
  // Anchor and pivot are both the top centre, so y = 40 puts the element's top edge 40 below the
  // content's top edge, whatever its height.
  rect.SetAnchor({0.5f, 1});
  rect.pivot = {0.5f, 1};
  rect.anchoredPosition = {x, -y};
  rect.sizeDelta = size;
}

Engine::UI::UIRect* RectOf(const Engine::Component* c) {
  return c ? c->gameObject().GetComponent<Engine::UI::UIRect>() : nullptr;
}

void Show(const Engine::Component* c, bool shown) {
  // Acts only on a change, because the layout calls this every frame for elements that mostly stay
  // as they are.
  if (c && c->gameObject().activeSelf() != shown) c->gameObject().SetActive(shown);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // expanded again. The pattern must not be empty: it would match at every position and the loop
  // would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

const Engine::Sprite* SpriteNamed(const std::string& name) {
  return name.empty() ? nullptr : Engine::GeneratedAssets::Shared().GetSprite(name);
}

}  // namespace

// --- button slots

void PopupButtonDisplay::SetText(const std::string& text) {
  if (label) label->text = text;
}
void PopupButtonDisplay::SetSprite(const Engine::Sprite* sprite) {
  if (image) image->sprite = sprite;
}
void PopupButtonDisplay::SetColor(Engine::Color color) {
  if (image) image->color = color;
}
void PopupButtonDisplay::SetTextColor(Engine::Color color) {
  if (label) label->color = color;
}
void PopupButtonDisplay::SetFont(const std::string& fontPath) {
  if (label) label->fontPath = fontPath;
}
void PopupButtonDisplay::SetShown(bool shown) { Show(rect, shown); }
bool PopupButtonDisplay::Shown() const { return rect && rect->gameObject().activeSelf(); }
void PopupButtonDisplay::Place(float x, float y, Vector2 size) {
  if (rect) ZUB::Popups::Place(*rect, x, y, size);
}

// --- the display

void PopupDisplay::InitializeDisplay() {
  // A rect that was wired beforehand is kept. The fallback is the element of the field itself,
  // which can be a child of the visible frame.
  if (!inputFieldRect) inputFieldRect = RectOf(inputField);
  DisableAllButtons();
}

void PopupDisplay::SetDisplaySettings(const PopupDisplaySettings& s) {
  settings = s;
  UpdateDefaultDisplaySettings();
}

// Runs every frame while a popup is held, so a font, sprite or text colour set directly on these
// elements lasts only until the next Update. A slot's image colour is not touched here and does
// persist.
void PopupDisplay::UpdateDefaultDisplaySettings() {
  const PopupDisplaySettings& s = settings;
  if (background) background->sprite = SpriteNamed(s.BackgroundSprite);
  if (title) {
    title->autoSize = true;
    title->fontSizeMin = s.TitleFontSize.x;
    title->fontSizeMax = s.TitleFontSize.y;
    title->fontPath = s.DefaultFont;
    title->color = s.DefaultFontColor;
  }
  if (description) {
    // The size follows the title's fitted size: UpdateDisplay sets it once the title is fitted.
    description->fontPath = s.OverrideDescriptionFont.empty() ? s.DefaultFont : s.OverrideDescriptionFont;
    description->color = s.DefaultFontColor;
  }
  const Engine::Sprite* buttonSprite = SpriteNamed(s.ButtonSprite);
  for (PopupButtonDisplay& slot : buttons) {
    slot.SetSprite(buttonSprite);
    slot.SetTextColor(s.DefaultButtonFontColor);
    slot.SetFont(s.DefaultFont);
  }
}

Vector2 PopupDisplay::Room() const {
  const Engine::Vector3 aspectScale = aspectRatio ? aspectRatio->localScale() : Engine::Vector3{1, 1, 1};
  // A zero or negative scale is read as 1, which keeps the divisions below finite.
  const float sx = aspectScale.x > 0 ? aspectScale.x : 1, sy = aspectScale.y > 0 ? aspectScale.y : 1;
  // The box stays inside the safe area (free of notches and system bars).
  const Vector2 safe = canvas ? Vector2{canvas->SafeArea().width, canvas->SafeArea().height} : Vector2{800, 1600};
  // With a safe width of 1080, a scale of 1 and an XPadding of 40 there is room for 1000; a
  // PopupMaxSize.x of 900 then wins and the content is 900 wide.
  const float width = std::min(safe.x / sx - 2 * settings.XPadding, float(settings.PopupMaxSize.x));
  const float maxHeight = std::min(safe.y / sx / sy - 2 * settings.YPadding, float(settings.PopupMaxSize.y));
  return {width, maxHeight};
}

// Must run before UpdateDisplay reads the title's preferred height and rendered font size, as both
// depend on the text and box set here. The caller guarantees a title and a displayed popup.
void PopupDisplay::FitTitle(float width) {
  title->text = _displayedPopup->Title;
  if (Engine::UI::UIRect* rect = RectOf(title))
    Place(*rect, 0, 0, {width - 2 * settings.DescriptionXPadding, settings.TitleBoxHeight});
}

void PopupDisplay::ShowPopup(PopupPtr p) {
  _displayedPopup = std::move(p);
  // Forgetting the last warning lets each new showing log its missing slots once more.
  _warnedSlots = nullptr;
  UpdateDefaultDisplaySettings();
  UpdateDisplay();
  // Emptied here and not in UpdateDisplay, which runs every frame and would wipe what the player
  // types.
  ClearInputField();
}

void PopupDisplay::ClearInputField() {
  if (inputField) inputField->SetText("");
}

std::string PopupDisplay::InputString() const { return inputField ? inputField->text() : std::string(); }

std::string PopupDisplay::DescriptionText(const std::string& desc, bool replaceVariables) {
  std::string text = desc;
  // Line breaks are replaced for every popup; the variables only when the caller asks for them.
  ReplaceAll(text, "[n]", "\n");
  if (!replaceVariables) return text;
  Helpers::ZUBLegal& legal = Helpers::ZUBLegal::Shared();
  ReplaceAll(text, "@doNotSell", legal.Data.doNotSell ? "Enabled" : "Disabled");
  ReplaceAll(text, "@cDataRequestId", legal.Data.cDataRequestId.value_or(""));
  ReplaceAll(text, "@CONSENT_STATUS", legal.GDPRNotApplicableOrConsentGrantedForAds() ? "yes" : "no");
  return text;
}

void PopupDisplay::SetDescription(const std::string& desc) {
  // Changes only the visible text. The next UpdateDisplay writes the record's description over it,
  // so a lasting change has to go through OverrideDescription.
  if (description) description->text = DescriptionText(desc, _displayedPopup && _displayedPopup->HasVariableReplacement);
}

void PopupDisplay::OverrideDescription(const std::string& desc) {
  // Writes into the record, which is shared: whoever else holds this popup sees the new
  // description too, and it is still there the next time the popup is shown.
  if (_displayedPopup) _displayedPopup->Description = desc;
}

void PopupDisplay::UpdateDisplay() {
  if (!_displayedPopup) return;
  const Popup& popup = *_displayedPopup;
  const PopupDisplaySettings& s = settings;
  // Takes back the previous pass's shrink. The scale is set below only when the content is too
  // tall, so without this a popup that got shorter would stay small.
  if (resizer) resizer->SetLocalScale({1, 1, 1});
  const Vector2 room = Room();
  const float width = room.x;
  const float textWidth = width - 2 * s.DescriptionXPadding;
  float y = 0;

  const bool hasTitle = title && !popup.Title.empty();
  Show(title, hasTitle);
  if (hasTitle) {
    FitTitle(width);
    y = s.TitlePadding + title->preferredHeight();
  }
  // Without a title the upper title size stands in for the fitted one: a maximum of 50 and a
  // multiplier of 0.8 give a description size of 40.
  if (description) description->fontSize = s.DescriptionFontSizeMult * (hasTitle ? title->renderedFontSize() : s.TitleFontSize.y);

  Engine::UI::UIRect* descriptionRect = RectOf(description);
  const bool hasDescription = description && descriptionRect && !popup.Description.empty();
  Show(description, hasDescription);
  if (hasDescription) {
    SetDescription(popup.Description);
    // Measured at its width first: the height follows from the wrapped lines.
    Place(*descriptionRect, 0, y, {textWidth, descriptionRect->sizeDelta.y});
    const float height = description->preferredHeight();
    Place(*descriptionRect, 0, y, {textWidth, height});
    if (Engine::UI::UIRect* copyRect = RectOf(descriptionCopyButton); copyRect && copyRect != descriptionRect)
      Place(*copyRect, 0, y, {textWidth, height});
    y += s.DescriptionYPadding + height;
  }

  const bool hasInput = popup.IncludeInputField && inputFieldRect;
  Show(inputFieldRect, hasInput);
  if (hasInput) {
    if (inputField) inputField->contentType = popup.InputKeyboardType;
    y += s.InputFieldYPadding.x;
    // A large field is half as tall again: a height of 80 gets an extra 40 and is placed 120 high.
    const float extra = popup.LargeInputField ? s.InputFieldYHeight / 2 : 0;
    Place(*inputFieldRect, 0, y, {textWidth, s.InputFieldYHeight + extra});
    // The padding below holds the field's own height (designer data), so only the large
    // field's extra is added here.
    y += extra + s.InputFieldYPadding.y;
  }

  // A divider needs something on both sides: a title or description above it and at least one
  // button below.
  const bool hasDivider = divider && (hasTitle || hasDescription) && !popup.Buttons.empty();
  Show(divider, hasDivider);
  if (hasDivider) {
    if (Engine::UI::UIRect* rect = RectOf(divider))
      Place(*rect, 0, y + s.DividerYPadding, {width - 2 * s.DividerXPadding, s.DividerYHeight});
    // The padding counts once above and once below. From y = 300 with a padding of 10 and a height
    // of 2, the line sits at 310 and the buttons start at 322.
    y += 2 * s.DividerYPadding + s.DividerYHeight;
  }

  UpdateButtonDisplayMaster(y, width);

  if (contentHolder) {
    contentHolder->SetAnchor({0.5f, 0.5f});
    contentHolder->pivot = {0.5f, 1};
    // The holder hangs from its top edge at the parent's centre, so raising it by half its height
    // centres it: 600 of content spans from +300 to -300.
    contentHolder->anchoredPosition = {0, y / 2};
    contentHolder->sizeDelta = {width, y};
  }
  const float needed = y + 2 * s.InfoYPadding;
  float height = std::min(room.y, needed);
  // Content taller than the room shrinks whole, its background with it, so no button ends up
  // off the box or off the screen.
  if (resizer && needed > room.y && room.y > 0) {
    // With room for 1000 and 1250 needed, the scale is 0.8. The background then takes the full
    // 1250, since the same scale brings it down to 1000 on screen.
    resizer->SetLocalScale({room.y / needed, room.y / needed, 1});
    height = needed;
  }
  if (Engine::UI::UIRect* rect = RectOf(background)) {
    rect->SetAnchor({0.5f, 0.5f});
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {width, height};
  }
}

void PopupDisplay::DisableAllButtons() {
  for (PopupButtonDisplay& slot : buttons) slot.SetShown(false);
}

int PopupDisplay::ShownButtonCount() const {
  if (!_displayedPopup) return 0;
  return static_cast<int>(std::min(_displayedPopup->Buttons.size(), buttons.size()));
}

void PopupDisplay::UpdateButtonDisplayMaster(float& y, float width) {
  // Slots that stay shown are never switched off and on: that would drop a press in progress.
  for (std::size_t i = std::size_t(ShownButtonCount()); i < buttons.size(); ++i) buttons[i].SetShown(false);
  if (!_displayedPopup) return;
  // The layout runs every frame, so the popup last warned about is remembered to keep the log to
  // one line.
  if (_displayedPopup->Buttons.size() > buttons.size() && _warnedSlots != _displayedPopup.get()) {
    _warnedSlots = _displayedPopup.get();
    Engine::Log::Warning("[PopupDisplay] - popup " + _displayedPopup->name + " has " +
                         std::to_string(_displayedPopup->Buttons.size()) + " buttons but the display " +
                         std::to_string(buttons.size()) + " slots: the rest are not shown");
  }
  if (_displayedPopup->Include2ButtonsPerRow)
    UpdateButtonDisplayDouble(y, width);
  else
    UpdateButtonDisplaySingle(y, width);
}

void PopupDisplay::UpdateButtonDisplaySingle(float& y, float width) {
  const PopupDisplaySettings& s = settings;
  const float w = std::min(width - 2 * s.ButtonPadding.x, s.ButtonMaxXSize);
  for (int i = 0; i < ShownButtonCount(); ++i) {
    PopupButtonDisplay& slot = buttons[std::size_t(i)];
    slot.SetText(_displayedPopup->Buttons[std::size_t(i)].ButtonText);
    slot.SetShown(true);
    slot.Place(0, y, {w, s.ButtonYSize});
    y += s.ButtonYSize + s.ButtonPadding.y;
  }
}

void PopupDisplay::UpdateButtonDisplayDouble(float& y, float width) {
  const PopupDisplaySettings& s = settings;
  const float w = std::min(width - 2 * s.ButtonPadding.x, s.ButtonMaxXSize);
  const float half = (w - s.HorizontalButtonPadding) / 2;
  // For w = 600 and a gap of 20, half is 290 and offset 155: the left button spans -300 to -10 and
  // the right one 10 to 300.
  const float offset = (s.HorizontalButtonPadding + half) / 2;
  const int count = ShownButtonCount();
  for (int i = 0; i < count; ++i) {
    PopupButtonDisplay& slot = buttons[std::size_t(i)];
    slot.SetText(_displayedPopup->Buttons[std::size_t(i)].ButtonText);
    slot.SetShown(true);
    // With 5 buttons, index 4 has no partner and takes a whole row. It advances y itself, as the
    // even index would otherwise not do so.
    if (i == count - 1 && count % 2 == 1) {
      slot.Place(0, y, {w, s.ButtonYSize});
      y += s.ButtonYSize + s.ButtonPadding.y;
      break;
    }
    slot.Place(i % 2 == 0 ? -offset : offset, y, {half, s.ButtonYSize});
    // Only the right-hand button moves y on, so that both buttons of a pair share one row.
    if (i % 2 == 1) y += s.ButtonYSize + s.ButtonPadding.y;
  }
}

std::vector<Engine::Rect> PopupDisplay::ButtonScreenRects() const {
  std::vector<Engine::Rect> rects;
  for (int i = 0; i < ShownButtonCount(); ++i)
    if (const PopupButtonDisplay& slot = buttons[std::size_t(i)]; slot.rect) rects.push_back(slot.rect->ScreenRect());
  return rects;
}

void PopupDisplay::Update() {
  if (!_displayedPopup) return;
  UpdateDefaultDisplaySettings();
  UpdateDisplay();
}

}  // namespace ZUB::Popups
