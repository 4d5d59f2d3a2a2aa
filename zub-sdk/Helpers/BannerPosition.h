#pragma once
// Where a banner or a medium rectangle sits: the app profile answers with these, the ad
// helper places its views by them. X and Y only matter for Custom.
#include <cstdint>

namespace ZUB::Helpers {

enum class BannerLayout { Top = 0, Bottom = 1, Custom = 2 };

struct BannerPosition {
  BannerLayout Layout = BannerLayout::Bottom;
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const BannerPosition&) const = default;
};

}  // namespace ZUB::Helpers
