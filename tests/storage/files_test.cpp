// The file access layer: only regular files within their size are read, replacing writes leave nothing
// behind when they fail and never write through a link, and damaged files are set aside without loss.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "backends/headless/HeadlessBackend.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/TempFolder.h"
#include "support/BrowserSkips.h"
#include "support/TestFiles.h"

namespace dogbed {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
  protected:
    void TearDown() override {
        Files::SetCrashHook(nullptr);
        Files::SetPersistHook(nullptr);
    }
    void Write(const fs::path& path, std::string_view text) { ASSERT_TRUE(Files::WriteAtomic(path, text)); }
    // Everything in the folder but the given names: what a write left behind.
    std::vector<std::string> Leftovers(std::initializer_list<std::string> expected) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) names.push_back(name);
        }
        return names;
    }
    TempFolder folder;
    fs::path file = folder.path() / "f.dat";
};

TEST_F(FilesTest, ReadsAndCountsAsFilesOnlyRegularFilesWithinTheirSize) {
    DOGBED_SKIP_IN_BROWSER("it has no FIFOs");
    Write(file, "12345678");
    ASSERT_EQ(mkfifo((folder.path() / "fifo").c_str(), 0644), 0);
    fs::create_directory(folder.path() / "dir");
    fs::create_symlink(file, folder.path() / "link");
    fs::create_symlink("/dev/zero", folder.path() / "zero");
    struct Case {
        fs::path path;
        size_t limit;
        Links links;
        std::optional<ErrorKind> error;  // none: reads the 8 bytes
    } cases[] = {
        {file, 8, Links::Refuse, std::nullopt},
        {file, 7, Links::Refuse, ErrorKind::TooLarge},
        {folder.path() / "missing", 8, Links::Refuse, ErrorKind::Missing},
        {folder.path() / "dir", 8, Links::Follow, ErrorKind::NotAFile},
        {folder.path() / "fifo", 8, Links::Follow, ErrorKind::NotAFile},  // must not block
        {"/dev/zero", 8, Links::Follow, ErrorKind::NotAFile},
        {folder.path() / "zero", 8, Links::Follow, ErrorKind::NotAFile},
        {folder.path() / "link", 8, Links::Follow, std::nullopt},
        {folder.path() / "link", 8, Links::Refuse, ErrorKind::NotAFile},
    };
    for (const Case& c : cases) {
        // A regular file whatever its size, and only that (never a folder, FIFO, device or refused link).
        EXPECT_EQ(Files::IsFile(c.path, c.links), !c.error || *c.error == ErrorKind::TooLarge) << c.path;
        Result<Bytes> read = Files::Read(c.path, c.limit, c.links);
        if (!c.error) {
            ASSERT_TRUE(read) << c.path << ": " << read.error().message;
            EXPECT_EQ(std::string(read->begin(), read->end()), "12345678");
        } else {
            ASSERT_FALSE(read) << c.path;
            EXPECT_EQ(read.error().kind, *c.error) << c.path << ": " << read.error().message;
        }
    }
}

TEST_F(FilesTest, AFileLargerThanAllowedIsRefusedWithoutReadingIt) {
    DOGBED_SKIP_IN_BROWSER("its files cannot grow to 4 GiB");
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
    }
    fs::resize_file(file, std::uintmax_t{1} << 32);  // sparse: reading it would take 4 GiB
    Result<Bytes> read = Files::Read(file, ReadLimit::kProgress);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, ErrorKind::TooLarge);
    EXPECT_EQ(read.error().message, "is larger than the 4096 bytes it may hold");
}

TEST_F(FilesTest, AReplacingWriteNeverWritesThroughALinkAtItsOldTemporaryName) {
    fs::path victim = folder.path() / "victim";
    Write(victim, "keep");
    fs::create_symlink(victim, fs::path(file.string() + ".tmp"));
    Write(file, "new");
    EXPECT_EQ(ReadFile(victim), Bytes({'k', 'e', 'e', 'p'}));
    EXPECT_EQ(ReadFile(file), Bytes({'n', 'e', 'w'}));
    EXPECT_EQ(Leftovers({"victim", "f.dat", "f.dat.tmp"}), std::vector<std::string>{});
}

TEST_F(FilesTest, AFailedWriteRemovesItsTemporaryAndKeepsTheOldFile) {
    DOGBED_SKIP_IN_BROWSER("it has no file size limit to fill a disk with");
    // A full disk: the process may write no more than 4 bytes to any file.
    Write(file, "old");
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &small);
    Status full = Files::WriteAtomic(file, std::string_view("much too long"));
    setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.error().kind, ErrorKind::WriteFailed);
    EXPECT_EQ(ReadFile(file), Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(Leftovers({"f.dat"}), std::vector<std::string>{});

    // The rename fails: a folder with something in it sits where the file goes.
    fs::path blocked = folder.path() / "blocked";
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(Files::WriteAtomic(blocked, std::string_view("x")));
    EXPECT_EQ(Leftovers({"f.dat", "blocked"}), std::vector<std::string>{});
}

// Where a flushed folder does not last by itself (the browser's storage), every change that worked is
// handed on, and a write that failed is not.
TEST_F(FilesTest, EveryChangeThatWorkedIsHandedToThePersistHook) {
    std::vector<fs::path> persisted;
    Files::SetPersistHook([&](const fs::path& changed) { persisted.push_back(changed); });
    Write(file, "one");
    EXPECT_EQ(persisted, std::vector<fs::path>{folder.path()});
    fs::create_directories(folder.path() / "blocked" / "inside");
    EXPECT_FALSE(Files::WriteAtomic(folder.path() / "blocked", std::string_view("x")));
    EXPECT_EQ(persisted.size(), 1u);
    ASSERT_TRUE(Files::SetAside(file));
    EXPECT_EQ(persisted.size(), 2u);
}

TEST_F(FilesTest, SetAsideNeverReplacesAnEarlierCopy) {
    for (std::string content : {"first", "second", "third"}) {
        Write(file, content);
        ASSERT_TRUE(Files::SetAside(file));
    }
    fs::create_directory(file);  // a folder is set aside like a file
    Result<fs::path> aside = Files::SetAside(file);
    ASSERT_TRUE(aside);
    EXPECT_EQ(aside->filename(), "f.dat.bad.3");
    EXPECT_TRUE(fs::is_directory(*aside));
    EXPECT_EQ(ReadFile(file.string() + ".bad"), Bytes({'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(ReadFile(file.string() + ".bad.1"), Bytes({'s', 'e', 'c', 'o', 'n', 'd'}));
    EXPECT_EQ(ReadFile(file.string() + ".bad.2"), Bytes({'t', 'h', 'i', 'r', 'd'}));
    EXPECT_FALSE(Files::Exists(file));
}

TEST_F(FilesTest, SetAsideGivesUpWhenEveryNameIsTaken) {
    Write(file, "damaged");
    for (int n = 0; n < Files::kSetAsideNames; ++n)
        std::ofstream(file.string() + (n == 0 ? ".bad" : ".bad." + std::to_string(n))) << "older";
    Result<fs::path> aside = Files::SetAside(file);
    ASSERT_FALSE(aside);
    EXPECT_EQ(ReadFile(file), Bytes({'d', 'a', 'm', 'a', 'g', 'e', 'd'}));
    EXPECT_EQ(ReadFile(file.string() + ".bad.999"), Bytes({'o', 'l', 'd', 'e', 'r'}));
}

TEST_F(FilesTest, TheLogRefusesAFifoOrALinkInsteadOfBlockingOrWritingElsewhere) {
    DOGBED_SKIP_IN_BROWSER("it has no FIFOs");
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    Result<AppendFile> fifo = Files::OpenAppend(file);
    ASSERT_FALSE(fifo);
    EXPECT_EQ(fifo.error().kind, ErrorKind::NotAFile);
    fs::path victim = folder.path() / "victim";
    Write(victim, "keep");
    fs::create_symlink(victim, folder.path() / "log");
    EXPECT_FALSE(Files::OpenAppend(folder.path() / "log"));
    Result<AppendFile> log = Files::OpenAppend(folder.path() / "new.log");
    ASSERT_TRUE(log);
    ASSERT_TRUE(log->Append("a\n"));
    EXPECT_EQ(ReadFile(folder.path() / "new.log"), Bytes({'a', '\n'}));
    EXPECT_EQ(ReadFile(victim), Bytes({'k', 'e', 'e', 'p'}));
}

TEST(ResultTest, AskingForTheWrongSideIsAProgrammingError) {
    Result<int> good = 3;
    Result<int> bad = Damaged("no");
    EXPECT_EQ(*good, 3);
    EXPECT_EQ(bad.value_or(7), 7);
    EXPECT_EQ(bad.error().About("thing").message, "thing: no");
    EXPECT_THROW((void)bad.value(), std::logic_error);
    EXPECT_THROW((void)good.error(), std::logic_error);
    EXPECT_THROW((void)Status().error(), std::logic_error);
}

// At start our own leftovers go: temporaries whose writer is gone or which are older than a day, and the
// older editor's staged ".new" files once a day old; nothing else, and nothing a running writer may need.
TEST_F(FilesTest, LeftoversOfGoneOrDayOldWritersAreRemovedAndNothingElse) {
    DOGBED_SKIP_WITHOUT_FORK("it cannot fork a writer that is gone");
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(getpid());
    struct Case {
        std::string name;
        bool dayOld;
        bool removed;
    };
    const std::vector<Case> cases = {
        {"qmsaveP.dat.tmp." + dead + ".0", false, true},
        {"qmsaveP.dat.tmp." + alive + ".0", false, false},
        {"prefs.json.tmp." + alive + ".3", true, true},
        {"dataGrids0.txt.new", true, true},
        {"dataBlocks0.txt.new", false, false},
        {"qmsaveP.dat", true, false},
        {"notes.tmp.x.1", true, false},
        {"SAVE_DATA.dat.tmp." + dead, false, false},
    };
    for (const Case& c : cases) {
        Write(folder.path() / c.name, "x");
        if (c.dayOld)
            fs::last_write_time(folder.path() / c.name,
                                fs::file_time_type::clock::now() - std::chrono::hours(25));
    }
    fs::create_directories(folder.path() / ("a.tmp." + dead + ".1"));  // a folder is never ours to remove
    EXPECT_EQ(RemoveLeftovers(folder.path()), 3u);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(folder.path() / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(folder.path() / ("a.tmp." + dead + ".1")));

    // The engine does it at start in the data folder and the services' folders.
    const fs::path inCloud = folder.path() / "services/cloud" / ("SAVE_DATA.dat.tmp." + dead + ".2");
    fs::create_directories(inCloud.parent_path());
    Write(inCloud, "x");
    HeadlessOptions options;
    options.dataFolder = folder.path();
    HeadlessBackend backend(options);
    EXPECT_FALSE(fs::exists(inCloud));
}

// A run killed outright leaves its temporary data folder; the next headless run removes such folders of
// runs that are gone, and nothing else: not a live run's, not another naming's, never through a link.
TEST_F(FilesTest, TemporaryDataFoldersOfGoneRunsAreRemovedAndNothingElse) {
    DOGBED_SKIP_IN_BROWSER("it has no other processes, so every process id looks running");
    const std::string dead = "999999999";  // above any process id the system gives out
    const std::string alive = std::to_string(::getpid());
    const fs::path target = folder.path() / "elsewhere";
    fs::create_directories(target);
    Write(target / "keep.txt", "x");
    const fs::path gone = folder.path() / ("dogbed-data-" + dead + "-Ab12Cd");
    fs::create_directories(gone / "services");
    Write(gone / "qmsaveP.dat", "x");
    for (const std::string& kept : {"dogbed-data-" + alive + "-Ab12Cd", std::string("dogbed-data-Ab12Cd"),
                                    "dogbed-data-" + dead + "-long-name", "dogbed-other-" + dead + "-Ab12Cd"})
        fs::create_directories(folder.path() / kept);
    fs::create_directory_symlink(target, folder.path() / ("dogbed-data-" + dead + "-Link12"));

    EXPECT_EQ(TempFolder::RemoveAbandoned("dogbed-data", folder.path()), 1u);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::is_directory(folder.path() / ("dogbed-data-" + alive + "-Ab12Cd")));
    EXPECT_TRUE(fs::is_directory(folder.path() / "dogbed-data-Ab12Cd"));
    EXPECT_TRUE(fs::is_directory(folder.path() / ("dogbed-data-" + dead + "-long-name")));
    EXPECT_TRUE(fs::is_directory(folder.path() / ("dogbed-other-" + dead + "-Ab12Cd")));
    EXPECT_TRUE(fs::is_symlink(folder.path() / ("dogbed-data-" + dead + "-Link12")));
    EXPECT_TRUE(fs::exists(target / "keep.txt"));

    // A headless run's own folder carries its process id, so a later run can tell it from a live one.
    const std::unique_ptr<TempFolder> own = TempFolder::ForThisRun("dogbed-data");
    EXPECT_TRUE(own->path().filename().string().starts_with("dogbed-data-" + alive + "-"));
}

}  // namespace
}  // namespace dogbed
