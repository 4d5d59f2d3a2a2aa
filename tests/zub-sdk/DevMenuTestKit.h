#pragma once
// The ground of the developer-tool tests (the menus and the function caller that runs their
// buttons): the SDK's start-up ground (version "1.0.0", code 10; the base fixture resets the
// legal, rating and advertising-id state after each test), and readers of what the SDK sent
// and logged.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-sdk/Helpers/ZUBFunctionCaller.h"
#include "zub-sdk/Helpers/ZUBLegal.h"
#include "zub-sdk/SdkStoreFixture.h"

namespace DevToolTests {

using ZUB::Helpers::ZUBAnalytics;
using ZUB::Helpers::ZUBFunctionCall;
using ZUB::Helpers::ZUBFunctionCaller;
using ZUB::Helpers::ZUBFunctionEnums;
using ZUB::Helpers::ZUBLegal;
using ZUB::Helpers::ZUBUtilitiesZUBFunctions;
using ZUB::Saving::ZUBSave;

class DevToolsTest : public SdkTests::SdkStoreFixture {
 protected:
  void SetUp() override {
    SdkStoreFixture::SetUp();
    UseStartUpGround();
  }

 public:
  // The analytics events sent, by name, in order.
  std::vector<std::string> Events() const { return TestDoubles::NamesOf(services.log->AnalyticsEvents()); }
  bool Sent(const std::string& event) const { return !TestDoubles::Named(services.log->AnalyticsEvents(), event).empty(); }
  bool Logged(const std::string& part) const { return LogsMentioning(part) > 0; }
  std::string AllLogs() const {
    std::string all;
    for (const std::string& line : logs) all += line + "\n";
    return all;
  }
  // What the SDK wrote to its developer log (through the native class).
  std::vector<std::string> SdkLog() const {
    std::vector<std::string> lines;
    for (const auto& call : quietNative->CallsOf("nativeLogAndroid")) lines.push_back(std::get<std::string>(call.args.at(0)));
    return lines;
  }
  bool SdkLogged(const std::string& part) const {
    for (const std::string& line : SdkLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace DevToolTests
