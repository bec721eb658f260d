// Unit writes and their journals: only a unit's own journal is read, it may touch only that unit's files,
// one that breaks a rule or cannot be carried out is set aside, and a write's bytes are flushed before its
// renames. Also the lock file, which nothing in its place may turn off.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "storage/Files.h"
#include "storage/FolderLock.h"
#include "storage/Folders.h"
#include "storage/JsonDocument.h"
#include "storage/Log.h"
#include "storage/TempFolder.h"
#include "support/BrowserSkips.h"
#include "support/TestFiles.h"

namespace dogbed {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "dogbed unit write 1\n";

class UnitWriteTest : public ::testing::Test {
  protected:
    void TearDown() override { Files::SetCallHook(nullptr); }
    fs::path At(const std::string& name) const { return folder.path() / name; }
    void Put(const std::string& name, const std::string& text) const { std::ofstream(At(name)) << text; }
    std::string Text(const std::string& name) const {
        auto bytes = ReadFile(At(name));
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
    }
    HeldFolder Held() const { return *OpenFolderBelow(folder.path(), {}, MissingFolder::Absent); }
    // A temporary of ours (this process) beside `name`.
    static std::string Temp(const std::string& name, int n = 1) {
        return name + ".tmp." + std::to_string(getpid()) + "." + std::to_string(n);
    }

    TempFolder folder;
    TempFolder outside;
    const UnitNames unit = UnitOf({"a.dat", "b.dat"});
};

// Every line that names another file, another file's temporary, a path, or something that cannot be
// carried out sets the journal aside: nothing else in the folder (or outside it) changes, and the unit's
// next write works.
TEST_F(UnitWriteTest, AJournalThatBreaksARuleIsSetAsideAndTouchesNothing) {
    DOGBED_SKIP_IN_BROWSER("it has no FIFOs");
    struct Case {
        const char* what;
        std::function<std::string()> plant;  // gives the journal's lines
        bool nextWriteWorks = true;
    } cases[] = {
        {"a removal of another file", [] { return "remove other.dat\n"; }},
        {"a removal of the progress", [] { return "remove qmsaveP.dat\n"; }},
        {"a removal by a path", [] { return "remove ../a.dat\n"; }},
        {"a removal of a 300-letter name", [] { return "remove " + std::string(300, 'x') + "\n"; }},
        {"a put of a file that is not its temporary", [] { return "put a.dat b.dat\n"; }},
        {"a put of another file's temporary",
         [&] {
             Put(Temp("other.dat"), "planted");
             return "put a.dat " + Temp("other.dat") + "\n";
         }},
        {"a put over another file",
         [&] {
             Put(Temp("other.dat"), "planted");
             return "put other.dat " + Temp("other.dat") + "\n";
         }},
        {"a temporary that is a link out",
         [&] {
             std::ofstream(outside.path() / "secret") << "secret";
             fs::create_symlink(outside.path() / "secret", At(Temp("a.dat")));
             return "put a.dat " + Temp("a.dat") + "\n";
         }},
        {"a temporary that is a FIFO",
         [&] {
             EXPECT_EQ(mkfifo(At(Temp("a.dat")).c_str(), 0644), 0);
             return "put a.dat " + Temp("a.dat") + "\n";
         }},
        {"a removal of a folder",
         [&] {
             fs::remove(At("b.dat"));
             fs::create_directories(At("b.dat") / "in use");
             return "remove b.dat\n";
         },
         false},
        {"a put onto a folder",
         [&] {
             fs::remove(At("b.dat"));
             fs::create_directories(At("b.dat") / "in use");
             Put(Temp("b.dat"), "new b");
             return "put b.dat " + Temp("b.dat") + "\n";
         },
         false},
        {"a line with a word too many", [&] { return "remove a.dat b.dat\n"; }},
        {"a journal over 64 KiB", [] { return std::string(70 << 10, '#') + "\n"; }},
        {"a good line after a bad one",
         [&] {
             Put(Temp("a.dat"), "new a");
             return "put a.dat " + Temp("a.dat") + "\nremove other.dat\n";
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        Put("a.dat", "old a");
        Put("b.dat", "old b");
        Put("other.dat", "keep");
        Put("qmsaveP.dat", "progress");
        Put(unit.journal, kHeader + c.plant());
        std::vector<std::string> before;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            before.push_back(entry.path().filename());
        LogCapture log;
        Result<bool> finished = FinishUnitWrite(Held(), unit);
        ASSERT_TRUE(finished) << c.what << ": " << finished.error().message;
        EXPECT_FALSE(*finished) << c.what;
        EXPECT_FALSE(fs::exists(At(unit.journal))) << c.what;
        EXPECT_TRUE(fs::is_regular_file(At(unit.journal + ".bad"))) << c.what;
        EXPECT_GE(log.Count("moved aside as a.dat.journal.bad"), 1u) << c.what;
        EXPECT_EQ(Text("a.dat"), "old a") << c.what;
        if (fs::is_regular_file(At("b.dat"))) {
            EXPECT_EQ(Text("b.dat"), "old b") << c.what;
        }
        EXPECT_EQ(Text("other.dat"), "keep") << c.what;
        EXPECT_EQ(Text("qmsaveP.dat"), "progress") << c.what;
        for (const std::string& name : before) {
            if (name != unit.journal) {
                EXPECT_TRUE(fs::exists(fs::symlink_status(At(name)))) << c.what << ": " << name;
            }
        }
        if (fs::exists(outside.path() / "secret")) {
            auto secret = ReadFile(outside.path() / "secret");
            EXPECT_EQ(std::string(secret->begin(), secret->end()), "secret") << c.what;
        }
        if (!c.nextWriteWorks) continue;
        const std::string text = "new";
        ASSERT_TRUE(WriteUnit(Held(), unit, {{"a.dat", Bytes(text.begin(), text.end())}})) << c.what;
        EXPECT_EQ(Text("a.dat"), "new") << c.what;
    }
}

// A journal is read only by the exact name of a unit that writes it: a user's own notes.journal, or one
// planted to remove the progress, is never read, renamed or carried out.
TEST_F(UnitWriteTest, OnlyTheJournalOfAKnownUnitIsEverRead) {
    Put("qmsaveP.dat", "progress");
    Put("a.dat", "old a");
    Put("other.journal", std::string(kHeader) + "remove qmsaveP.dat\n");
    Put("notes.journal", "my notes");
    Put("a.dat.journal.txt", std::string(kHeader) + "remove a.dat\n");
    RemoveLeftovers(folder.path(), [&](const std::string& journal) -> std::optional<UnitNames> {
        if (journal == unit.journal) return unit;
        return std::nullopt;
    });
    RemoveLeftovers(folder.path(), &LevelPairUnit);
    EXPECT_EQ(Text("qmsaveP.dat"), "progress");
    EXPECT_EQ(Text("a.dat"), "old a");
    EXPECT_EQ(Text("other.journal"), std::string(kHeader) + "remove qmsaveP.dat\n");
    EXPECT_EQ(Text("notes.journal"), "my notes");
    EXPECT_TRUE(fs::exists(At("a.dat.journal.txt")));
    EXPECT_FALSE(fs::exists(At("notes.journal.bad")));

    // The level folder's pairs are known by their names and no others.
    EXPECT_EQ(LevelPairUnit("dataGrids0.txt.journal")->files,
              (std::vector<std::string>{"dataGrids0.txt", "dataBlocks0.txt"}));
    EXPECT_EQ(LevelPairUnitOfFile("dataBlocksA2.txt")->journal, "dataGridsA2.txt.journal");
    for (const char* other : {"dataBlocks0.txt.journal", "dataGrids.txt.journal", "dataGrids../x.txt.journal",
                              "other.journal", "dataGrids0.txt"})
        EXPECT_FALSE(LevelPairUnit(other)) << other;
}

// The start's clean-up finishes a committed write whose writer died before it removes any temporary, so
// the temporaries the journal needs are renamed into place, not deleted; one that another running program
// is still writing is left whole, its temporaries too, however old they are.
TEST_F(UnitWriteTest, TheCleanUpBesideAnUnfinishedJournalKeepsWhatTheJournalNeeds) {
    DOGBED_SKIP_WITHOUT_FORK("it cannot fork a writer that is gone");
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    auto rule = [&](const std::string& journal) -> std::optional<UnitNames> {
        return journal == unit.journal ? std::optional(unit) : std::nullopt;
    };
    const std::string deadA = "a.dat.tmp." + std::to_string(gone) + ".1",
                      deadB = "b.dat.tmp." + std::to_string(gone) + ".2";
    Put("a.dat", "old a");
    Put("b.dat", "old b");
    Put(deadA, "new a");
    Put(deadB, "new b");
    Put(unit.journal, kHeader + ("put a.dat " + deadA + "\nput b.dat " + deadB + "\n"));
    RemoveLeftovers(folder.path(), rule);
    EXPECT_EQ(Text("a.dat"), "new a");
    EXPECT_EQ(Text("b.dat"), "new b");
    EXPECT_FALSE(fs::exists(At(unit.journal)));

    // Our parent (the test runner) is running, and is not us: its journal is its own to finish.
    const std::string liveA = "a.dat.tmp." + std::to_string(getppid()) + ".3";
    Put(liveA, "newer a");
    fs::last_write_time(At(liveA), fs::file_time_type::clock::now() - std::chrono::hours(30));
    const std::string journal = kHeader + ("put a.dat " + liveA + "\n");
    Put(unit.journal, journal);
    RemoveLeftovers(folder.path(), rule);
    EXPECT_EQ(Text(unit.journal), journal);
    EXPECT_EQ(Text(liveA), "newer a");
    EXPECT_EQ(Text("a.dat"), "new a");
}

// What a write does, in order, as the system sees it: every file's bytes are flushed before the rename that
// puts them in place, and a unit's journal is whole and flushed before the first of its renames.
TEST_F(UnitWriteTest, EveryTemporaryIsFlushedBeforeItIsRenamedIntoPlace) {
    std::vector<std::pair<FileCall, std::string>> calls;
    Files::SetCallHook([&](FileCall call, const std::string& name) {
        calls.emplace_back(call, name);
        return 0;
    });
    auto index = [&](FileCall call, auto&& matches) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].first == call && matches(calls[i].second)) return static_cast<long>(i);
        return -1L;
    };
    auto temporaryOf = [](const std::string& file) {
        return [file](const std::string& name) { return Files::IsTemporaryOf(name, file); };
    };
    auto named = [](const std::string& file) {
        return [file](const std::string& name) { return name == file; };
    };

    ASSERT_TRUE(Files::WriteAtomic(At("single.dat"), std::string("one")));
    const long synced = index(FileCall::Sync, temporaryOf("single.dat"));
    EXPECT_GE(synced, 0);
    EXPECT_GT(index(FileCall::Rename, named("single.dat")), synced);

    calls.clear();
    const std::string a = "a", b = "b";
    ASSERT_TRUE(WriteUnit(Held(), unit,
                          {{"a.dat", Bytes(a.begin(), a.end())}, {"b.dat", Bytes(b.begin(), b.end())}}));
    const long journalRenamed = index(FileCall::Rename, named(unit.journal));
    ASSERT_GE(journalRenamed, 0);
    EXPECT_LT(index(FileCall::Sync, temporaryOf(unit.journal)), journalRenamed);
    for (const std::string& file : unit.files) {
        const long sync = index(FileCall::Sync, temporaryOf(file));
        const long rename = index(FileCall::Rename, named(file));
        EXPECT_GE(sync, 0) << file;
        EXPECT_LT(sync, journalRenamed) << file << ": flushed only after the commit";
        EXPECT_GT(rename, journalRenamed) << file << ": renamed before the commit";
    }
}

// Where the folder is copied into a storage of its own at every change (the browser), the copy is never
// asked for while a unit write's temporaries are there: they would be gone by the time the copy reads them.
TEST_F(UnitWriteTest, TheFolderIsPersistedOnlyWhenTheUnitIsWhole) {
    std::vector<std::vector<std::string>> seen;
    Files::SetPersistHook([&](const fs::path& changed) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(changed)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        seen.push_back(names);
    });
    const std::string a = "a", b = "b";
    const bool written =
        WriteUnit(Held(), unit, {{"a.dat", Bytes(a.begin(), a.end())}, {"b.dat", Bytes(b.begin(), b.end())}})
            .ok();
    Files::SetPersistHook(nullptr);
    ASSERT_TRUE(written);
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"a.dat", "b.dat"}}));
}

// The game reads a level pair as a committed write leaves it, through the journal's temporary, but never a
// temporary that is a link (to a file elsewhere) or a FIFO; the editor's clean-up never renames one into
// place.
TEST_F(UnitWriteTest, ALevelPairIsReadThroughItsJournalButNeverThroughALinkOrAFifo) {
    DOGBED_SKIP_IN_BROWSER("it has no FIFOs");
    const std::string temp = Temp("dataGrids0.txt");
    std::ofstream(outside.path() / "secret") << "secret";
    auto read = [&] {
        Result<Bytes> bytes = Assets(folder.path()).Read("dataGrids0.txt", 1 << 20);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(" + bytes.error().message + ")";
    };
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* read;
    } cases[] = {
        {"a temporary", [&] { Put(temp, "new grids"); }, "new grids"},
        {"a link out", [&] { fs::create_symlink(outside.path() / "secret", At(temp)); }, "old grids"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(At(temp).c_str(), 0644), 0); }, "old grids"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        Put("dataGrids0.txt", "old grids");
        Put("dataBlocks0.txt", "old blocks");
        c.plant();
        Put("dataGrids0.txt.journal", kHeader + ("put dataGrids0.txt " + temp + "\n"));
        EXPECT_EQ(read(), c.read) << c.what;
        RemoveLeftovers(folder.path(), &LevelPairUnit);
        EXPECT_EQ(Text("dataGrids0.txt"), c.read) << c.what;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(At("dataGrids0.txt")))) << c.what;
    }
}

// Whatever stands at the lock file's name (a link, also one to a file elsewhere, a FIFO, a folder) is set
// aside and a lock file made: saving goes on, and the link's target is never opened or changed.
TEST_F(UnitWriteTest, AnythingButAFileAtTheLockFileIsSetAsideAndTheLockTaken) {
    DOGBED_SKIP_IN_BROWSER("it has no FIFOs");
    const fs::path lockFile = At(FolderLock::kFileName);
    std::ofstream(outside.path() / "target") << "elsewhere";
    struct Case {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"a link to a file elsewhere", [&] { fs::create_symlink(outside.path() / "target", lockFile); }},
        {"a dangling link", [&] { fs::create_symlink(outside.path() / "nothing", lockFile); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(lockFile.c_str(), 0644), 0); }},
        {"a folder", [&] { fs::create_directories(lockFile / "in the way"); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        c.plant();
        LogCapture log;
        {
            Result<FolderLock> lock = FolderLock::Take(folder.path());
            ASSERT_TRUE(lock) << c.what << ": " << lock.error().message;
        }
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockFile))) << c.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(At("dogbed.lock.bad")))) << c.what;
        EXPECT_EQ(log.Count("moved aside as dogbed.lock.bad"), 1u) << c.what;
        EXPECT_TRUE(FolderLock::Take(folder.path())) << c.what << ": the next one too";
        EXPECT_FALSE(fs::exists(outside.path() / "nothing")) << c.what;
        auto target = ReadFile(outside.path() / "target");
        EXPECT_EQ(std::string(target->begin(), target->end()), "elsewhere") << c.what;
    }
}

// Nesting is counted on the bytes, outside strings, before anything is parsed; a number too large for a
// double is damage too, not an exception.
TEST(JsonDocumentTest, TooDeepOrTooLargeIsDamageBeforeParsing) {
    auto nested = [](int depth, const std::string& inner = "") {
        return std::string(depth, '[') + inner + std::string(depth, ']');
    };
    auto bytes = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    struct Case {
        std::string text;
        size_t limit;
        bool ok;
    } cases[] = {
        {nested(kMaxJsonDepth), 1 << 20, true},
        {nested(kMaxJsonDepth + 1), 1 << 20, false},
        {"{\"a\":" + nested(kMaxJsonDepth - 1) + "}", 1 << 20, true},
        {"{\"a\":" + nested(kMaxJsonDepth) + "}", 1 << 20, false},
        {nested(2, "\"" + std::string(500, '[') + "\""), 1 << 20, true},
        {nested(2, "\"\\\"" + std::string(500, '{') + "\""), 1 << 20, true},
        {"[" + std::string(70000, '[') + "]", 1 << 20, false},
        {"[1,2,3]", 7, true},
        {"[1,2,3]", 6, false},
        {"[1,2", 100, false},
        {"9e999999999999", 100, false},
        {"[1e400]", 100, false},
    };
    for (const Case& c : cases) {
        Result<nlohmann::json> doc = ParseJsonDocument(bytes(c.text), c.limit);
        EXPECT_EQ(doc.ok(), c.ok) << c.text.substr(0, 80) << " (" << c.text.size() << " bytes)";
    }
}

}  // namespace
}  // namespace dogbed
