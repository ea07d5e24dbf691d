/*
 * Tests the text builders that the readouts are made of. FormatBracketed joins strings; IntToStr
 * and IntToHex write integers; FormatWhole rounds a double or float to a whole-number text. The
 * Writers test then takes these single operations as the reference for the one-buffer writers
 * (FormatBracketedInts, FormatBracketedWholes, FormatPixel, FormatRgb, FormatHtml, FormatHex). It
 * compares both over whole ranges of input, so the two ways of writing cannot drift apart.
 */
#include "core/renderings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/color_sample.h"

namespace colvexa {
namespace {

TEST(FormatBracketed, JoinsItemsWithCommasInBrackets) {
    EXPECT_EQ(FormatBracketed({"0", "0"}), "[0,0]");
    EXPECT_EQ(FormatBracketed({"-5", "1079"}), "[-5,1079]");
    EXPECT_EQ(FormatBracketed({"10", "20", "30"}), "[10,20,30]");
    EXPECT_EQ(FormatBracketed({"100", "0", "0", "0"}), "[100,0,0,0]");
}

TEST(IntToStr, WritesSignedDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(1079), "1079");
    EXPECT_EQ(IntToStr(2147483647), "2147483647");
    EXPECT_EQ(IntToStr(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// A minimum width of 2 pads with zeros but never cuts longer values: 256 gives "100". -1 gives
// "FFFFFFFF", its 32-bit two's-complement pattern. A width of 0 adds no padding.
TEST(IntToHex, PadsToTheMinimumAndNeverCuts) {
    const struct {
        std::int32_t v;
        const char* expected;
    } cases[] = {{0, "00"},   {9, "09"},    {10, "0A"},    {15, "0F"},
                 {16, "10"},  {127, "7F"},  {128, "80"},   {200, "C8"},
                 {255, "FF"}, {256, "100"}, {4095, "FFF"}, {-1, "FFFFFFFF"}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntToHex(c.v, 2), c.expected) << c.v;
    }
    EXPECT_EQ(IntToHex(5, 0), "5");
}

// Halves round away from zero (2.5 gives 3, -2.5 gives -3). Anything that rounds to zero, -0.4 and
// -0.0 included, gives "0" with no sign. Four or more digits get comma groups: 999.5 gives
// "1,000".
TEST(FormatWhole, RoundsHalvesAwayFromZeroAndNeverWritesMinusZero) {
    const struct {
        double v;
        const char* expected;
    } cases[] = {
        {0.5, "1"},
        {1.5, "2"},
        {2.5, "3"},
        {12.5, "13"},
        {99.5, "100"},
        {359.5, "360"},
        {359.4, "359"},
        {-0.5, "-1"},
        {-1.5, "-2"},
        {-2.5, "-3"},
        {-99.6, "-100"},
        {0.4, "0"},
        {-0.4, "0"},
        {-0.05, "0"},
        {0.0, "0"},
        {-0.0, "0"},
        {100.0, "100"},
        {360.0, "360"},
        {61.5, "62"},
        {-61.5, "-62"},
        {std::nextafter(2.5, 0.0), "2"},
        {1.0 / 3.0, "0"},
        {999.4, "999"},
        {999.5, "1,000"},
        {-1234567.0, "-1,234,567"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatWhole(c.v), c.expected) << c.v;
    }
}

TEST(FormatWhole, SingleGivesTheTextOfTheSameValueAsDouble) {
    // The float just below 0.5 must not round up to 1 on its way to a whole number.
    EXPECT_EQ(FormatWhole(std::nextafter(0.5f, 0.0f)), "0");  // 0.49999997
    EXPECT_EQ(FormatWhole(-std::nextafter(0.5f, 0.0f)), "0");
    for (const float v : {12.5f, -0.5f, 61.5f, 8.5f, -20.5f, 0.0f, -0.0f, 359.0f}) {
        EXPECT_EQ(FormatWhole(v), FormatWhole(static_cast<double>(v))) << v;
    }
}

// Values beyond the integer range are written as texts such as "1E20", "INF" and "NAN", never
// converted to an integer.
TEST(FormatWhole, OutOfRangeValuesGiveTextsNotUndefinedConversions) {
    EXPECT_EQ(FormatWhole(1e20), "1E20");
    EXPECT_EQ(FormatWhole(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FormatWhole(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(FormatWhole(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

// The readouts are built by one-buffer writers; the named operations, one step at a time, are
// the reference they must match.
TEST(Writers, GiveTheTextsOfTheNamedOperations) {
    for (std::int32_t v = -1100; v <= 1100; ++v) {
        // At v = ±1100, w = ±2,147,200,000, just inside int32's ±2,147,483,647. The loop therefore
        // reaches ten-digit values of both signs without overflow.
        const std::int32_t w = v * 1'952'000;  // wide values too, both signs
        ASSERT_EQ(FormatBracketedInts({v, w}), FormatBracketed({IntToStr(v), IntToStr(w)})) << v;
        // The sample is made with X = w and Y = v, so the text must read [w,v]: X first.
        ASSERT_EQ(FormatPixel(MakeColorSample(w, v, 0)),
                  FormatBracketed({IntToStr(w), IntToStr(v)}))
            << v;
    }
    for (std::int32_t c = 0; c < 256; ++c) {
        // R is c, G is 255-c and B is (c*37)&0xFF, so over the 256 samples each channel takes
        // every byte value, each in a different order.
        const ColorSample s = MakeColorSample(
            0, 0,
            std::uint32_t(c) | std::uint32_t(255 - c) << 8 | std::uint32_t((c * 37) & 0xFF) << 16);
        ASSERT_EQ(FormatRgb(s), FormatBracketed({IntToStr(s.R), IntToStr(s.G), IntToStr(s.B)}));
        ASSERT_EQ(FormatHtml(s), "#" + IntToHex(s.R, 2) + IntToHex(s.G, 2) + IntToHex(s.B, 2));
        // HEX writes B, G, R, the stored order, while HTML writes R, G, B.
        ASSERT_EQ(FormatHex(s), "0x" + IntToHex(s.B, 2) + IntToHex(s.G, 2) + IntToHex(s.R, 2));
    }
    // A step of 0.125 is exact in binary, so d passes through every exact half such as -1000.5;
    // d/3 adds values that have no exact binary form.
    for (double d = -1000.5; d <= 1000.5; d += 0.125) {
        const double third = d / 3;
        ASSERT_EQ(FormatBracketedWholes({d, -d, third}),
                  FormatBracketed({FormatWhole(d), FormatWhole(-d), FormatWhole(third)}))
            << d;
    }
}

}  // namespace
}  // namespace colvexa
