#pragma once
// The records of the SDK's data-driven popups: what a popup shows and what each button does,
// the designer's layout settings, and the set of legal popups. Popups are shared assets,
// handed around as shared pointers: the manager compares them by identity (a button's event
// that opened another popup) and ShowPopup may change the record itself.
// Designer-made popups are JSON assets (PopupAssets.h); SDK code builds others at run time.
// Depends on: ZUBFunctionCaller (ZUBFunctionCall), engine (TextInputField content types).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/input/TextInputField.h"
#include "zub-sdk/Helpers/ZUBFunctionCaller.h"

namespace ZUB::Popups {

struct Popup;

struct PopupButtonData {
  std::string ButtonText;
  bool PersistsPopup = false;
  std::vector<Helpers::ZUBFunctionCall> Events;
  bool GoToUrl = false;
  std::string IOSUrl;
  std::string AndroidUrl;
  bool GoToNewPopup = false;
  std::shared_ptr<Popup> NewPopup;
};

// The platform's on-screen keyboard kinds map to the input field's content types.
using KeyboardType = Engine::TextInputField::ContentType;

struct Popup {
  std::string name;  // the asset's name, or what the code calls it (for the log)
  bool DebugPopup = false;
  std::string Title;
  std::string Description;  // rich text; "[n]" is a line break
  bool DescriptionCopyable = false;
  bool HasVariableReplacement = false;
  bool IncludeInputField = false;
  bool LargeInputField = false;
  std::string InputFieldPrompt;
  KeyboardType InputKeyboardType = KeyboardType::Standard;
  std::vector<PopupButtonData> Buttons;
  bool Include2ButtonsPerRow = false;
};

using PopupPtr = std::shared_ptr<Popup>;

// Layout values, all designer-set (assets/popups/PopupDisplaySettings.json). Sizes are canvas
// units of the popup canvas (800 wide).
struct PopupDisplaySettings {
  Engine::Vector2Int PopupMaxSize{760, 1400};
  float XPadding = 20, YPadding = 40, InfoYPadding = 30;
  std::string BackgroundSprite = "panel", ButtonSprite = "button";  // generated art names
  std::string DefaultFont;  // a font file; empty: the engine's default
  Engine::Color DefaultFontColor = Engine::Color::White();
  Engine::Color DefaultButtonFontColor = Engine::Color::White();
  Engine::Vector2 TitleFontSize{30, 56};  // minimum, maximum of the auto-sized title
  float TitleBoxHeight = 70, TitlePadding = 30;
  float DescriptionFontSizeMult = 0.6f;
  float DescriptionXPadding = 40, DescriptionYPadding = 24;
  std::string OverrideDescriptionFont;  // empty: DefaultFont
  float InputFieldYHeight = 70;
  Engine::Vector2 InputFieldYPadding{10, 20};  // above, below
  float DividerXPadding = 40, DividerYHeight = 3, DividerYPadding = 12;
  float ButtonMaxXSize = 560, ButtonYSize = 84;
  Engine::Vector2 ButtonPadding{40, 18};  // x, y
  float HorizontalButtonPadding = 20;
};

// The legal popups, in the designer's order.
struct LegalPopupHolder {
  PopupPtr TermsAndPrivacy, LegalPopupData, LegalPopupNoData, LegalZipCodeCheck, LegalDataOptions,
      LegalDataOptionsNone, RequestMyDataWarning, RequestMyDataRequest, RequestMyDataRequested, RequestMyDataReady,
      RequestMyDataSending, DeleteMyDataWarning, DeleteMyDataDelete, DeleteMyDataConfirm, DataOptionsConsentStatus,
      DataOptionsDoNotSellStatus, DataOptionsDoNotSellChanged;
};

}  // namespace ZUB::Popups
