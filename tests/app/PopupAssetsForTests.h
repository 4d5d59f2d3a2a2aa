#pragma once
// What the program tests need to know of the designer's popup assets (assets/popups): which
// button of a popup calls an operation, and the swipes of the internal developer code. Read
// from the files themselves, so a designer's change of order or code keeps the tests right.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace PopupAssetsForTests {

inline std::filesystem::path Folder() { return std::filesystem::path(BLOCKPUZZLE_SOURCE_ASSETS) / "popups"; }

inline nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// The index of the first button of popup `popup` whose events name `operation`; -1 (and a
// failure) when the assets have no such popup or button.
inline int ButtonCalling(const std::string& popup, const std::string& operation) {
  // One file a popup: the legal set in legal/, the others beside the manager's settings.
  for (const auto& file : {Folder() / "legal" / (popup + ".json"), Folder() / (popup + ".json")}) {
    const nlohmann::json record = ReadJson(file);
    if (!record.is_object() || !record.contains("Buttons")) continue;
    const nlohmann::json& buttons = record["Buttons"];
    for (size_t i = 0; i < buttons.size(); ++i)
      for (const nlohmann::json& event : buttons[i].value("Events", nlohmann::json::array()))
        if (event.value("function", std::string()) == operation) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no button of popup " << popup << " calls " << operation << " in " << Folder();
  return -1;
}

// The internal code area's passcode as `swipe` directions ("up", "left", ...).
inline std::vector<std::string> InternalSwipes() {
  std::vector<std::string> swipes;
  const nlohmann::json manager = ReadJson(Folder() / "PopupManager.json");
  if (!manager.is_object() || !manager.contains("passcodeInternal") || !manager["passcodeInternal"].is_array() ||
      manager["passcodeInternal"].empty()) {
    ADD_FAILURE() << "no internal passcode in " << Folder() / "PopupManager.json";
    return swipes;
  }
  for (const nlohmann::json& step : manager["passcodeInternal"]) swipes.push_back(step.get<std::string>());
  return swipes;
}

}  // namespace PopupAssetsForTests
