/*
 * Turns tagged text into styled runs, then measures those runs and places them in a pixel box.
 * ParseRichText keeps a stack per style property and starts a new run whenever a tag is accepted.
 * LayoutText cuts the runs into tokens, fills lines with them, takes each line's height from its
 * fonts and finally emits positioned pieces and link boxes. Tokens and pieces refer to runs by
 * index, so a layout is only meaningful together with the run vector it was made from.
 */
#include "engine/render/TextLayout.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/Font.h"

namespace Engine {

namespace {

// Both characters are checked first because strtol alone would accept a sign or a blank. "80"
// gives 128 / 255, about 0.502; on failure `out` is left untouched.
bool ParseHexByte(const std::string& s, size_t at, float& out) {
  if (at + 2 > s.size() || !std::isxdigit((unsigned char)s[at]) || !std::isxdigit((unsigned char)s[at + 1])) return false;
  out = float(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
  return true;
}

// The open tags' state. Each stack has a default at the bottom that Pop refuses to remove, so
// back() is always valid. `scale` and `absolute` are pushed and popped as a pair, and `bold`
// counts nesting depth.
struct Style {
  std::vector<float> scale{1.0f}, absolute{0.0f}, alpha{1.0f};
  std::vector<Color> color{Color::White()};
  int bold = 0;
  std::vector<std::string> link{""};
  TextRun Run() const {
    TextRun r;
    r.sizeScale = scale.back();
    r.absoluteSize = absolute.back();
    r.color = color.back();
    // The alpha tag multiplies the colour's own alpha: #80 in both gives about 0.25. Nested alpha
    // tags do not multiply each other, as only the innermost is read.
    r.color.a *= alpha.back();
    r.bold = bold > 0;
    r.link = link.back();
    return r;
  }
};

template <typename T>
bool Pop(std::vector<T>& stack) {
  // A closing tag with nothing open fails here, and so ends up as literal text.
  if (stack.size() <= 1) return false;
  stack.pop_back();
  return true;
}

// Applies one tag's content; false when it is not a tag we know (then it is literal text).
bool ApplyTag(const std::string& tag, Style& st) {
  if (tag == "b") return ++st.bold, true;
  if (tag == "/b") return st.bold > 0 ? (--st.bold, true) : false;
  // The two stacks have equal depth, so either both pop or the first refuses and the second is not
  // touched.
  if (tag == "/size") return Pop(st.scale) && Pop(st.absolute);
  if (tag == "/alpha") return Pop(st.alpha);
  if (tag == "/color") return Pop(st.color);
  if (tag == "/link") return Pop(st.link);
  if (tag.rfind("size=", 0) == 0) {
    std::string v = tag.substr(5);
    char* end = nullptr;
    const float n = std::strtof(v.c_str(), &end);
    // No digits read, zero, a negative number and NaN are all refused; NaN is why the test is
    // written as !(n > 0).
    if (end == v.c_str() || !(n > 0)) return false;
    // "80%" pushes scale 0.8 and absolute 0, which FontFor reads as "no absolute size".
    // Percentages do not compound: 50% inside 80% is half the base size.
    if (*end == '%' && end[1] == 0) {
      st.scale.push_back(n / 100.0f);
      st.absolute.push_back(0);
    } else if (*end == 0) {
      st.scale.push_back(1.0f);
      st.absolute.push_back(n);
    } else {
      return false;
    }
    return true;
  }
  if (tag.rfind("alpha=#", 0) == 0 && tag.size() == 9) {
    float a;
    if (!ParseHexByte(tag, 7, a)) return false;
    st.alpha.push_back(a);
    return true;
  }
  // The prefix "color=#" is 7 characters, so 13 means six hex digits and 15 means eight, with
  // alpha last.
  if (tag.rfind("color=#", 0) == 0 && (tag.size() == 13 || tag.size() == 15)) {
    float r, g, b, a = 1;
    if (!ParseHexByte(tag, 7, r) || !ParseHexByte(tag, 9, g) || !ParseHexByte(tag, 11, b)) return false;
    if (tag.size() == 15 && !ParseHexByte(tag, 13, a)) return false;
    st.color.push_back({r, g, b, a});
    return true;
  }
  if (tag.rfind("link=", 0) == 0) {
    std::string id = tag.substr(5);
    // Quotes are optional. The length check keeps a single quote character from counting as both
    // the opening and the closing one.
    if (id.size() >= 2 && id.front() == '"' && id.back() == '"') id = id.substr(1, id.size() - 2);
    // An empty link string marks a run without a link, so it cannot serve as an id.
    if (id.empty()) return false;
    st.link.push_back(id);
    return true;
  }
  return false;
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& text, bool richText) {
  std::vector<TextRun> runs;
  if (!richText) {
    if (!text.empty()) {
      TextRun run;
      run.text = text;
      runs.push_back(run);
    }
    return runs;
  }
  Style st;
  TextRun current = st.Run();
  auto flush = [&] {
    if (!current.text.empty()) runs.push_back(current);
    current = st.Run();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string::npos) {
        // The tag is tried on a copy, so a refused tag cannot disturb the current style.
        Style trial = st;
        if (ApplyTag(text.substr(i + 1, close - i - 1), trial)) {
          // Text gathered so far leaves with the old style before the new one takes over. Empty
          // runs are skipped, so adjacent tags produce none.
          if (!current.text.empty()) runs.push_back(current);
          st = trial;
          current = st.Run();
          // The loop's own ++i then steps past the '>'.
          i = close;
          continue;
        }
      }
    }
    // After a refused tag only its '<' is taken as text and scanning goes on right behind it. In
    // "a < <b>x" the first '<' stays literal and the <b> is still found.
    current.text.push_back(text[i]);
  }
  flush();
  return runs;
}

namespace {

// A stretch of one run that is all spaces, has no spaces, or is a single line break. `run` indexes
// the runs given to LayoutText.
struct Token {
  std::string text;
  int run;
  bool space, newline;
  float width = 0;
};

// Measuring, line metrics and placement all choose their font here, so they agree on the rounded
// size. Base 20 with scale 0.8 gives 16 pixels; an absolute size of 0.4 gives 8. The result is at
// least 1.
TTF_Font* FontFor(const TextRun& run, const TextLayoutSettings& s, int& pixelSize) {
  const float size = run.absoluteSize > 0 ? s.basePixelSize * run.absoluteSize : s.basePixelSize * run.sizeScale;
  pixelSize = std::max(1, int(std::lround(size)));
  const std::string& path = run.bold ? (s.boldFontPath.empty() ? Font::DefaultPath(true) : s.boldFontPath)
                                     : (s.fontPath.empty() ? Font::DefaultPath(false) : s.fontPath);
  return Font::Get(path, pixelSize);
}

// Without a font the width is 0, so such text adds nothing to a line.
float Width(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  if (font) TTF_SizeUTF8(font, text.c_str(), &w, &h);
  return float(w);
}

bool BreakAfter(char c) { return c == ',' || c == '/' || c == '-' || c == '_'; }

// A word wider than the box, in pieces that fit it: each cut after the last ',' '/' '-' '_'
// that fits (in the piece's second half), else after the last whole character that fits (one
// at least, however narrow the box).
std::vector<std::string> BreakWord(TTF_Font* font, const std::string& word, float width) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < word.size()) {
    std::vector<size_t> ends;  // byte offsets after each character from `start`
    for (size_t i = start; i < word.size();) {
      // Continuation bytes (binary 10xxxxxx) stay with their lead byte, so a cut never falls
      // inside a UTF-8 character.
      ++i;
      while (i < word.size() && ((unsigned char)word[i] & 0xC0) == 0x80) ++i;
      ends.push_back(i);
    }
    // The longest prefix that fits (widths grow with the prefix).
    size_t lo = 0, hi = ends.size();
    // `lo` is the longest prefix found to fit and `hi` the shortest found not to, or the end.
    // Index 0 is accepted without measuring, which guarantees one character per piece and so an
    // end to the outer loop.
    while (lo + 1 < hi) {
      const size_t mid = (lo + hi) / 2;
      if (Width(font, word.substr(start, ends[mid] - start)) <= width) lo = mid;
      else hi = mid;
    }
    // The fallback cut. When text remains, separators are sought from `lo` back to lo / 2: with lo
    // = 9, characters 9 down to 4. They are ASCII, so testing a character's last byte cannot match
    // part of a longer one.
    size_t cut = ends[lo];
    // A separator in the first half would leave most of the line empty.
    if (lo + 1 < ends.size())
      for (size_t k = lo + 1; k-- > lo / 2;)
        if (BreakAfter(word[ends[k] - 1])) {
          cut = ends[k];
          break;
        }
    pieces.push_back(word.substr(start, cut - start));
    start = cut;
  }
  return pieces;
}

}  // namespace

TextLayoutResult LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& s) {
  TextLayoutResult result;
  std::vector<Token> tokens;
  for (int r = 0; r < int(runs.size()); ++r) {
    const std::string& t = runs[size_t(r)].text;
    size_t i = 0;
    while (i < t.size()) {
      if (t[i] == '\n') {
        tokens.push_back({"\n", r, false, true});
        ++i;
        continue;
      }
      const bool space = t[i] == ' ';
      size_t j = i;
      while (j < t.size() && t[j] != '\n' && (t[j] == ' ') == space) ++j;
      // Tokens end at run borders too, so a style change inside a word is a place where the line
      // may wrap.
      tokens.push_back({t.substr(i, j - i), r, space, false});
      i = j;
    }
  }
  struct Line {
    std::vector<Token> tokens;
    float width = 0;
  };
  // There is always a current line, so empty input still yields one line with a height.
  std::vector<Line> lines(1);
  // Trailing spaces are removed along with their width, otherwise centred and right-aligned lines
  // would sit too far left.
  auto wrapLine = [&] {
    Line& line = lines.back();
    while (!line.tokens.empty() && line.tokens.back().space) {
      line.width -= line.tokens.back().width;
      line.tokens.pop_back();
    }
    lines.emplace_back();
  };
  auto place = [&](const Token& tok) {
    Line& target = lines.back();
    if (tok.space && target.tokens.empty() && lines.size() > 1) return;  // no leading space on a wrapped line
    target.tokens.push_back(tok);
    target.width += tok.width;
  };
  const bool wrapping = s.wrap && s.boxWidth > 0;
  for (Token& tok : tokens) {
    int px;
    TTF_Font* font = FontFor(runs[size_t(tok.run)], s, px);
    if (tok.newline) {
      // Unlike wrapLine, a hard break keeps the line's trailing spaces and their width.
      lines.emplace_back();
      continue;
    }
    tok.width = Width(font, tok.text);
    if (wrapping && !tok.space && tok.width > s.boxWidth) {
      // On a line of its own it would still be cut at the box's edges: it breaks across lines.
      if (!lines.back().tokens.empty()) wrapLine();
      bool first = true;
      for (std::string& piece : BreakWord(font, tok.text, s.boxWidth)) {
        // The last piece's line stays open, so the text that follows can continue on it.
        if (!first) lines.emplace_back();
        first = false;
        Token part = tok;
        // Measured before the move below empties `piece`.
        part.width = Width(font, piece);
        part.text = std::move(piece);
        place(part);
      }
      continue;
    }
    // Spaces never cause a wrap themselves; they may run past the edge and are trimmed if the next
    // word wraps. In a box of 100, a line at 90 followed by a word of 20 wraps.
    if (wrapping && !tok.space && !lines.back().tokens.empty() && lines.back().width + tok.width > s.boxWidth) wrapLine();
    place(tok);
  }
  // Vertical metrics per line from the fonts used on it.
  float y = 0;
  std::vector<std::pair<float, float>> lineMetrics;  // ascent, height
  for (Line& line : lines) {
    float ascent = 0, height = 0;
    auto measure = [&](const TextRun& run) {
      int px;
      if (TTF_Font* f = FontFor(run, s, px)) {
        ascent = std::max(ascent, float(TTF_FontAscent(f)));
        height = std::max(height, float(TTF_FontLineSkip(f)) * s.lineSpacing);
      }
    };
    // A blank line has no fonts of its own, so it takes its height from the first run, or from
    // default settings when there are no runs.
    if (line.tokens.empty()) measure(runs.empty() ? TextRun{} : runs[0]);
    for (const Token& t : line.tokens) measure(runs[size_t(t.run)]);
    lineMetrics.push_back({ascent, height});
    result.width = std::max(result.width, line.width);
    y += height;
  }
  result.height = y;
  // The offset is negative when the text is taller than the box: 140 in a box of 100 starts at -20
  // for Middle, overflowing equally at both ends.
  const float blockTop = s.verticalAlignment == VerticalAlignment::Top      ? 0
                         : s.verticalAlignment == VerticalAlignment::Middle ? (s.boxHeight - y) / 2
                                                                            : s.boxHeight - y;
  float top = blockTop;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    float x = s.alignment == TextAlignment::Left     ? 0
              : s.alignment == TextAlignment::Center ? (s.boxWidth - line.width) / 2
                                                     : s.boxWidth - line.width;
    for (size_t k = 0; k < line.tokens.size();) {
      // Neighbouring tokens of one run are drawn as one piece, keeping the font's kerning.
      PlacedText piece;
      piece.run = line.tokens[k].run;
      float width = 0;
      while (k < line.tokens.size() && line.tokens[k].run == piece.run) {
        piece.text += line.tokens[k].text;
        width += line.tokens[k].width;
        ++k;
      }
      int px;
      TTF_Font* f = FontFor(runs[size_t(piece.run)], s, px);
      piece.pixelSize = px;
      piece.ascent = f ? float(TTF_FontAscent(f)) : 0;
      piece.x = x;
      // Puts all pieces of a line on one baseline: with a line ascent of 20, a piece whose ascent
      // is 12 starts 8 pixels lower.
      piece.y = top + lineMetrics[li].first - piece.ascent;
      piece.width = width;
      piece.height = f ? float(TTF_FontHeight(f)) : 0;
      // Each piece gets its own box, so a link that wraps onto a second line appears twice with
      // the same id.
      if (!runs[size_t(piece.run)].link.empty())
        result.links.push_back({runs[size_t(piece.run)].link, Rect(piece.x, piece.y, piece.width, piece.height)});
      result.pieces.push_back(piece);
      x += width;
    }
    top += lineMetrics[li].second;
  }
  return result;
}

}  // namespace Engine
