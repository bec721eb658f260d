// A data folder that is not what the game wrote, against the real game headless: folders, FIFOs, devices,
// links, huge files and doctored values where the progress, the preferences and the log belong. Every
// case must reach the start screen, keep what was on disk (set aside, never overwritten) and write
// nothing outside the data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "game/screens/NoticeControl.h"
#include "game/screens/ScreensFixture.h"
#include "game/state/GameControl.h"
#include "storage/Log.h"
#include "support/TestFiles.h"

namespace dogbed::testing {
namespace {

namespace fs = std::filesystem;

Bytes Progress(std::vector<int32_t> values) {
    return ObjectStream::WriteInt32Array(values);
}

class DataFolderFaults : public ScreensFixture {
  protected:
    fs::path At(const std::string& name) const { return data.path() / name; }
    void Put(const std::string& name, const Bytes& bytes) {
        std::ofstream(At(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Sparse(const std::string& name, uintmax_t size) {
        Put(name, {});
        fs::resize_file(At(name), size);
    }
    std::optional<std::string> Notice() {
        const nlohmann::json state = engine().ui().DumpState(engine());
        const nlohmann::json& notice = state.at("notice");
        if (notice.is_null()) return std::nullopt;
        return notice.get<std::string>();
    }
    GameControl& game() { return *scene.game; }
    // Whether a finger put down on the middle of the named object lands on the user interface.
    bool TouchIsTakenAt(const std::string& name) {
        GameObject* object = Find(name);
        if (!object) return false;
        UIRect& rect = *object->GetComponent<UIRect>();
        glm::vec2 pixel =
            (rect.canvasFrame().min + rect.canvasFrame().max()) * 0.5f * rect.canvas()->scaleFactor();
        input().FingerDown(8, pixel);
        backend->Step();
        bool taken = engine().ui().IsTouchOverUI(8);
        input().FingerUp(8);
        backend->Step();
        return taken;
    }

    // Outside the data folder: a file a planted link points to, which must never change.
    TempFolder elsewhere;
    fs::path victim = elsewhere.path() / "victim";
};

struct Fault {
    const char* what;
    const char* file;  // the data folder file it concerns
    std::function<void()> plant;
    bool keptAside;  // the thing planted is found again at "<file>.bad"
};

TEST_F(DataFolderFaults, EveryFaultEndsAtTheStartScreenWithNothingLost) {
    const Bytes good = Progress({0, 7, 12, 3, 1});
    const Fault faults[] = {
        {"progress: a folder", "qmsaveP.dat", [&] { fs::create_directory(At("qmsaveP.dat")); }, true},
        {"progress: a FIFO", "qmsaveP.dat", [&] { mkfifo(At("qmsaveP.dat").c_str(), 0644); }, true},
        {"progress: a link to /dev/zero", "qmsaveP.dat",
         [&] { fs::create_symlink("/dev/zero", At("qmsaveP.dat")); }, true},
        {"progress: a link out of the folder", "qmsaveP.dat",
         [&] {
             std::ofstream(victim) << "victim";
             fs::create_symlink(victim, At("qmsaveP.dat"));
         },
         true},
        {"progress: 1 GB", "qmsaveP.dat", [&] { Sparse("qmsaveP.dat", uintmax_t{1} << 30); }, true},
        {"progress: junk after the values", "qmsaveP.dat",
         [&] {
             Bytes bytes = good;
             bytes.insert(bytes.end(), 100, 0x5a);
             Put("qmsaveP.dat", bytes);
         },
         true},
        {"progress: a flipped bit", "qmsaveP.dat",
         [&] {
             Put("qmsaveP.dat", Progress({0, 10, INT32_MIN + 4, 0, 0}));
         },
         true},
        {"progress: beyond the set", "qmsaveP.dat",
         [&] {
             Put("qmsaveP.dat", Progress({0, 10, 301, 0, 0}));
         },
         true},
        {"progress: negative hints", "qmsaveP.dat",
         [&] {
             Put("qmsaveP.dat", Progress({0, -1, 0, 0, 0}));
         },
         true},
        {"preferences: a folder", "prefs.json", [&] { fs::create_directory(At("prefs.json")); }, true},
        {"preferences: a FIFO", "prefs.json", [&] { mkfifo(At("prefs.json").c_str(), 0644); }, true},
        {"preferences: a link to /dev/zero", "prefs.json",
         [&] { fs::create_symlink("/dev/zero", At("prefs.json")); }, true},
        {"preferences: 1 MB", "prefs.json", [&] { Sparse("prefs.json", 1 << 20); }, true},
        {"log: a FIFO", "dogbed.log", [&] { mkfifo(At("dogbed.log").c_str(), 0644); }, false},
        {"log: a link out of the folder", "dogbed.log",
         [&] {
             std::ofstream(victim) << "victim";
             fs::create_symlink(victim, At("dogbed.log"));
         },
         false},
        {"temporary: a link at the old fixed name", "qmsaveP.dat.tmp",
         [&] {
             std::ofstream(victim) << "victim";
             fs::create_symlink(victim, At("qmsaveP.dat.tmp"));
         },
         false},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        backend.reset();
        for (const auto& entry : fs::directory_iterator(data.path())) fs::remove_all(entry.path());
        fs::remove(victim);
        f.plant();
        struct stat planted {};
        ASSERT_EQ(lstat(At(f.file).c_str(), &planted), 0);

        Start();
        EXPECT_TRUE(Shown("panelStart"));
        game().AddCoins(1);  // a save after start
        if (f.keptAside) {
            struct stat aside {};
            ASSERT_EQ(lstat((At(f.file).string() + ".bad").c_str(), &aside), 0);
            EXPECT_EQ(aside.st_ino, planted.st_ino) << "the very thing planted is kept";
            EXPECT_EQ(aside.st_size, planted.st_size);
        }
        if (fs::exists(victim)) {
            EXPECT_EQ(ReadFile(victim), Bytes({'v', 'i', 'c', 't', 'i', 'm'}));
        }
        // The progress is whole again afterwards, and preferences are saved.
        EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 11, 0, 0, 0}));
        EXPECT_TRUE(Files::IsFile(At("prefs.json"), Links::Refuse));
        bool progressReset = std::string(f.file) == "qmsaveP.dat";
        EXPECT_EQ(Notice(),
                  progressReset ? std::optional<std::string>(NoticeControl::kProgressReset) : std::nullopt);
    }
}

TEST_F(DataFolderFaults, AProgressFileThatCannotBeSetAsideIsNeverSavedOver) {
    const Bytes damaged = Progress({0, 10, 400, 0, 0});
    Put("qmsaveP.dat", damaged);
    for (int n = 0; n < Files::kSetAsideNames; ++n)
        Put(n == 0 ? "qmsaveP.dat.bad" : "qmsaveP.dat.bad." + std::to_string(n), {1});
    Start();
    EXPECT_TRUE(Shown("panelStart"));
    EXPECT_EQ(game().levelData, GameControl::kDefaults);
    EXPECT_EQ(Notice(), NoticeControl::kProgressKeptOff);
    game().AddCoins(5);
    game().SetLevel(0, 2);
    game().WinLevel();
    EXPECT_EQ(game().hintCount(), 15);  // played on in memory
    backend->RunFor(NoticeControl::kShowSeconds);
    EXPECT_EQ(Notice(), NoticeControl::kSaveFailed) << "the win that is not saved is told";
    EXPECT_EQ(ReadFile(At("qmsaveP.dat")), damaged);
    EXPECT_EQ(ReadFile(At("qmsaveP.dat.bad.999")), Bytes{1});
}

// Two damaged files found at the same start are both told, one after the other, not the second over the
// first; and a notice told again while it waits is shown once, in the order the news came.
TEST_F(DataFolderFaults, NoticesToldTogetherAreShownInTurn) {
    Put("qmsaveP.dat", {1, 2, 3});
    Put("qmdaily.dat", {1, 2, 3});
    Start();
    EXPECT_EQ(Notice(), NoticeControl::kProgressReset);
    backend->RunFor(NoticeControl::kShowSeconds);
    EXPECT_EQ(Notice(), NoticeControl::kDailyReset);
    NoticeControl& notices = *engine().FindObjectOfType<NoticeControl>();
    notices.Show(NoticeControl::kSaveFailed);
    notices.Show(NoticeControl::kSavedAgain);
    notices.Show(NoticeControl::kSaveFailed);
    backend->RunFor(NoticeControl::kShowSeconds);
    EXPECT_EQ(Notice(), NoticeControl::kSavedAgain);
    backend->RunFor(NoticeControl::kShowSeconds);
    EXPECT_EQ(Notice(), NoticeControl::kSaveFailed) << "the newest news is shown last";
    backend->RunFor(NoticeControl::kShowSeconds);
    EXPECT_EQ(Notice(), std::nullopt);
}

// Where saved files reach their storage later (the browser's), a copy that fails then is told to the player
// as a failed save, and the next save that lasts is told too.
TEST_F(DataFolderFaults, AStorageThatFailsAfterTheSaveIsToldAsAFailedSave) {
    Start();
    backend->RunFor(NoticeControl::kShowSeconds);
    ASSERT_EQ(Notice(), std::nullopt);
    Files::ReportPersistFailure();
    EXPECT_EQ(Notice(), NoticeControl::kSaveFailed);
    backend->RunFor(NoticeControl::kShowSeconds + NoticeControl::kFadeSeconds);
    game().AddCoins(1);
    EXPECT_EQ(Notice(), NoticeControl::kSavedAgain);
}

// The player hears of a failing save once, however many saves fail, and again when one works.
TEST_F(DataFolderFaults, AFailedSaveIsToldOnceAndSoIsTheNextThatWorks) {
    Start();
    backend->RunFor(NoticeControl::kShowSeconds);
    ASSERT_EQ(Notice(), std::nullopt);
    auto full = std::make_optional<FullDisk>(std::vector<std::string>{"qmsaveP.dat"});
    LogCapture log;
    game().AddCoins(1);
    EXPECT_EQ(Notice(), NoticeControl::kSaveFailed);
    EXPECT_TRUE(Shown("panelNotice"));
    EXPECT_FALSE(TouchIsTakenAt("panelNotice")) << "the notice takes no touch";
    game().AddCoins(1);
    backend->RunFor(NoticeControl::kShowSeconds);
    EXPECT_EQ(Notice(), std::nullopt) << "it goes by itself";
    EXPECT_FALSE(Shown("panelNotice"));
    game().AddCoins(1);
    EXPECT_EQ(log.Count(std::string("notice: ") + NoticeControl::kSaveFailed), 1u);
    EXPECT_EQ(log.Count("cannot save the progress"), 3u);

    full.reset();
    game().AddCoins(1);
    EXPECT_EQ(Notice(), NoticeControl::kSavedAgain);
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 14, 0, 0, 0}));
    game().AddCoins(1);
    EXPECT_EQ(log.Count(std::string("notice: ") + NoticeControl::kSavedAgain), 1u);
}

// Hint points spent while saving fails are told once; a win that is not saved is told at that win, each
// time, and the first save that works again says so.
TEST_F(DataFolderFaults, EveryWinThatIsNotSavedIsToldAtThatWin) {
    Start();
    backend->RunFor(NoticeControl::kShowSeconds);
    auto full = std::make_optional<FullDisk>(std::vector<std::string>{"qmsaveP.dat"});
    for (int32_t level = 0; level < 3; ++level) {
        game().SetLevel(level, 2);
        game().WinLevel();
        EXPECT_EQ(Notice(), NoticeControl::kSaveFailed) << "win " << level;
        backend->RunFor(NoticeControl::kShowSeconds + 0.5f);
        ASSERT_EQ(Notice(), std::nullopt);
    }
    game().AddCoins(1);
    EXPECT_EQ(Notice(), std::nullopt) << "a failing streak is told once outside a win";
    full.reset();
    game().SetLevel(3, 2);
    game().WinLevel();
    EXPECT_EQ(Notice(), NoticeControl::kSavedAgain);
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 11, 4, 0, 0}));
}

// A win's hearts reach the disk before the win itself, in the size sets and in Twist: a game killed between
// the two saves leaves at worst hearts on a level not yet won (won again, it keeps them), never a won
// level without its hearts.
TEST_F(DataFolderFaults, AWinsHeartsAreSavedBeforeTheWin) {
    Start();
    std::vector<std::string> renamed;
    Files::SetCallHook([&](FileCall call, const std::string& name) {
        if (call == FileCall::Rename) renamed.push_back(name);
        return 0;
    });
    struct Case {
        int32_t world;
        const char* progressFile;
    } cases[] = {{2, "qmsaveP.dat"}, {GameControl::kTwistWorld, "qmtwist.dat"}};
    for (const Case& c : cases) {
        renamed.clear();
        game().SetLevel(0, c.world);
        game().WinLevel();
        const auto hearts = std::find(renamed.begin(), renamed.end(), "prefs.json");
        const auto win = std::find(renamed.begin(), renamed.end(), c.progressFile);
        ASSERT_NE(win, renamed.end()) << c.progressFile;
        EXPECT_LT(hearts, win) << c.progressFile << ": the hearts come after the win";
    }
    Files::SetCallHook(nullptr);
}

// The daily record and the Twist progress, damaged where no name to set them aside is left, are kept as they
// are for the whole run: told once, and a later save of the record is not tried.
TEST_F(DataFolderFaults, AnOwnRecordThatCannotBeSetAsideIsNeverSavedOver) {
    struct Case {
        const char* file;
        const char* notice;
        std::function<bool(GameControl&)> save;
    };
    for (const Case& c : {Case{"qmdaily.dat", NoticeControl::kDailyKeptOff,
                               [](GameControl& game) { return game.SaveDailyData(); }},
                          Case{"qmtwist.dat", NoticeControl::kTwistKeptOff,
                               [](GameControl& game) { return game.SaveTwistData(); }}}) {
        SCOPED_TRACE(c.file);
        backend.reset();
        for (const auto& entry : fs::directory_iterator(data.path())) fs::remove_all(entry.path());
        const Bytes damaged{1, 2, 3};
        Put(c.file, damaged);
        for (int n = 0; n < Files::kSetAsideNames; ++n)
            Put(n == 0 ? std::string(c.file) + ".bad" : std::string(c.file) + ".bad." + std::to_string(n),
                {1});
        Start();
        EXPECT_TRUE(Shown("panelStart"));
        EXPECT_EQ(Notice(), c.notice);
        LogCapture log;
        EXPECT_FALSE(c.save(game()));
        EXPECT_EQ(log.Count("cannot save the"), 0u) << "not even tried";
        EXPECT_EQ(ReadFile(At(c.file)), damaged);
    }
}

}  // namespace
}  // namespace dogbed::testing
