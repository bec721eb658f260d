// Reading whole numbers from text: the whole text in decimal, within the type's range, or nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "base/ParseInteger.h"

namespace dogbed {
namespace {

TEST(ParseInteger, TakesTheWholeTextOrNothing) {
    EXPECT_EQ(ParseInteger<int32_t>("0"), 0);
    EXPECT_EQ(ParseInteger<int32_t>("-12"), -12);
    EXPECT_EQ(ParseInteger<int32_t>("2147483647"), 2147483647);
    EXPECT_EQ(ParseInteger<uint64_t>("18446744073709551615"), UINT64_MAX);
    for (const char* bad : {"", "+1", " 1", "1 ", "1x", "0x10", "1.5", "-", "2147483648"})
        EXPECT_EQ(ParseInteger<int32_t>(bad), std::nullopt) << '"' << bad << '"';
    EXPECT_EQ(ParseInteger<uint64_t>("-1"), std::nullopt);  // no sign for an unsigned type
    EXPECT_EQ(ParseInteger<uint64_t>("18446744073709551616"), std::nullopt);
}

}  // namespace
}  // namespace dogbed
