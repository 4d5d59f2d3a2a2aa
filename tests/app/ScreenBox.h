#pragma once
// Screen rectangles of the dumped "layout" ([x, y, w, h] in pixels, bottom-left origin) and how
// the layout tests compare them, with half a pixel for the dump's rounding.
#include <nlohmann/json.hpp>

namespace AppTest {

struct ScreenBox {
  double x = 0, y = 0, w = 0, h = 0;
  static ScreenBox Of(const nlohmann::json& rect) {
    return {rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(), rect[3].get<double>()};
  }
  double right() const { return x + w; }
  double top() const { return y + h; }
};

inline constexpr double kBoxSlack = 0.5;

inline bool Inside(const ScreenBox& inner, const ScreenBox& outer) {
  return inner.x >= outer.x - kBoxSlack && inner.y >= outer.y - kBoxSlack && inner.right() <= outer.right() + kBoxSlack &&
         inner.top() <= outer.top() + kBoxSlack;
}

inline bool Overlap(const ScreenBox& a, const ScreenBox& b) {
  return a.x < b.right() - kBoxSlack && b.x < a.right() - kBoxSlack && a.y < b.top() - kBoxSlack && b.y < a.top() - kBoxSlack;
}

}  // namespace AppTest
