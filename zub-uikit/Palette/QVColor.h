#pragma once
// Every UI kit colour by name. The numbers are stored in designer data: never renumber.
#include <cstdint>

namespace QV::UIKit::Palette {

enum class QVColor : int32_t {
  White = 0,
  LightGray = 1,
  DarkGray = 2,
  BlackGray = 3,
  PitchGray = 4,
  AppleBlack = 5,
  Black = 6,
  DropShadow = 7,
  BlurColor = 8,
  LightBlue = 9,
  Blue = 10,
  LightGreen = 11,
  Green = 12,
  LightRed = 13,
  Red = 14,
  LightYellow = 15,
  Yellow = 16,
  LightWood = 17,
  MidWood = 18,
  DarkWood = 19,
  FeltGreen = 20,
  SlateBlue = 21,
  SolarizedBlue = 22,
  SolarizedYellow = 23,
  BGColor = 24,
  Purple = 25,
  Orange = 26,
};

}  // namespace QV::UIKit::Palette
