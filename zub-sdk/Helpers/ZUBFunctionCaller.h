#pragma once
// How a designer-set popup button calls SDK operations: a button carries a list of function
// calls, each naming a class and one of its callable operations by number, and the caller
// runs them with the button's index. The by-name lookup of a reflective engine is a fixed
// table here from (class, number) to the operation of the same name; a number the table
// lacks is ignored with a log line, as a missing operation would be.
// Main thread only.
// Depends on: ZUBLegal, ZUBRateAndReview, ZUBUniquesBridge, ZUBUtilities (the targets).
#include <string>

#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

namespace ZUB::Helpers {

// Which class a function call targets.
enum class ZUBFunctionEnums { ZUBLegal = 0, ZUBRateAndReview = 1, ZUBUniquesBridge = 2, ZUBUtilities = 3 };

enum class ZUBLegalZUBFunctions {
  TermsAndPrivacyTermsTapped = 1,
  TermsAndPrivacyPrivacyTapped = 2,
  TermsAndPrivacyContinueTapped = 3,
  LegalPopupPrivacyTapped = 11,
  LegalPopupTermsTapped = 12,
  LegalPopupDataTapped = 13,
  VerifyZipCode = 20,
  RequestMyDataTapped = 21,
  RequestMyDataWarningContinueTapped = 22,
  RequestMyDataVerifyRequestChallenge = 23,
  DeleteMyDataTapped = 31,
  DeleteMyDataContinueTapped = 32,
  DeleteMyDataVerifyDeleteChallenge = 33,
  DataOptionsTapped = 40,
  EnableDoNotSell = 41,
  DisableDoNotSell = 42,
};

enum class ZUBRateAndReviewZUBFunctions { RequestAppRateFromPersonNoClicked = 1, RequestAppRateFromPersonYesClicked = 2 };

enum class ZUBUtilitiesZUBFunctions {
  DevModePopupButtonClicked = 1,
  ChangeGroupPopupButtonClicked = 2,
  ChangeGroupSubPopupButtonClicked = 3,
  ChangeGroupSubSubPopupButtonClicked = 4,
  ChangeTestTagButtonClicked = 5,
  PublicDevModePopupButtonClicked = 6,
  SendSupportMessage = 7,
  ChangeAdModePopupButtonClicked = 8,
  ChangeMediatorPopupButtonClicked = 9,
  ChangeGroupSub3PopupButtonClicked = 10,
  ChangeGroupSub4PopupButtonClicked = 11,
  DevModeChangeGroupPopupButtonClicked = 28903,
};

// One button event. Only the field that scriptType selects is read.
struct ZUBFunctionCall {
  bool isEnabled = true;
  ZUBFunctionEnums scriptType = ZUBFunctionEnums::ZUBLegal;
  ZUBLegalZUBFunctions ZUBLegal = ZUBLegalZUBFunctions::TermsAndPrivacyTermsTapped;
  ZUBRateAndReviewZUBFunctions ZUBRateAndReview = ZUBRateAndReviewZUBFunctions::RequestAppRateFromPersonNoClicked;
  ZUBUniquesBridgeZUBFunctions ZUBUniquesBridge = ZUBUniquesBridgeZUBFunctions::HandleDeleteDataRequest;
  ZUBUtilitiesZUBFunctions ZUBUtilities = ZUBUtilitiesZUBFunctions::DevModePopupButtonClicked;

  // The number of the operation scriptType selects; -1 (logged) for a scriptType outside the
  // four classes.
  int GetMethodName() const;
  // "ZUBLegal.TermsAndPrivacyContinueTapped" and the like, for logs and assets; "" when the
  // class or the number is unknown.
  std::string Describe() const;
};

class ZUBFunctionCaller {
 public:
  static void CallMethod(const ZUBFunctionCall& functionCall, int buttonIndex);
  // Runs the operation `methodName` of class `allTypes` (operations with a parameter get the
  // button index). An unknown number does nothing; a class outside the four is logged as an
  // out-of-range "allTypes" and does nothing.
  static void CallMethod(ZUBFunctionEnums allTypes, int methodName, int buttonIndex);
  // The number of an operation of `allTypes` by its name ("TermsAndPrivacyContinueTapped");
  // -1 when the class has none of that name.
  static int NumberOf(ZUBFunctionEnums allTypes, const std::string& operationName);
};

}  // namespace ZUB::Helpers
