#pragma once
// Rich text: parsing of inline tags and line layout, independent of drawing.
//
// Tags (unknown or malformed tags stay as literal text):
//   <size=80%> ... </size>   size relative to the base (or <size=0.4>: absolute, base units)
//   <alpha=#80> ... </alpha> opacity from a two-digit hex value
//   <color=#RRGGBB[AA]> ... </color>
//   <b> ... </b>             bold face
//   <link="id"> ... </link>  a hit-testable link
// Depends on: Math, Rect, Font (for measuring).
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Rect.h"

namespace Engine {

struct TextRun {
  std::string text;
  float sizeScale = 1.0f;  // relative to the base size
  float absoluteSize = 0;  // > 0: overrides sizeScale, in base units
  Color color = Color::White();
  bool bold = false;
  std::string link;
  bool operator==(const TextRun&) const = default;
};

// Splits text into runs of equal style. With richText false the text is one plain run.
std::vector<TextRun> ParseRichText(const std::string& text, bool richText = true);

enum class TextAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

// One measured piece of a line: a run's text at a pixel position (y down from the box top).
struct PlacedText {
  std::string text;
  int run = 0;
  float x = 0, y = 0, width = 0, height = 0;
  int pixelSize = 0;
  float ascent = 0;
};

struct TextLayoutResult {
  std::vector<PlacedText> pieces;
  std::vector<std::pair<std::string, Rect>> links;  // id and pixel box (y down)
  float width = 0, height = 0;                     // of the laid-out text
};

struct TextLayoutSettings {
  float boxWidth = 0, boxHeight = 0;  // pixels
  float basePixelSize = 16;
  bool wrap = true;
  float lineSpacing = 1.0f;
  TextAlignment alignment = TextAlignment::Left;
  VerticalAlignment verticalAlignment = VerticalAlignment::Top;
  std::string fontPath, boldFontPath;
};

// Lays the runs out in a box: words wrap at the box width, "\n" breaks lines, lines are
// aligned horizontally and the block vertically. A word wider than the box starts a line and
// breaks across lines: after a ',' '/' '-' '_' where one fits, else between characters.
// Without wrapping a line is as long as its text.
TextLayoutResult LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings);

}  // namespace Engine
