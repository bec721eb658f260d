// The extra saved game's record as it comes from the network: what is not a record is refused whole (and
// so never written over), a section that does not hang together is left out and the rest is used.
#include <gtest/gtest.h>

#include <string>

#include "game/state/CloudExtra.h"

namespace dogbed {
namespace {

using nlohmann::json;

// Takes CloudExtra through its text form and through Merge. DecodeText views a string's bytes
// without copying them, so the text must outlive the call. The first test decodes hand-written
// JSON, the second builds two records in memory, sends one through Encode and back, then merges
// both.
Result<CloudExtra> DecodeText(const std::string& text) {
    return CloudExtra::Decode(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST(CloudExtra, ARecordThatIsNotOneIsRefusedAndABadSectionIsLeftOut) {
    // No bytes at all gives an empty record instead of a refusal.
    EXPECT_EQ(CloudExtra::Decode({}).get(), CloudExtra{}) << "a saved game not written yet";
    // Cut-off JSON, an array, format 2, and an object without a format.
    for (const char* refused : {"{", "[1]", "{\"format\": 2}", "{\"hearts\": {}}"})
        EXPECT_FALSE(DecodeText(refused)) << refused;

    const json doc = {{"format", 1},
                      {"progress", {{"Twist", 301}, {"Other", 7}, {"Text", "3"}}},
                      {"hearts", {{"Hearts0", "3x2000"}, {"Sound", "1"}, {"HeartsT", 3}}},
                      {"daily", {{"streak", 4}, {"best", 1}, {"streakDay", 9}, {"solvedDays", {9}}}}};
    Result<CloudExtra> read = DecodeText(doc.dump());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->progress, (std::map<std::string, int32_t>{{"Other", 7}}));
    // The x reads as 0 and the trailing zeros go, so "3x2000" becomes "302".
    EXPECT_EQ(read->hearts, (std::map<std::string, std::string>{{"Hearts0", "302"}}));
    EXPECT_EQ(read->daily, DailyStreak{}) << "a best below the streak is no record";
}

TEST(CloudExtra, WhatIsWrittenReadsBackAndMergingTakesTheBetterOfEach) {
    CloudExtra a;
    a.progress = {{"Twist", 5}};
    a.hearts = {{"Hearts0", "31"}};
    a.daily.RecordSolve(3, 3);
    a.otherSections["future"] = {1, 2};
    CloudExtra b;
    b.progress = {{"Twist", 2}, {"Other", 1}};
    b.hearts = {{"Hearts0", "0302"}, {"Hearts1", "1"}};
    b.daily.RecordSolve(4, 4);
    b.otherSections["future"] = "older";
    b.otherSections["past"] = true;

    const std::string text = a.Encode();
    EXPECT_EQ(DecodeText(text).get(), a);
    const CloudExtra merged = CloudExtra::Merge(a, b);
    EXPECT_EQ(merged.progress, (std::map<std::string, int32_t>{{"Other", 1}, {"Twist", 5}}));
    // Merged digit by digit, the larger wins: "31" with "0302" gives 3, 3, 0, 2.
    EXPECT_EQ(merged.hearts, (std::map<std::string, std::string>{{"Hearts0", "3302"}, {"Hearts1", "1"}}));
    EXPECT_EQ(merged.daily.solvedDays, (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(merged.daily.streak, 2);
    // Both hold "future" and the first argument's value stays; "past" is added from the second.
    EXPECT_EQ(merged.otherSections, (json{{"future", {1, 2}}, {"past", true}}));
    EXPECT_EQ(CloudExtra::Merge(merged, a), merged) << "merging what is already in changes nothing";
}

}  // namespace
}  // namespace dogbed
