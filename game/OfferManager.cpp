#include "game/OfferManager.h"

#include <utility>

#include "zub-sdk/Helpers/ZUBAnalytics.h"

bool OfferManager::OfferModeFor(const std::string& testTag) { return testTag.find(",cc30,") != std::string::npos; }

float OfferManager::AdIntervalFor(const std::string& testTag, float initial) {
  static const std::pair<const char*, float> items[] = {{",at00,", 9999}, {",at01,", 150}, {",at02,", 120},
                                                        {",at03,", 90},   {",at04,", 60},  {",at05,", 30}};
  float interval = initial;
  for (const auto& [item, seconds] : items)
    if (testTag.find(item) != std::string::npos) interval = seconds;
  return interval;
}

void OfferManager::Awake() {
  const std::string tag = ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag.value_or("");
  _isOfferMode = OfferModeFor(tag);
  AdInterval = AdIntervalFor(tag, 180);
}
