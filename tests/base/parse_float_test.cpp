// Reading floats from text: each number rounded once to the nearest float, the whole text or nothing.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>

#include "base/ParseFloat.h"

namespace dogbed {
namespace {

TEST(ParseFloat, RoundsEachNumberOnceToTheNearestFloat) {
    struct Case {
        const char* text;
        uint32_t bits;
    };
    const Case cases[] = {
        {"0", 0x00000000u},
        {"-0", 0x80000000u},
        {"0.1", 0x3DCCCCCDu},
        {"-2.5", 0xC0200000u},
        {".5", 0x3F000000u},
        {"1e3", 0x447A0000u},
        {"16777217", 0x4B800000u},            // a tie between two floats goes to the even one
        {"3.4028235e38", 0x7F7FFFFFu},        // the largest float
        {"1.4e-45", 0x00000001u},             // the smallest subnormal
        {"1.0000001788139343", 0x3F800001u},  // through a double it would round twice, to 0x3F800002
    };
    for (const Case& c : cases) {
        const std::optional<float> value = ParseFloat(c.text);
        ASSERT_TRUE(value) << c.text;
        EXPECT_EQ(std::bit_cast<uint32_t>(*value), c.bits) << c.text;
    }
}

TEST(ParseFloat, RefusesAnythingButOneWholeFiniteNumber) {
    for (const char* text : {"", " 1", "1 ", "1.5x", "1.5e", "1e+", ".", "abc", "--1", "0x10", "1e39",
                             "-1e39", "inf", "nan", "1,5"}) {
        EXPECT_FALSE(ParseFloat(text)) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace dogbed
