// The preference store: typed values, persistence across runs, and writes that a crash cannot spoil.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessBackend.h"
#include "game/state/HeartsRecord.h"
#include "storage/Files.h"
#include "storage/Log.h"
#include "storage/Preferences.h"
#include "support/TestFiles.h"

namespace dogbed {
namespace {

class PreferencesTest : public ::testing::Test {
  protected:
    void TearDown() override { Files::SetCrashHook(nullptr); }
    TempFolder folder;
    std::filesystem::path file = folder.path() / "prefs.json";
};

// Two games on one data folder: each save keeps the other's changes to other keys, takes them into
// memory, and the hearts of both games' wins come together level by level.
TEST_F(PreferencesTest, TwoStoresOnOneFileKeepEachOthersChanges) {
    {
        Preferences first(file);
        first.SetInt("Gone", 1);
        first.SetInt("Sound", 1);
    }
    Preferences a(file), b(file);
    a.SetMergeRule(MergeHeartsPreference);
    b.SetMergeRule(MergeHeartsPreference);
    a.SetInt("Sound", 0);
    a.DeleteKey("Gone");
    a.SetString("Hearts0", "301");
    b.SetInt("LastLevel0", 5);
    b.SetString("Hearts0", "0220");
    EXPECT_EQ(b.GetInt("Sound", 1), 0) << "the other's change is in memory after a save";
    EXPECT_FALSE(b.HasKey("Gone"));
    a.SetInt("Tutorial", 1);
    EXPECT_EQ(a.GetInt("LastLevel0"), 5);
    Preferences after(file);
    EXPECT_EQ(after.GetInt("Sound", 1), 0);
    EXPECT_EQ(after.GetInt("LastLevel0"), 5);
    EXPECT_EQ(after.GetInt("Tutorial"), 1);
    EXPECT_FALSE(after.HasKey("Gone"));
    EXPECT_EQ(after.GetString("Hearts0"), "3220");
}

TEST_F(PreferencesTest, ValuesSurviveARestartWithTheirTypes) {
    {
        Preferences prefs(file);
        EXPECT_FALSE(prefs.HasKey("Sound"));
        EXPECT_EQ(prefs.GetInt("Sound", 1), 1);
        prefs.SetInt("Sound", 0);
        prefs.SetString("Player", "Rex ünd Fido");
        prefs.SetInt("LastLevel0", 37);
        prefs.DeleteKey("LastLevel0");
    }
    Preferences prefs(file);
    EXPECT_TRUE(prefs.HasKey("Sound"));
    EXPECT_EQ(prefs.GetInt("Sound", 1), 0);
    EXPECT_EQ(prefs.GetString("Player"), "Rex ünd Fido");
    EXPECT_FALSE(prefs.HasKey("LastLevel0"));
}

TEST_F(PreferencesTest, AskingForTheOtherTypeGivesNoValue) {
    Preferences prefs(file);
    prefs.SetInt("Tutorial", 1);
    prefs.SetString("Name", "7");
    EXPECT_EQ(prefs.GetString("Tutorial", "fallback"), "");  // an integer key has no text
    EXPECT_EQ(prefs.GetInt("Name", -4), -4);
    EXPECT_EQ(prefs.GetString("Missing", "fallback"), "fallback");
    // Setting a key to the other type replaces it.
    prefs.SetString("Tutorial", "done");
    EXPECT_EQ(prefs.GetString("Tutorial"), "done");
}

TEST_F(PreferencesTest, AWriteInterruptedAtAnyPointLeavesTheOldValues) {
    {
        Preferences prefs(file);
        prefs.SetInt("Sound", 1);
        prefs.SetString("LastLevel1", "old");
    }
    auto before = ReadFile(file);
    ASSERT_TRUE(before);
    for (WriteStep step :
         {WriteStep::Open, WriteStep::Write, WriteStep::Sync, WriteStep::Close, WriteStep::Rename}) {
        // The new bytes are as long as the old ones, so every byte of the write gets its crash.
        size_t limit = step == WriteStep::Write ? before->size() : 1;
        for (size_t at = 0; at < limit; ++at) {
            Files::SetCrashHook([&](WriteStep s, size_t written) {
                return s == step && (step != WriteStep::Write || written == at);
            });
            {
                Preferences prefs(file);
                prefs.SetInt("Sound", 0);  // dies part-way
            }
            Files::SetCrashHook(nullptr);
            EXPECT_EQ(ReadFile(file), before) << "step " << static_cast<int>(step) << " at byte " << at;
            Preferences reloaded(file);
            EXPECT_EQ(reloaded.GetInt("Sound"), 1);
        }
    }
    // Once writes get through again, the change lands.
    Preferences prefs(file);
    prefs.SetInt("Sound", 0);
    EXPECT_EQ(Preferences(file).GetInt("Sound", 1), 0);
}

TEST_F(PreferencesTest, ADamagedFileIsReportedKeptAsideAndReplaced) {
    for (std::string garbage :
         {std::string("{\"version\":1,\"values\":{\"a\":"), std::string("\x00\xff\x10", 3),
          std::string("[1,2]"), std::string("{\"version\":1,\"values\":{\"a\":[1]}}"),
          // Integers beyond 32 bits, one of them so large it would read back as -1 if taken as signed.
          std::string("{\"version\":1,\"values\":{\"a\":4294967295}}"),
          std::string("{\"version\":1,\"values\":{\"a\":18446744073709551615}}")}) {
        std::filesystem::remove(folder.path() / "prefs.json.bad");
        ASSERT_TRUE(Files::WriteAtomic(file, garbage));
        LogCapture log;
        Preferences prefs(file);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_TRUE(log.Contains("preferences")) << garbage;
        EXPECT_EQ(ReadFile(folder.path() / "prefs.json.bad")->size(), garbage.size());
        prefs.SetInt("a", 3);
        EXPECT_EQ(Preferences(file).GetInt("a"), 3);
    }
}

TEST(EnginePreferencesTest, TheEngineKeepsPreferencesInItsDataFolder) {
    TempFolder data;
    {
        HeadlessOptions options;
        options.dataFolder = data.path();
        HeadlessBackend backend(options);
        backend.engine().prefs().SetInt("Sound", 0);
        Log::Info("hello log file");
    }
    HeadlessOptions options;
    options.dataFolder = data.path();
    HeadlessBackend again(options);
    EXPECT_EQ(again.engine().prefs().GetInt("Sound", 1), 0);
    auto log = ReadFile(data.path() / "dogbed.log");
    ASSERT_TRUE(log);
    EXPECT_NE(std::string(log->begin(), log->end()).find("hello log file"), std::string::npos);
}

}  // namespace
}  // namespace dogbed
