// The game controller and its progress file: first run, loading, merging, wins, hints, damaged files,
// failed saves and saves cut short by the process dying.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>
#include <thread>

#include "backends/headless/HeadlessBackend.h"
#include "codec/ObjectStream.h"
#include "game/ads/AdControl.h"
#include "game/screens/UIControl.h"
#include "game/state/GameControl.h"
#include "services/SimulatedAdNetwork.h"
#include "services/SimulatedServices.h"
#include "storage/Files.h"
#include "storage/Log.h"
#include "support/BrowserSkips.h"
#include "support/TestFiles.h"

namespace dogbed {
namespace {

class RecordingUI : public UIControl {
  public:
    int fadeIns = 0, winPanels = 0, hintCounters = 0;
    void FadeIn() override { ++fadeIns; }
    int32_t ScoreWin() override { return 0; }  // the hearts are the screens' own tests
    void ShowWinPanel() override { ++winPanels; }
    void SetHintCounter() override { ++hintCounters; }
};

Bytes Encode(std::vector<int32_t> values) {
    return ObjectStream::WriteInt32Array(values);
}

// The size must not exceed the length given, since a larger one would pad the bytes with zeros
// instead of cutting them.
Bytes Truncated(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

// The parameterized damage tests derive from this fixture too, so a change to the set-up reaches
// them as well.
class GameControlTest : public ::testing::Test {
  protected:
    // The AudioSource is not handed to the controller here; the first-run test checks that
    // GameControl found it on its own object. LoadData is left to the tests, so that they can
    // write a file beforehand.
    void SetUp() override {
        engine.Build([&] {
            GameObject& controller = engine.CreateObject("GameController");
            audio = &controller.AddComponent<AudioSource>();
            ads = &controller.AddComponent<AdControl>();
            game = &controller.AddComponent<GameControl>();
            ui = &engine.CreateObject("UI").AddComponent<RecordingUI>();
            game->screens = ui;
        });
        path = game->progressPath();
    }
    // The hook is shared by the whole process and may hold this fixture's address, so it has to go
    // before the fixture does.
    void TearDown() override { Files::SetCrashHook(nullptr); }

    // Goes past the game straight to the disk. Call it before CountWrites, or this write is
    // counted too.
    void WriteProgress(const Bytes& bytes) { ASSERT_TRUE(Files::WriteAtomic(path, bytes)); }
    // Gives nullopt when there is no file, so comparing with expected values also proves that a
    // save took place.
    std::optional<std::vector<int32_t>> StoredProgress() const {
        auto bytes = ReadFile(path);
        if (!bytes) return std::nullopt;
        return ObjectStream::ReadInt32Array(*bytes).get();
    }
    // Counts the progress writes that start from now on.
    void CountWrites() {
        // Returning false lets the write go on, so counting does not disturb the save. A save
        // counts once, at its opening step, whether or not it succeeds later.
        Files::SetCrashHook([this](WriteStep step, size_t) {
            if (step == WriteStep::Open) ++writes;
            return false;
        });
    }

    HeadlessBackend backend;
    // Refers into the backend, which therefore has to stay declared above it.
    Engine& engine = backend.engine();
    GameControl* game = nullptr;
    AudioSource* audio = nullptr;
    AdControl* ads = nullptr;
    RecordingUI* ui = nullptr;
    std::string path;
    int writes = 0;
};

TEST_F(GameControlTest, FirstRunWritesTheDefaultsAndBeginsTheGame) {
    EXPECT_EQ(GameControl::Instance, game);
    EXPECT_EQ(game->audioPlayer, audio);
    EXPECT_EQ(path, backend.dataFolder().string() + "/qmsaveP.dat");
    game->LoadData();
    // The exact 48 bytes pin the file format: an encoder and decoder changed together would still
    // agree with each other, but not with files saved earlier.
    const Bytes expected = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00,
                            0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B};
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(game->levelData, GameControl::kDefaults);
    EXPECT_EQ(game->hintCount(), 10);
    // The cast to a reference throws if the engine runs on another ad network, so the test cannot
    // pass by looking at the wrong one.
    const auto& adRequests = dynamic_cast<SimulatedAdNetwork&>(engine.adNetwork()).requests();
    ASSERT_EQ(adRequests.size(), 1u);
    EXPECT_EQ(adRequests[0].kind, SimulatedAdRequest::Kind::Initialize);
    EXPECT_EQ(ui->fadeIns, 1);
}

TEST_F(GameControlTest, AStoredFileIsLoadedWithoutWriting) {
    WriteProgress(Encode({0, 3, 12, 0, 7}));
    CountWrites();
    game->LoadData();
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(game->levelData, (ProgressValues{0, 3, 12, 0, 7}));
    EXPECT_EQ(game->levelsUnlocked(2), 12);
    EXPECT_EQ(game->levelsUnlocked(4), 7);
    EXPECT_EQ(ui->fadeIns, 1);
}

TEST_F(GameControlTest, MergingNeverLowersAValueAndDoesNotWrite) {
    game->levelData = {0, 10, 12, 5, 7};
    CountWrites();
    struct Merge {
        int32_t index, score;
        ProgressValues after;
    };
    // The cases build on one another, as levelData is not set back between them. A lower value (5
    // against 12) changes nothing, 9 raises the 7, and the indexes 5 and -1 lie outside the five
    // values and are ignored.
    for (const Merge& m :
         {Merge{2, 5, {0, 10, 12, 5, 7}}, Merge{4, 9, {0, 10, 12, 5, 9}}, Merge{5, 1, {0, 10, 12, 5, 9}},
          Merge{-1, 99, {0, 10, 12, 5, 9}}, Merge{1, 10, {0, 10, 12, 5, 9}}}) {
        game->SetLevelData(m.index, m.score);
        EXPECT_EQ(game->levelData, m.after) << m.index << " " << m.score;
    }
    EXPECT_EQ(writes, 0);

    // A cloud record's four values merged into (0, 10, 12, 5, 7), then saved.
    game->levelData = {0, 10, 12, 5, 7};
    // The record's values start at element 1, as element 0 has no part in it. Against 10, 12, 5, 7
    // the values 4, 20, 3, 0 raise just the second, to 20.
    int32_t index = 1;
    for (int32_t score : {4, 20, 3, 0}) game->SetLevelData(index++, score);
    // Merging leaves the file alone, so the caller has to save once all the values are in.
    game->SaveData();
    EXPECT_EQ(game->levelData, (ProgressValues{0, 10, 20, 5, 7}));
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 10, 20, 5, 7}));
}

TEST_F(GameControlTest, OnlyTheFirstWinOfALevelAdvancesTheSet) {
    game->levelData = {0, 10, 0, 4, 0};
    // Levels count from 0 within a set: with 4 won in set 3, level 4 is the next one, and winning
    // it makes the count 5.
    game->SetLevel(4, 3);
    game->WinLevel();
    EXPECT_EQ(game->levelData[3], 5);
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 10, 0, 5, 0}));
    EXPECT_EQ(ui->winPanels, 1);

    CountWrites();
    // Level 2 lies below the count of 5, so nothing is saved, yet the win panel is shown all the
    // same.
    game->SetLevel(2, 3);  // replaying a level won before
    game->WinLevel();
    EXPECT_EQ(game->levelData[3], 5);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(ui->winPanels, 2);
}

TEST_F(GameControlTest, HintPointsAreSavedAndShownAtOnce) {
    game->levelData = {0, 0, 0, 0, 0};
    game->AddCoins(5);
    EXPECT_EQ(game->hintCount(), 5);
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 5, 0, 0, 0}));
    EXPECT_EQ(ui->hintCounters, 1);
    // Changed in memory alone, while the file still holds 5. The hint then spent stores 0, which
    // shows that hint points are saved as they stand in play and not by the larger value, as
    // levels are.
    game->levelData[1] = 1;
    game->UpdateHintCount();
    EXPECT_EQ(game->hintCount(), 0);
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(ui->hintCounters, 2);

    game->DevCreateSaveData();
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 100, 299, 299, 299}));
}

TEST_F(GameControlTest, HintPointsStayWithinTheIntegers) {
    constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
    constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
    // Two below the largest integer, so adding 5 would overflow; the sum stops at the limit.
    // Spending a hint at the smallest integer likewise stays there.
    game->levelData = {0, kMost - 2, 0, 0, 0};
    game->AddCoins(5);
    EXPECT_EQ(game->hintCount(), kMost);
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, kMost, 0, 0, 0}));
    game->levelData[1] = kLeast;
    game->UpdateHintCount();
    EXPECT_EQ(game->hintCount(), kLeast);
}

TEST_F(GameControlTest, SoundsComeFromTheirOwnClipsAndUnknownOnesAreSilent) {
    auto clip = [](const char* name) { return std::make_shared<AudioClip>(AudioClip{name, ""}); };
    game->soundPickUP = {clip("pick1"), clip("pick2")};
    game->soundPutDown = {clip("put")};
    game->soundWin = {clip("win")};
    game->soundHint = {clip("hint")};
    audio->volume = 0.5f;
    for (int type : {4, -1}) game->PlaySound(type);
    EXPECT_TRUE(engine.audio().played().empty());
    // Type 0 goes last because it may play either of two pick-up clips; the other three then have
    // fixed places in the list, and the last is checked by its first four letters.
    for (int type : {1, 2, 3, 0}) game->PlaySound(type);
    const auto& played = engine.audio().played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].clip, "put");
    EXPECT_EQ(played[1].clip, "win");
    EXPECT_EQ(played[2].clip, "hint");
    EXPECT_EQ(played[3].clip.substr(0, 4), "pick");
    EXPECT_FLOAT_EQ(played[0].volume, 0.5f);
}

// Another game on the same data folder saved its own win since this one loaded: this game's next save
// keeps it (and takes it into play), with this game's own hint points.
TEST_F(GameControlTest, ASaveKeepsWhatAnotherGameOnTheFolderSavedWithTheHintPointsInPlay) {
    game->LoadData();
    // Stands for the other game. This one still has 10 hint points and no wins in memory, so its
    // save must give 10 + 1 = 11 points, not 3 + 1, and take over the 4 levels.
    ASSERT_TRUE(ProgressFile(path).Save({0, 3, 0, 0, 4}));
    game->AddCoins(1);
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 11, 0, 0, 4}));
    EXPECT_EQ(game->levelData, (ProgressValues{0, 11, 0, 0, 4}));
}

// Two processes win levels in different sets and save after each win into one folder, at the same time:
// every win of both is in the file at the end.
TEST(ProgressFileTest, TwoGamesSavingIntoOneFolderBothKeepTheirWins) {
    DOGBED_SKIP_WITHOUT_FORK("it cannot fork a second game");
    TempFolder folder;
    const std::filesystem::path path = folder.path() / "qmsaveP.dat";
    constexpr int32_t kWins = 40;
    std::vector<pid_t> children;
    // The two children raise different elements. If one could save between the other's reading and
    // writing of the file, a win would be overwritten with an older count.
    for (size_t set : {size_t{2}, size_t{4}}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ProgressFile file(path);
            ProgressValues inPlay = GameControl::kDefaults;
            for (int32_t won = 1; won <= kWins; ++won) {
                inPlay[set] = won;
                Result<ProgressValues> saved = file.Save(inPlay);
                if (!saved) _exit(1);
                // Goes on from the merged values, as the game does after a save, so the other
                // child's wins are carried along.
                inPlay = *saved;
            }
            // _exit ends the child at once, without going back into the test runner or running the
            // destructor of the folder that the parent still needs.
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Result<ProgressValues> stored = ProgressFile(path).Load();
    ASSERT_TRUE(stored);
    // The hint points stay at the default 10, as neither child changes them.
    EXPECT_EQ(*stored, (ProgressValues{0, 10, kWins, 0, kWins}));
}

// The description also becomes part of the test's name, so it must be unique among the cases.
struct DamagedFile {
    const char* what;
    Bytes bytes;
};

class DamagedProgressTest : public GameControlTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedProgressTest, IsKeptAsideAndTheGameStartsFresh) {
    const DamagedFile& c = GetParam();
    WriteProgress(c.bytes);
    LogCapture log;
    game->LoadData();
    EXPECT_EQ(game->levelData, GameControl::kDefaults);
    EXPECT_EQ(StoredProgress(),
              (std::vector<int32_t>(GameControl::kDefaults.begin(), GameControl::kDefaults.end())));
    // The damaged bytes are kept unchanged beside the fresh file, not just reported and dropped.
    EXPECT_EQ(ReadFile(path + ".bad"), c.bytes);
    EXPECT_TRUE(log.Contains("progress file"));
    EXPECT_EQ(ui->fadeIns, 1);
}

// Not all of these are unreadable: four values and a grid list are well-formed streams holding the
// wrong thing. The truncated one keeps 40 of the 48 bytes that five values take.
INSTANTIATE_TEST_SUITE_P(
    GameControlTest, DamagedProgressTest,
    ::testing::Values(DamagedFile{"garbage", Bytes{1, 2, 3}}, DamagedFile{"empty", Bytes{}},
                      DamagedFile{"four values", Encode({0, 1, 2, 3})},
                      DamagedFile{"a grid list", ObjectStream::WriteGridList({std::string("4,4")})},
                      DamagedFile{"truncated", Truncated(Encode({0, 3, 4, 5, 6}), 40)}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) {
        // Test names may hold letters, digits and underscores, so the spaces are replaced.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(GameControlTest, AFailedSaveKeepsTheProgressAndTheOldFile) {
    game->LoadData();
    auto before = ReadFile(path);
    // Returning true breaks the write off once 20 bytes are out, partway through the 48, so the
    // old file is compared while a new one is left half written.
    Files::SetCrashHook(
        [](WriteStep step, size_t written) { return step == WriteStep::Write && written == 20; });
    LogCapture log;
    game->AddCoins(5);
    EXPECT_TRUE(log.Contains("cannot save the progress"));
    EXPECT_EQ(game->hintCount(), 15);
    EXPECT_EQ(ReadFile(path), before);
    Files::SetCrashHook(nullptr);
    game->AddCoins(1);  // the next change tries again
    // 10 + 5 + 1: the points from the failed save were kept in memory and reach the disk with the
    // next one.
    EXPECT_EQ(StoredProgress(), (std::vector<int32_t>{0, 16, 0, 0, 0}));
}

TEST(GameControlWithoutDataTest, AnEngineWithoutADataFolderKeepsTheProgressInMemory) {
    EngineConfig config;
    config.services = SimulatedServices();
    Engine engine{config};
    GameControl* game = nullptr;
    // This controller has no screens, AudioSource or AdControl, so loading and adding points must
    // work without them too.
    engine.Build([&] { game = &engine.CreateObject("GameController").AddComponent<GameControl>(); });
    EXPECT_EQ(game->progressPath(), "");
    LogCapture log;
    game->LoadData();
    EXPECT_EQ(game->levelData, GameControl::kDefaults);
    game->AddCoins(5);
    EXPECT_EQ(game->hintCount(), 15);
    EXPECT_TRUE(log.Contains("no data folder"));
    // Having nowhere to save is reported as such and does not count as a failed save.
    EXPECT_FALSE(log.Contains("cannot save"));
}

// A child process saves ever new values as fast as it can and is killed at a random moment; the file
// must always hold one whole set of values that was written (merged with the file's: the hint points and
// element 0 as written, the levels by the larger, so the three levels stay equal to each other).
TEST(ProgressFileTest, KillingTheProcessMidSaveNeverLeavesAPartialFile) {
    DOGBED_SKIP_WITHOUT_FORK("it cannot fork a game to kill");
    TempFolder folder;
    ProgressFile file(folder.path() / "qmsaveP.dat");
    ASSERT_TRUE(file.Save({0, 0, 0, 0, 0}));  // of the same pattern, in case no save gets through
    // The fixed seed repeats the waiting times from run to run; where in a save the kill lands
    // still depends on the scheduler.
    std::mt19937 rng(7);
    for (int round = 0; round < 25; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int32_t i = 1;; ++i) {
                // The counter grows without end, but a set's count stops at kLevelsPerSet, so the
                // levels are capped while elements 0 and 1 go on.
                const int32_t won = std::min(i, kLevelsPerSet);
                (void)file.Save({i, i, won, won, won});
            }
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<>(200, 20000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        // The file is read after the child is gone, so no save can still be under way.
        waitpid(child, &status, 0);
        Result<ProgressValues> loaded = file.Load();
        ASSERT_TRUE(loaded) << "round " << round << ": " << loaded.error().message;
        const ProgressValues& v = *loaded;
        // The two groups are compared separately, since the counter starts again at 1 in each
        // round. With 50 throughout in the file, a new child's first save gives 1, 1, 50, 50, 50,
        // which is whole.
        EXPECT_TRUE(v[0] == v[1] && v[2] == v[3] && v[3] == v[4]) << "round " << round;
    }
}

}  // namespace
}  // namespace dogbed
