// The one table from (class, number) to operation. Each row is made from the operation's own
// name, so a row's name, its enumeration member and the operation it runs cannot drift apart.
#include "zub-sdk/Helpers/ZUBFunctionCaller.h"

#include "engine/platform/Log.h"
#include "zub-sdk/Helpers/ZUBDebug.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/Helpers/ZUBRateAndReview.h"
#include "zub-sdk/Helpers/ZUBUtilities.h"

namespace ZUB::Helpers {
namespace {

// One callable operation. Its key is the pair of type and number, as numbers are given per type
// and may repeat between types.
struct FunctionRow {
  ZUBFunctionEnums type;
  int number;
  const char* name;
  // A plain function pointer is enough because the lambdas capture nothing, and it lets the table
  // be constexpr.
  void (*run)(int buttonIndex);
};

// ZUB_LEGAL_ROW(VerifyZipCode) gives the type ZUBLegal, the number of that enumeration member, the
// text "VerifyZipCode" and a lambda that calls ZUBLegal::Shared().VerifyZipCode(). A name missing
// from the enumeration or the class does not compile. Shared() is reached when the row runs, not
// when the table is made.
#define ZUB_LEGAL_ROW(op) \
  {ZUBFunctionEnums::ZUBLegal, static_cast<int>(ZUBLegalZUBFunctions::op), #op, [](int) { ZUBLegal::Shared().op(); }}
#define ZUB_RATE_ROW(op)                                                                \
  {ZUBFunctionEnums::ZUBRateAndReview, static_cast<int>(ZUBRateAndReviewZUBFunctions::op), #op, \
   [](int) { ZUBRateAndReview::Shared().op(); }}
// The profile is called through Invoke with the enumeration member, not through a method named
// after the operation.
#define ZUB_PROFILE_ROW(op)                                                                  \
  {ZUBFunctionEnums::ZUBUniquesBridge, static_cast<int>(ZUBUniquesBridgeZUBFunctions::op), #op, \
   [](int) { ZUBUniquesBridge::Invoke(ZUBUniquesBridgeZUBFunctions::op); }}
// These are the only rows that pass the button index on; the others ignore it.
#define ZUB_UTILITIES_ROW(op)                                                              \
  {ZUBFunctionEnums::ZUBUtilities, static_cast<int>(ZUBUtilitiesZUBFunctions::op), #op, \
   [](int buttonIndex) { ZUBUtilities::op(buttonIndex); }}

// Row order has no effect on which operation a number reaches, since the numbers come from the
// enumerations. A new operation needs its enumeration member, its implementation and a row here;
// without the row, CallMethod only logs a warning.
constexpr FunctionRow FUNCTIONS[] = {
    ZUB_LEGAL_ROW(TermsAndPrivacyTermsTapped),
    ZUB_LEGAL_ROW(TermsAndPrivacyPrivacyTapped),
    ZUB_LEGAL_ROW(TermsAndPrivacyContinueTapped),
    ZUB_LEGAL_ROW(LegalPopupPrivacyTapped),
    ZUB_LEGAL_ROW(LegalPopupTermsTapped),
    ZUB_LEGAL_ROW(LegalPopupDataTapped),
    ZUB_LEGAL_ROW(VerifyZipCode),
    ZUB_LEGAL_ROW(RequestMyDataTapped),
    ZUB_LEGAL_ROW(RequestMyDataWarningContinueTapped),
    ZUB_LEGAL_ROW(RequestMyDataVerifyRequestChallenge),
    ZUB_LEGAL_ROW(DeleteMyDataTapped),
    ZUB_LEGAL_ROW(DeleteMyDataContinueTapped),
    ZUB_LEGAL_ROW(DeleteMyDataVerifyDeleteChallenge),
    ZUB_LEGAL_ROW(DataOptionsTapped),
    ZUB_LEGAL_ROW(EnableDoNotSell),
    ZUB_LEGAL_ROW(DisableDoNotSell),
    ZUB_RATE_ROW(RequestAppRateFromPersonNoClicked),
    ZUB_RATE_ROW(RequestAppRateFromPersonYesClicked),
    ZUB_PROFILE_ROW(HandleDeleteDataRequest),
    ZUB_UTILITIES_ROW(DevModePopupButtonClicked),
    ZUB_UTILITIES_ROW(ChangeGroupPopupButtonClicked),
    ZUB_UTILITIES_ROW(ChangeGroupSubPopupButtonClicked),
    ZUB_UTILITIES_ROW(ChangeGroupSubSubPopupButtonClicked),
    ZUB_UTILITIES_ROW(ChangeTestTagButtonClicked),
    ZUB_UTILITIES_ROW(PublicDevModePopupButtonClicked),
    ZUB_UTILITIES_ROW(SendSupportMessage),
    ZUB_UTILITIES_ROW(ChangeAdModePopupButtonClicked),
    ZUB_UTILITIES_ROW(ChangeMediatorPopupButtonClicked),
    ZUB_UTILITIES_ROW(ChangeGroupSub3PopupButtonClicked),
    ZUB_UTILITIES_ROW(ChangeGroupSub4PopupButtonClicked),
    ZUB_UTILITIES_ROW(DevModeChangeGroupPopupButtonClicked),
};

#undef ZUB_LEGAL_ROW
#undef ZUB_RATE_ROW
#undef ZUB_PROFILE_ROW
#undef ZUB_UTILITIES_ROW

// The enumeration can hold a number outside its named members, for instance one cast from stored
// data, and such a value falls through to false. A new type has to be added here, in TypeName and
// in GetMethodName alike.
bool IsKnownType(ZUBFunctionEnums type) {
  switch (type) {
    case ZUBFunctionEnums::ZUBLegal:
    case ZUBFunctionEnums::ZUBRateAndReview:
    case ZUBFunctionEnums::ZUBUniquesBridge:
    case ZUBFunctionEnums::ZUBUtilities:
      return true;
  }
  return false;
}

// Gives an empty text for an unknown type, so callers check IsKnownType before they print it.
const char* TypeName(ZUBFunctionEnums type) {
  switch (type) {
    case ZUBFunctionEnums::ZUBLegal: return "ZUBLegal";
    case ZUBFunctionEnums::ZUBRateAndReview: return "ZUBRateAndReview";
    case ZUBFunctionEnums::ZUBUniquesBridge: return "ZUBUniquesBridge";
    case ZUBFunctionEnums::ZUBUtilities: return "ZUBUtilities";
  }
  return "";
}

// The first parameter is the name of the offending argument, and the type is logged as its raw
// number.
void LogOutOfRange(const char* argument, ZUBFunctionEnums type) {
  Engine::Log::Error(std::string("[ZUBFunctionCaller] - argument out of range: ") + argument + " = " +
                     std::to_string(static_cast<int>(type)));
}

// Null when no row matches. A found row lies in the constant table, so the pointer stays valid for
// the whole run.
const FunctionRow* Find(ZUBFunctionEnums type, int number) {
  for (const FunctionRow& row : FUNCTIONS)
    if (row.type == type && row.number == number) return &row;
  return nullptr;
}

}  // namespace

// The call holds one operation field per type, and scriptType decides which of them counts; the
// other three are ignored. Inside this method a name such as ZUBLegal means the field, not the
// class.
int ZUBFunctionCall::GetMethodName() const {
  switch (scriptType) {
    case ZUBFunctionEnums::ZUBLegal: return static_cast<int>(ZUBLegal);
    case ZUBFunctionEnums::ZUBRateAndReview: return static_cast<int>(ZUBRateAndReview);
    case ZUBFunctionEnums::ZUBUniquesBridge: return static_cast<int>(ZUBUniquesBridge);
    case ZUBFunctionEnums::ZUBUtilities: return static_cast<int>(ZUBUtilities);
  }
  LogOutOfRange("scriptType", scriptType);
  return -1;
}

std::string ZUBFunctionCall::Describe() const {
  // Checked first because GetMethodName would log an error for an unknown type, and describing a
  // call should stay silent.
  if (!IsKnownType(scriptType)) return "";
  const FunctionRow* row = Find(scriptType, GetMethodName());
  // Reads like "ZUBLegal.VerifyZipCode", or is empty when the number has no row.
  return row ? std::string(TypeName(scriptType)) + "." + row->name : "";
}

void ZUBFunctionCaller::CallMethod(const ZUBFunctionCall& functionCall, int buttonIndex) {
  // Stops here so that an unknown type is reported once, under the field's own name, and -1 is
  // never looked up.
  if (!IsKnownType(functionCall.scriptType)) {
    LogOutOfRange("scriptType", functionCall.scriptType);
    return;
  }
  CallMethod(functionCall.scriptType, functionCall.GetMethodName(), buttonIndex);
}

void ZUBFunctionCaller::CallMethod(ZUBFunctionEnums allTypes, int methodName, int buttonIndex) {
  // Repeated because this form can also be called directly with a type and a number.
  if (!IsKnownType(allTypes)) {
    LogOutOfRange("allTypes", allTypes);
    return;
  }
  const FunctionRow* row = Find(allTypes, methodName);
  if (!row) {
    // Ignored, not fatal: an asset may name an operation this build lacks.
    Engine::Log::Warning(std::string("[ZUBFunctionCaller] - ") + TypeName(allTypes) + " has no operation number " +
                         std::to_string(methodName));
    return;
  }
  // Logged before the operation runs, so that its own log lines follow this one.
  ZUB_LOGC(std::string("CallMethod ") + TypeName(allTypes) + "." + row->name + "(" + std::to_string(buttonIndex) + ")");
  row->run(buttonIndex);
}

// Turns an operation name into the number CallMethod takes. The name must match exactly, including
// case, and is searched only within the given type: "VerifyZipCode" is found under ZUBLegal and
// gives -1 under ZUBUtilities.
int ZUBFunctionCaller::NumberOf(ZUBFunctionEnums allTypes, const std::string& operationName) {
  for (const FunctionRow& row : FUNCTIONS)
    if (row.type == allTypes && operationName == row.name) return row.number;
  return -1;
}

}  // namespace ZUB::Helpers
