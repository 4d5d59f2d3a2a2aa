/*
 * Runs ZUBSave through the Android bridge against Java classes faked in memory. SetUp registers a
 * player class that supplies the activity and a saving class that supplies one shared native
 * object; Install then creates the bridge and hands it to ZUBSave. From there each save or load
 * becomes a recorded native call, checked by method name and Java argument types, while stored
 * values and log lines are read directly.
 */
#include "zub-helpers/Saving/AndroidSaveBridge.h"

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "NativeSavingStandIn.h"
#include "zub-helpers/Saving/PersistentInt.h"
#include "zub-helpers/Saving/ZUBSave.h"

namespace SaveTests {
namespace {

using Engine::AndroidClass;
using ZUB::Saving::AndroidSaveBridge;
using ZUB::Saving::ZUBSave;

class AndroidSaveBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Log::SetSink([this](Engine::Log::Level, const std::string& line) { logs.push_back(line); });
    // This class is needed for its static currentActivity field alone, so constructing it yields
    // null.
    auto player = std::make_shared<Engine::AndroidClassOf>([](const Engine::AndroidArgs&) { return nullptr; });
    player->SetStaticField("currentActivity", Engine::AndroidObjectRef(activity));
    AndroidClass::Register(AndroidClass::kPlayerClassName, player);
    AndroidClass::Register(AndroidSaveBridge::kNativeClassName,
                           std::make_shared<Engine::AndroidClassOf>([this](const Engine::AndroidArgs& args) {
                             // Accepts just a constructor without arguments; a bridge that passed
                             // any would fail here as it would with a missing Java constructor.
                             if (!args.empty()) throw Engine::AndroidException("no such constructor");
                             // Hands out the fixture's own object, so the tests see the very
                             // values and calls the bridge works with.
                             return Engine::AndroidObjectRef(native);
                           }));
  }
  // The class registry and the log sink outlive the fixture, and their callbacks capture it, so
  // they are removed before it is destroyed.
  void TearDown() override {
    AndroidClass::Unregister(AndroidClass::kPlayerClassName);
    AndroidClass::Unregister(AndroidSaveBridge::kNativeClassName);
    Engine::Log::SetSink({});
  }
  // Kept out of SetUp because some tests must first seed stored values or remove the native class.
  void Install() { ZUBSave::InstallBridge(std::make_unique<AndroidSaveBridge>()); }
  // Joins the calls into text such as "saveInt(String,int) ", with a space after each, so one
  // comparison covers names, types and order.
  std::string Calls() const {
    std::string text;
    for (const auto& call : native->calls) {
      text += call.method + "(";
      for (size_t i = 0; i < call.argumentTypes.size(); ++i) text += (i ? "," : "") + call.argumentTypes[i];
      text += ") ";
    }
    return text;
  }

  std::shared_ptr<ActivityStandIn> activity = std::make_shared<ActivityStandIn>();
  std::shared_ptr<NativeSavingStandIn> native = std::make_shared<NativeSavingStandIn>();
  std::vector<std::string> logs;
};

TEST_F(AndroidSaveBridgeTest, InitializeHandsOverTheActivityBeforeAnyCall) {
  Install();
  EXPECT_TRUE(native->initialized);
  // The activity travels in the ctx field, not as an argument, which is why initialize shows an
  // empty argument list.
  EXPECT_EQ(std::get<Engine::AndroidObjectRef>(native->ctx), activity);
  EXPECT_EQ(Calls(), "initialize() ");
  EXPECT_TRUE(logs.empty());
}

TEST_F(AndroidSaveBridgeTest, EachOperationIsItsNativeCallWithBoxedArguments) {
  Install();
  // Drops the initialize call made by Install, leaving just the operations under test.
  native->calls.clear();
  ZUBSave::SaveString("s", "text");
  ZUBSave::SaveBool("b", true);
  ZUBSave::SaveInt("i", -7);
  // The largest 64-bit value would not survive a detour through int or double.
  ZUBSave::SaveLong("l", INT64_MAX);
  ZUBSave::SaveFloat("f", 0.5f);
  ZUBSave::SaveDouble("d", 2.0);
  ZUBSave::SaveDecimal("m", ZUB::Decimal("2.50"));
  EXPECT_EQ(Calls(),
            "saveString(String,String) saveBool(String,boolean) saveInt(String,int) saveLong(String,long) "
            "saveFloat(String,float) saveString(String,String) saveString(String,String) ");
  // Doubles and decimals have no native call of their own here and are stored as text in shortest
  // form: 2.0 becomes "2" and 2.50 becomes "2.5".
  EXPECT_EQ(std::get<std::string>(native->values["d"]), "2");
  EXPECT_EQ(std::get<std::string>(native->values["m"]), "2.5");

  native->calls.clear();
  EXPECT_EQ(ZUBSave::LoadString("s", ""), "text");
  EXPECT_TRUE(ZUBSave::LoadBool("b", false));
  EXPECT_EQ(ZUBSave::LoadInt("i", 0), -7);
  EXPECT_EQ(ZUBSave::LoadLong("l", 0), INT64_MAX);
  EXPECT_EQ(ZUBSave::LoadFloat("f", 0), 0.5f);
  EXPECT_EQ(ZUBSave::LoadDouble("d", 0), 2.0);
  EXPECT_EQ(ZUBSave::LoadDecimal("m", 0), ZUB::Decimal("2.5"));
  EXPECT_EQ(ZUBSave::LoadNativeDataAsJSONString("s", ""), "text");
  // Each load asks keyExists first and then calls the typed getter, so eight loads make sixteen
  // calls. The JSON variant also uses loadString and returns the text unchanged.
  EXPECT_EQ(Calls(),
            "keyExists(String) loadString(String) keyExists(String) loadBool(String) keyExists(String) loadInt(String) "
            "keyExists(String) loadLong(String) keyExists(String) loadFloat(String) keyExists(String) "
            "loadString(String) keyExists(String) loadString(String) keyExists(String) loadString(String) ");
  EXPECT_TRUE(logs.empty());
}

TEST_F(AndroidSaveBridgeTest, ConsentKeysWrittenByOthersAreReadable) {
  // Written straight into the native store under the bare key, so the bridge must look keys up
  // without altering them. The explicit int32_t keeps the value a Java int.
  native->values["IABTCF_gdprApplies"] = int32_t{1};
  native->values["IABTCF_PurposeConsents"] = std::string("1101");
  Install();
  EXPECT_EQ(ZUBSave::LoadInt("IABTCF_gdprApplies", -1), 1);
  EXPECT_EQ(ZUBSave::LoadString("IABTCF_PurposeConsents", ""), "1101");
  EXPECT_EQ(ZUBSave::LoadString("IABTCF_PublisherConsent", "none"), "none");
}

TEST_F(AndroidSaveBridgeTest, UnreadableValuesGiveTheDefaultAndStay) {
  Install();
  // A comma is not accepted as the decimal point, and below, a stored string is not converted when
  // an int is asked for. Both loads fall back to the default, log one line each and leave the
  // stored value as it was.
  native->values["d"] = std::string("1,5");
  native->values["i"] = std::string("12");
  EXPECT_EQ(ZUBSave::LoadDouble("d", 3.5), 3.5);
  EXPECT_EQ(ZUBSave::LoadInt("i", 4), 4);
  EXPECT_EQ(std::get<std::string>(native->values["d"]), "1,5");
  EXPECT_EQ(std::get<std::string>(native->values["i"]), "12");
  EXPECT_EQ(logs.size(), 2u);
}

TEST_F(AndroidSaveBridgeTest, MissingNativeClassLeavesAStoreOfDefaults) {
  // Must come before Install, since the bridge looks the class up while it is being installed.
  AndroidClass::Unregister(AndroidSaveBridge::kNativeClassName);
  Install();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("ZUBNativeSavingAndroid"), std::string::npos) << logs[0];
  // The save is dropped without an exception, so the load returns the caller's 6 and PersistentInt
  // its own default of 8.
  ZUBSave::SaveInt("i", 1);
  EXPECT_EQ(ZUBSave::LoadInt("i", 6), 6);
  EXPECT_EQ(ZUB::Saving::PersistentInt("i", 8).Value(), 8);
}

TEST(AndroidClassTest, TypedCallsRejectOtherResultTypes) {
  NativeSavingStandIn object;
  // The context goes in before initialize, the same order the bridge follows.
  object.SetField("ctx", Engine::AndroidObjectRef(std::make_shared<ActivityStandIn>()));
  object.Call("initialize");
  object.Call("saveInt", {std::string("k"), int32_t{3}});
  EXPECT_EQ(object.CallInt("loadInt", {std::string("k")}), 3);
  // keyExists returns a boolean, and asking for it as a string throws instead of converting.
  // Unknown class names throw the same exception type, for construction and static fields alike.
  EXPECT_THROW(object.CallString("keyExists", {std::string("k")}), Engine::AndroidException);
  EXPECT_THROW(AndroidClass::Create("no.such.Class"), Engine::AndroidException);
  EXPECT_THROW(AndroidClass::GetStatic("no.such.Class", "x"), Engine::AndroidException);
}

}  // namespace
}  // namespace SaveTests
