/*
 * Decodes byte strings to the end in one loop and compares them with the expected characters,
 * encodes single characters and reads them back, and feeds broken text to a text field. Decode
 * takes the text and an index that it advances, so its callers keep no lengths of their own. Bytes
 * that form no character come out of Decode as U+FFFD, one for each byte, while the text field
 * drops them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Utf8.h"
#include "engine/input/TextInputField.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace {

struct DecodeCase {
  const char* name;
  std::string utf8;
  std::u32string chars;
};
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

std::u32string DecodeAll(const std::string& s) {
  std::u32string out;
  // The loop has no step of its own because Decode moves i. For E2 82 41 C3 A9 it makes four
  // calls: two replacements, then "A", then the two-byte U+00E9.
  for (size_t i = 0; i < s.size();) {
    const size_t before = i;
    out.push_back(Engine::Utf8::Decode(s, i));
    EXPECT_GT(i, before) << "the reader must move on";
    EXPECT_LE(i, s.size()) << "the reader must stay inside the text";
  }
  return out;
}

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decode, ReadsWellFormedCharactersAndOneReplacementPerStrayByte) {
  EXPECT_EQ(DecodeAll(GetParam().utf8), GetParam().chars);
}

// Some literals are split before a following "A" or "1", since a hex escape would otherwise take
// that digit as part of its own value.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    ::testing::Values(DecodeCase{"ascii", "ab", U"ab"},
                      DecodeCase{"each_length_at_its_bounds", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
                                 U"\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
                      DecodeCase{"overlong_two", "\xC0\xAF", U"\uFFFD\uFFFD"},
                      DecodeCase{"overlong_three", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
                      DecodeCase{"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
                      DecodeCase{"past_the_last_character", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      DecodeCase{"cut_short_at_the_end", "\xE2\x82", U"\uFFFD\uFFFD"},
                      // A broken sequence gives up only its lead byte: the next character reads whole.
                      DecodeCase{"broken_then_resynced", "\xE2\x82" "A\xC3\xA9", U"\uFFFD\uFFFD" "A\u00E9"},
                      DecodeCase{"invalid_lead", "\xFF\xF8" "1", U"\uFFFD\uFFFD" "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, EncodeRoundTripsEveryLengthAndReplacesNonCharacters) {
  for (char32_t c : {U'a', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
    const std::string bytes = Engine::Utf8::Encode(c);
    size_t i = 0;
    EXPECT_EQ(Engine::Utf8::Decode(bytes, i), c) << uint32_t(c);
    EXPECT_EQ(i, bytes.size()) << uint32_t(c);
  }
  // D800 is a surrogate and 110000 is one past the last code point, so both give the three bytes
  // of U+FFFD.
  EXPECT_EQ(Engine::Utf8::Encode(0xD800), "\xEF\xBF\xBD");
  EXPECT_EQ(Engine::Utf8::Encode(0x110000), "\xEF\xBF\xBD");
}

TEST(Utf8, ATextFieldKeepsOnlyWellFormedCharactersOfWhatIsTyped) {
  Engine::Time::Reset();
  Engine::Scene scene;
  auto& obj = scene.CreateGameObject("Field");
  obj.AddComponent<Engine::TextRenderer>();
  auto& field = obj.AddComponent<Engine::TextInputField>();
  // An overlong '/', a surrogate and a cut sequence around real characters.
  field.SetText("a\xC0\xAF" "b\xED\xA0\x80\xC3\xA9\xE2\x82");
  // C0 AF, ED A0 80 and E2 82 leave nothing behind, not even a replacement character; four bytes
  // remain.
  EXPECT_EQ(field.text(), "ab\xC3\xA9");
}

}  // namespace
