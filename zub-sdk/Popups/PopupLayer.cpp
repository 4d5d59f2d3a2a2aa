/*
 * Builds the whole popup layer in code and answers questions about it afterwards. BuildPopupLayer
 * reads the designer's files, creates the canvas with its manager, dimming panel, swipe areas and
 * popup box, wires the display's pointers, loads the popups and leaves everything closed.
 * PopupLayerParts sits on the same object as the manager and keeps what the later functions need,
 * so Parts finds it through PopupManager::Main. PopupLayerArea and ShowSupportPopup therefore work
 * only once a layer has been built and its manager is registered.
 */
#include "zub-sdk/Popups/PopupLayer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/input/TextInputField.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-sdk/Popups/PopupAssets.h"
#include "zub-sdk/Popups/PopupCodeButton.h"
#include "zub-sdk/Popups/PopupDisplay.h"
#include "zub-sdk/Popups/PopupHyperlinks.h"
#include "zub-sdk/Popups/PopupInputField.h"
#include "zub-sdk/Popups/PopupManager.h"

namespace ZUB::Popups {

using Engine::Vector2;
using nlohmann::json;

namespace {

constexpr const char* kManagerAsset = "popups/PopupManager.json";
constexpr const char* kSettingsAsset = "popups/PopupDisplaySettings.json";
constexpr int kMinButtonSlots = 14;  // the developer menu has 13 buttons

// What the designer file of the manager says, with the values used when it says nothing.
struct LayerConfig {
  float animateDuration = 0.22f;
  Engine::AnimationCurve animateInCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  Engine::AnimationCurve animateOutCurve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
  Engine::Color targetPanelColor{0.02f, 0.03f, 0.08f, 0.72f};
  std::string popupClick = "button";
  std::vector<Engine::Vector2Int> passcodeInternal, passcodePublic;
  int longPressSeconds = 3;
  std::string longPressPopup = "Support";
  std::string termsOfServiceURL, privacyPolicyURL;
  std::string inputPlaceholder = "Tap here to type";
  Engine::Color inputFieldColor{0.08f, 0.10f, 0.18f, 1};
  Engine::Color dividerColor{1, 1, 1, 0.18f};
  int buttonSlots = 16;
};

void Problem(const std::string& message) { Engine::Log::Warning(std::string("[PopupLayer] - ") + kManagerAsset + ": " + message); }

// A missing key gives an empty passcode without a warning, which leaves that area unable to match.
std::vector<Engine::Vector2Int> PasscodeFrom(const json& j, const char* key) {
  std::vector<Engine::Vector2Int> code;
  if (!j.contains(key)) return code;
  if (!j[key].is_array()) {
    Problem(std::string(key) + " is not a list of directions");
    return code;
  }
  for (const json& step : j[key]) {
    // A step that is not a string becomes "", which no direction matches, so it ends in the same
    // warning as a misspelt one.
    const std::string s = step.is_string() ? step.get<std::string>() : "";
    if (s == "up") code.push_back({0, 1});
    else if (s == "down") code.push_back({0, -1});
    else if (s == "left") code.push_back({-1, 0});
    else if (s == "right") code.push_back({1, 0});
    else {
      Problem(std::string(key) + " holds a step that is not up, down, left or right: the passcode is off");
      // One bad step discards the whole code: "up", "up", "north" gives an empty passcode and not
      // "up", "up", which would be shorter and match more easily than the designer meant.
      return {};
    }
  }
  return code;
}

template <typename T>
void Member(const json& j, const char* key, T& out) {
  if (!j.contains(key)) return;
  try {
    // When the conversion throws, nothing has been assigned yet, so the default stays. Numbers
    // convert among themselves without a warning: 4.7 for an int member becomes 4.
    out = j[key].get<T>();
  } catch (const json::exception&) {
    Problem(std::string(key) + " has the wrong type");
  }
}

void ColorMember(const json& j, const char* key, Engine::Color& out) {
  // The type is tested first because get would throw on anything but a string; a missing key is no
  // problem and keeps the default.
  if (j.contains(key) && (!j[key].is_string() || !PopupAssets::ParseColor(j[key].get<std::string>(), out)))
    Problem(std::string(key) + " is not a colour such as \"#000000B0\"");
}

void CurveMember(const json& j, const char* key, Engine::AnimationCurve& out) {
  if (!j.contains(key)) return;
  Engine::AnimationCurve curve = Engine::AnimationCurve::FromJson(j[key], std::string(kManagerAsset) + " " + key);
  // A curve without length is not taken over, so the default easing stays in place.
  if (curve.length() > 0) out = curve;
}

LayerConfig ReadConfig() {
  LayerConfig c;
  const std::optional<std::string> text = Engine::AppInfo::ReadTextAsset(kManagerAsset);
  // Without the file the layer runs on the defaults, and nothing is logged from here.
  if (!text) return c;
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // test catches.
  const json j = json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Problem("not a JSON object: defaults are used");
    return c;
  }
  Member(j, "animateDuration", c.animateDuration);
  CurveMember(j, "animateInCurve", c.animateInCurve);
  CurveMember(j, "animateOutCurve", c.animateOutCurve);
  ColorMember(j, "targetPanelColor", c.targetPanelColor);
  Member(j, "popupClick", c.popupClick);
  c.passcodeInternal = PasscodeFrom(j, "passcodeInternal");
  c.passcodePublic = PasscodeFrom(j, "passcodePublic");
  Member(j, "longPressSeconds", c.longPressSeconds);
  Member(j, "longPressPopup", c.longPressPopup);
  Member(j, "termsOfServiceURL", c.termsOfServiceURL);
  Member(j, "privacyPolicyURL", c.privacyPolicyURL);
  Member(j, "inputPlaceholder", c.inputPlaceholder);
  ColorMember(j, "inputFieldColor", c.inputFieldColor);
  ColorMember(j, "dividerColor", c.dividerColor);
  Member(j, "buttonSlots", c.buttonSlots);
  // Out-of-range numbers are pulled in silently: a duration of -1 becomes 0 and one of 9 becomes
  // 5.
  c.animateDuration = std::clamp(c.animateDuration, 0.0f, 5.0f);
  // The lower bound wins over the designer's number, so 8 slots become 14; 100 become 64.
  c.buttonSlots = std::clamp(c.buttonSlots, kMinButtonSlots, 64);
  return c;
}

PopupDisplaySettings ReadSettings() {
  const std::optional<std::string> text = Engine::AppInfo::ReadTextAsset(kSettingsAsset);
  if (!text) return {};
  // Malformed text does not throw here but reaches DisplaySettingsFromJson as a discarded value.
  return PopupAssets::DisplaySettingsFromJson(json::parse(*text, nullptr, false), kSettingsAsset);
}

Engine::UI::UIRect& Element(Engine::Transform& parent, const std::string& name) {
  Engine::GameObject& object = parent.gameObject().scene().CreateGameObject(name, &parent);
  return object.AddComponent<Engine::UI::UIRect>();
}

// With the anchors in opposite corners the element follows its parent's size, and sizeDelta is the
// difference from it. Callers make an inset with negative values: {-36, -16} is 36 narrower and 16
// lower than the parent.
Engine::UI::UIRect& Stretched(Engine::Transform& parent, const std::string& name) {
  Engine::UI::UIRect& rect = Element(parent, name);
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  return rect;
}

// The parts the layer's own functions reach, and the swipe areas kept around the popup box.
class PopupLayerParts : public Engine::Component {
 public:
  Engine::UI::UIRect* internalArea = nullptr;
  Engine::UI::UIRect* publicArea = nullptr;
  Engine::UI::UIRect* longPressArea = nullptr;
  Engine::UI::Image* box = nullptr;
  Engine::UI::Canvas* canvas = nullptr;
  // Stays null when the designer's support popup could not be loaded; ShowSupportPopup checks for
  // that.
  PopupPtr supportPopup;

  void FitCodeAreas() {
    // While the box is hidden the areas keep their last anchors.
    if (!box || !canvas || !box->gameObject().activeInHierarchy()) return;
    const Engine::Rect r = box->gameObject().GetComponent<Engine::UI::UIRect>()->CanvasRect();
    const float height = canvas->size().y;
    if (height <= 0) return;
    // Turns the box's edges into fractions of the canvas height. A box from 400 to 1600 on a
    // canvas 2000 high gives bottom 0.2 and top 0.8, so the internal area gets the strip above the
    // box and the public one the strip below. The clamp leaves a strip of no height where the box
    // reaches past the canvas edge.
    const float top = std::clamp((r.y + r.height) / height, 0.0f, 1.0f), bottom = std::clamp(r.y / height, 0.0f, 1.0f);
    internalArea->anchorMin = {0, top};
    internalArea->anchorMax = {1, 1};
    publicArea->anchorMin = {0, 0};
    publicArea->anchorMax = {1, bottom};
  }

 private:
  // PopupDisplay may resize the box in its Update every frame, so the areas have to be refitted
  // just as often.
  void LateUpdate() override { FitCodeAreas(); }
};

PopupLayerParts* Parts() {
  PopupManager* manager = PopupManager::Main();
  // Relies on the manager and the parts being components of one object, as BuildPopupLayer sets
  // them up.
  return manager ? manager->gameObject().GetComponent<PopupLayerParts>() : nullptr;
}

PopupCodeButton& CodeArea(Engine::Transform& root, const std::string& name, std::vector<Engine::Vector2Int> passcode,
                          Engine::UI::UIRect*& area) {
  // Writes through to the caller's pointer, one of the PopupLayerParts members, which is how
  // FitCodeAreas later reaches this element.
  area = &Stretched(root, name);
  auto& code = area->gameObject().AddComponent<PopupCodeButton>();
  code.passcode = std::move(passcode);
  return code;
}

Engine::UI::Text& AddText(Engine::UI::UIRect& rect, bool bold) {
  auto& text = rect.gameObject().AddComponent<Engine::UI::Text>();
  text.bold = bold;
  text.verticalAlignment = Engine::VerticalAlignment::Top;
  return text;
}

void BuildInputField(PopupDisplay& display, Engine::Transform& content, const LayerConfig& c) {
  Engine::UI::UIRect& frame = Element(content, "InputField");
  auto& back = frame.gameObject().AddComponent<Engine::UI::Image>();
  back.sprite = Engine::GeneratedAssets::Shared().GetSprite("panel");
  back.color = c.inputFieldColor;
  back.pixelsPerUnitMultiplier = 0.6f;
  Engine::UI::UIRect& textRect = Stretched(frame.transform(), "Text");
  textRect.sizeDelta = {-36, -16};
  auto& text = textRect.gameObject().AddComponent<Engine::UI::Text>();
  text.alignment = Engine::TextAlignment::Left;
  text.wordWrap = false;
  text.richText = false;  // typed text is shown as typed
  text.autoSize = true;
  text.fontSizeMin = 16;
  text.fontSizeMax = 32;
  // The field goes on before PopupInputField, whose Awake looks for one on the same object when
  // textLabel is unset.
  auto& field = textRect.gameObject().AddComponent<Engine::TextInputField>();
  field.characterLimit = int(ConstrainInputFieldLength::kMaxCharacters);
  field.placeholder = c.inputPlaceholder;
  auto& register_ = textRect.gameObject().AddComponent<PopupInputField>();
  register_.textLabel = &field;
  textRect.gameObject().AddComponent<ConstrainInputFieldLength>().inputField = &field;
  // The display moves the frame and not the field's own element; the text inside follows because
  // it is stretched over the frame.
  display.inputFieldRect = &frame;
  display.inputField = &field;
}

void BuildButtons(PopupManager& manager, PopupDisplay& display, Engine::Transform& content, int slots) {
  for (int i = 0; i < slots; ++i) {
    Engine::UI::UIRect& rect = Element(content, "Button" + std::to_string(i));
    PopupButtonDisplay slot;
    slot.rect = &rect;
    slot.image = &rect.gameObject().AddComponent<Engine::UI::Image>();
    slot.button = &rect.gameObject().AddComponent<Engine::UI::Button>();
    slot.button->targetImage = slot.image;
    // The index is captured by value and must equal the slot's position in display.buttons,
    // because the display puts the popup's button i into slot i. The manager is captured by
    // reference, so it has to outlive the buttons.
    slot.button->onClick = [&manager, i] { manager.ClickPopupButton(i); };
    Engine::UI::UIRect& labelRect = Stretched(rect.transform(), "Label");
    labelRect.sizeDelta = {-28, -14};
    slot.label = &labelRect.gameObject().AddComponent<Engine::UI::Text>();
    slot.label->bold = true;
    slot.label->autoSize = true;
    slot.label->fontSizeMin = 16;
    slot.label->fontSizeMax = 30;
    display.buttons.push_back(slot);
  }
}

void BuildDisplay(PopupManager& manager, PopupLayerParts& parts, PopupDisplay& display, const LayerConfig& c) {
  Engine::Transform& root = display.transform();
  Engine::UI::UIRect& aspect = Stretched(root, "AspectRatio");
  // Background and content both hang below the resizer, so one scale shrinks them together. The
  // aspect node stays outside it, and PopupDisplay reads that node's scale when it works out the
  // room.
  Engine::UI::UIRect& resizer = Stretched(aspect.transform(), "Resizer");
  display.aspectRatio = &aspect.transform();
  display.resizer = &resizer.transform();

  Engine::UI::UIRect& backRect = Element(resizer.transform(), "Background");
  display.background = &backRect.gameObject().AddComponent<Engine::UI::Image>();
  display.background->raycastTarget = true;  // a press on the box reaches no swipe area
  parts.box = display.background;

  Engine::UI::UIRect& content = Element(resizer.transform(), "Content");
  display.contentHolder = &content;

  Engine::UI::UIRect& titleRect = Element(content.transform(), "Title");
  display.title = &AddText(titleRect, true);
  display.title->raycastTarget = true;
  auto& longPress = titleRect.gameObject().AddComponent<PopupLongPressCodeButton>();
  longPress.secondsDelay = c.longPressSeconds;
  // The long press lives on the title's element, so a popup without a title, whose title object is
  // switched off, offers no long press.
  longPress.onCodeTriggered.push_back([] { ShowSupportPopup(); });
  parts.longPressArea = &titleRect;

  Engine::UI::UIRect& descriptionRect = Element(content.transform(), "Description");
  display.description = &AddText(descriptionRect, false);
  display.description->raycastTarget = true;
  display.description->lineSpacing = 1.12f;
  auto& links = descriptionRect.gameObject().AddComponent<PopupHyperlinks>();
  links.termsOfServiceURL = c.termsOfServiceURL;
  links.privacyPolicyURL = c.privacyPolicyURL;
  // Links and copying share the description's own element. PopupDisplay notices that the copy
  // button's rect is the description's and does not place it a second time.
  auto& copy = descriptionRect.gameObject().AddComponent<Engine::UI::Button>();
  copy.scaleOnPress = 1;  // the text holds still under the finger
  copy.onClick = [&manager] { manager.TryCopyDescription(); };
  display.descriptionCopyButton = &copy;

  BuildInputField(display, content.transform(), c);

  Engine::UI::UIRect& dividerRect = Element(content.transform(), "Divider");
  display.divider = &dividerRect.gameObject().AddComponent<Engine::UI::Image>();
  display.divider->color = c.dividerColor;
  display.divider->raycastTarget = false;

  BuildButtons(manager, display, content.transform(), c.buttonSlots);
}

}  // namespace

PopupManager& BuildPopupLayer(Engine::Scene& scene) {
  const LayerConfig c = ReadConfig();
  Engine::GameObject& root = scene.CreateGameObject("PopupLayer");
  auto& canvas = root.AddComponent<Engine::UI::Canvas>();
  canvas.sortingOrder = Engine::UI::Canvas::kDefaultSortingOrder;
  // A popup keeps its phone size on a tablet or in a landscape window.
  canvas.widestAspect = Engine::UI::Canvas::kPhoneAspect;
  auto& manager = root.AddComponent<PopupManager>();
  auto& parts = root.AddComponent<PopupLayerParts>();
  parts.canvas = &canvas;

  Engine::UI::UIRect& panelRect = Stretched(root.transform(), "Panel");
  manager.bgPanel = &panelRect.gameObject().AddComponent<Engine::UI::Image>();
  manager.bgPanel->raycastTarget = true;
  // Starts fully transparent in the target's colour, so a fade to targetPanelColor changes the
  // alpha alone.
  manager.bgPanel->color = PopupManager::SetAlpha(c.targetPanelColor, 0);

  manager.codeButtonInternal = &CodeArea(root.transform(), "CodeInternal", c.passcodeInternal, parts.internalArea);
  manager.codeButtonPublic = &CodeArea(root.transform(), "CodePublic", c.passcodePublic, parts.publicArea);

  // The box keeps off notches and system bars; the dimming panel above still fills the screen.
  Engine::UI::UIRect& safeRect = Stretched(root.transform(), "SafeArea");
  safeRect.gameObject().AddComponent<Engine::UI::SafeArea>();
  Engine::UI::UIRect& displayRect = Stretched(safeRect.transform(), "Display");
  auto& display = displayRect.gameObject().AddComponent<PopupDisplay>();
  display.canvas = &canvas;
  BuildDisplay(manager, parts, display, c);
  // Applied after BuildDisplay, since the settings are written straight into the elements and
  // slots that exist at that moment.
  display.SetDisplaySettings(ReadSettings());

  manager.display = &display;
  manager.animateDuration = c.animateDuration;
  manager.animateInCurve = c.animateInCurve;
  manager.animateOutCurve = c.animateOutCurve;
  manager.targetPanelColor = c.targetPanelColor;
  manager.popupClick = SoundGroup::Load(c.popupClick);
  manager.library = std::make_shared<PopupLibrary>();
  // Filled in before any popup is loaded, because buttons that name a link get their address from
  // this map.
  manager.library->links = {{"TermsOfService", c.termsOfServiceURL}, {"PrivacyPolicy", c.privacyPolicyURL}};
  manager.LegalPopups = manager.library->LoadLegalPopups();
  // Comes from the same library as the legal popups, so files that both sets refer to share one
  // record.
  parts.supportPopup = manager.library->Load(c.longPressPopup);

  // Closed until the first popup: nothing of the layer takes a press.
  manager.bgPanel->SetEnabled(false);
  displayRect.transform().SetLocalScale({0, 0, 1});
  displayRect.gameObject().SetActive(false);
  parts.internalArea->gameObject().SetActive(false);
  parts.publicArea->gameObject().SetActive(false);
  return manager;
}

std::optional<Engine::Rect> PopupLayerArea(const std::string& area) {
  PopupLayerParts* parts = Parts();
  // A non-null result from Parts implies a registered manager, so Main can be dereferenced here.
  if (!parts || !PopupManager::Main()->Showing()) return std::nullopt;
  // Fitted on the spot, so that the answer does not depend on whether LateUpdate has run since the
  // box last changed.
  parts->FitCodeAreas();
  const Engine::UI::UIRect* rect = area == "internal"     ? parts->internalArea
                                   : area == "public"     ? parts->publicArea
                                   : area == "long-press" ? parts->longPressArea
                                                          : nullptr;
  // An unknown area name ends here, and so does a known area whose object is hidden, such as the
  // title of a popup without one.
  if (!rect || !rect->gameObject().activeInHierarchy()) return std::nullopt;
  return rect->ScreenRect();
}

// True means that support is on screen or was handed to the manager; false is returned only when
// there is no layer or no support popup.
bool ShowSupportPopup() {
  PopupLayerParts* parts = Parts();
  if (!parts || !parts->supportPopup) {
    Engine::Log::Warning("[PopupLayer] - no support popup to show");
    return false;
  }
  PopupManager& manager = *PopupManager::Main();
  const PopupPtr replaced = manager.Showing();
  // Compared by name and not by pointer, because support shown over another popup is a copy made
  // below and not the stored record.
  if (replaced && replaced->name == parts->supportPopup->name) return true;  // already up
  if (!replaced) {
    manager.ShowPopup(parts->supportPopup);
    return true;
  }
  // Support over another popup returns to it, whichever way it closes: the popup it replaced
  // may be one the player must answer (the terms notice).
  auto support = std::make_shared<Popup>(*parts->supportPopup);
  // Works on the copy, so the library's record keeps its own links and the next call can return to
  // a different popup. A plain "Close" button now leads back to the replaced popup, while a button
  // that already opens another popup, or keeps this one up, is left as it is.
  for (PopupButtonData& button : support->Buttons)
    if (!button.PersistsPopup && !button.GoToNewPopup) {
      button.GoToNewPopup = true;
      button.NewPopup = replaced;
    }
  manager.ShowPopup(support);
  return true;
}

}  // namespace ZUB::Popups
