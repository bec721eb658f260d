// Lines and words split as the standard streams split them: the streams themselves are the reference.
#include "base/TextLines.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace dogbed {
namespace {

// Copies each view with its own length, so a NUL inside a line survives into the comparison.
std::vector<std::string> Strings(const std::vector<std::string_view>& views) {
    return {views.begin(), views.end()};
}

const char* const kTexts[] = {"",          "\n",           "\n\n",         "one",         "one\n",
                              "one\ntwo",  "one\n\ntwo\n", "\none",        " a  b\t\tc ", "a\r\nb\r\n",
                              "\v\f x \r", "   ",          "put a .a.tmp", "x\n\n\n"};

TEST(TextLinesTest, LinesAreWhatGetlineReads) {
    for (const char* text : kTexts) {
        std::istringstream in(text);
        std::vector<std::string> expected;
        // getline gives no extra empty line after a final newline: "one\n" is one line, "\n\n" two
        // empty ones, "" none. A '\r' stays, so "a\r\nb\r\n" gives "a\r" and "b\r".
        for (std::string line; std::getline(in, line);) expected.push_back(line);
        EXPECT_EQ(Strings(SplitLines(text)), expected) << '"' << text << '"';
    }
    // The explicit length 5 is needed: built from the literal alone, the string would end at the
    // NUL.
    const std::string withNul("a\0b\nc", 5);
    EXPECT_EQ(Strings(SplitLines(withNul)), (std::vector<std::string>{std::string("a\0b", 3), "c"}));
}

TEST(TextLinesTest, WordsAreWhatTheStreamReads) {
    for (const char* text : kTexts) {
        std::istringstream in(text);
        std::vector<std::string> expected;
        // Runs of whitespace, '\v', '\f' and '\r' included, count as one gap, so "\v\f x \r" gives
        // just "x".
        for (std::string word; in >> word;) expected.push_back(word);
        EXPECT_EQ(Strings(SplitWords(text)), expected) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace dogbed
