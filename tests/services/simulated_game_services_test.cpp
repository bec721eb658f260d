// The simulated game services over their folder: answers after the account's delay and never inside the
// asking call; sign-in by the account and by the on-screen panel; conflicts settled by the longer played
// time; commits reaching both copies with their metadata; damaged files answered as failures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backends/headless/HeadlessBackend.h"
#include "engine/UI.h"
#include "services/SimulatedGameServices.h"
#include "services/SimulatedServicesFolder.h"
#include "services/SimulatedSignInPanel.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Log.h"
#include "storage/TempFolder.h"
#include "support/BrowserSkips.h"
#include "support/KillTable.h"
#include "support/TestFiles.h"

namespace dogbed {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The services answer by callback in a later frame. The helpers below turn that into plain calls
// by running the engine until the answer is in, and the fixture itself is the owner passed with
// each request.
class SimulatedGameServicesTest : public ::testing::Test {
  protected:
    // The reference is bound from engine, which is declared before services and so is already set.
    // A different kind of services would make the cast throw std::bad_cast.
    SimulatedGameServicesTest() : services(dynamic_cast<SimulatedGameServices&>(engine.gameServices())) {}

    fs::path Dir() const { return services.folder(); }
    // Makes the parent folders first, so a test can write into cloud/ or device/ before the
    // services have created them.
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((Dir() / relative).parent_path());
        ASSERT_TRUE(Files::WriteAtomic(Dir() / relative, text));
    }
    // The delay defaults to zero, so most tests wait only for the next frames and not for a
    // simulated network.
    void WriteAccount(const std::string& signIn, float delay = 0.0f) {
        Write("account.json", json{{"signIn", signIn}, {"delaySeconds", delay}}.dump());
    }
    // One place's copy of saved game NAME.
    void WriteCopy(const std::string& place, const std::string& data, int64_t playedMs,
                   std::string name = "GAME") {
        // The metadata is written by hand without recordBytes or recordFnv1a, so it makes no claim
        // about which record it belongs to. The description holds the place, which makes the two
        // copies' metadata differ even when their played times are equal.
        Write(place + "/" + name + ".dat", data);
        Write(place + "/" + name + ".json",
              json{{"playedTimeMs", playedMs}, {"description", place}, {"cover", nullptr}}.dump());
    }
    // A missing file gives a readable marker, so a comparison shows it in its message. Parsing the
    // marker as JSON throws, which fails the test as well.
    std::string Read(const fs::path& relative) const {
        auto bytes = ReadFile(Dir() / relative);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) backend.Step();
    }

    // The answer stays empty until the callback runs, which is how the check right after the call
    // catches an answer given too early. If none comes within 5 seconds, the failure is recorded
    // and Failed is returned.
    SignInStatus SignIn() {
        std::optional<SignInStatus> answer;
        services.SignIn(this, [&](SignInStatus s) { answer = s; });
        EXPECT_FALSE(answer) << "answered inside the call";
        EXPECT_TRUE(backend.RunUntil([&] { return answer.has_value(); }, 5.0f));
        return answer.value_or(SignInStatus::Failed);
    }
    // Asks for conflicts to be settled by the longest played time. Without an answer it returns
    // InternalError and an empty game, so callers must check the status before using the game.
    std::pair<SavedGameStatus, SavedGame> Open(const std::string& name = "GAME") {
        std::optional<std::pair<SavedGameStatus, SavedGame>> answer;
        services.OpenSavedGame(this, name, SavedGameSource::CacheOrNetwork,
                               SavedGameConflict::LongestPlayedTime,
                               [&](SavedGameStatus s, const SavedGame& g) { answer.emplace(s, g); });
        EXPECT_TRUE(backend.RunUntil([&] { return answer.has_value(); }, 5.0f));
        return answer.value_or(std::make_pair(SavedGameStatus::InternalError, SavedGame{}));
    }
    // Folds status and data into one string: the data on success, or the status name in angle
    // brackets, such as "<BadInputError>". A test can then check either with a single comparison.
    std::string ReadData(const SavedGame& game) {
        std::optional<std::string> data;
        services.ReadSavedGame(this, game, [&](SavedGameStatus s, const Bytes& d) {
            data = s == SavedGameStatus::Success ? std::string(d.begin(), d.end())
                                                 : "<" + std::string(Name(s)) + ">";
        });
        EXPECT_TRUE(backend.RunUntil([&] { return data.has_value(); }, 5.0f));
        return data.value_or("<no answer>");
    }
    // The saved game handed to the callback is ignored; tests open the game again to see what was
    // really stored.
    SavedGameStatus Commit(const SavedGame& game, const std::string& data, const SavedGameUpdate& update) {
        std::optional<SavedGameStatus> answer;
        services.CommitUpdate(this, game, update, Bytes(data.begin(), data.end()),
                              [&](SavedGameStatus s, const SavedGame&) { answer = s; });
        EXPECT_TRUE(backend.RunUntil([&] { return answer.has_value(); }, 5.0f));
        return answer.value_or(SavedGameStatus::InternalError);
    }

    // The order of these members matters: the engine comes from the backend, and the constructor
    // reads the engine to find the services.
    HeadlessBackend backend;
    Engine& engine = backend.engine();
    SimulatedGameServices& services;
};

TEST_F(SimulatedGameServicesTest, TheFolderIsInTheDataFolderAndAnswersWaitForTheAccountsDelay) {
    EXPECT_EQ(Dir(), backend.dataFolder() / "services");
    WriteAccount("success", 0.5f);
    std::optional<int64_t> answeredIn;
    int64_t askedIn = engine.frameCount();
    services.SignIn(this, [&](SignInStatus) { answeredIn = engine.frameCount(); });
    // Checked on both sides of the 0.5 second delay: nothing after 0.45 seconds, answered by 0.55.
    backend.RunFor(0.45f);
    EXPECT_FALSE(answeredIn);
    backend.RunFor(0.1f);
    ASSERT_TRUE(answeredIn);
    // Half a second at sixty frames a second is 30 frames, so a smaller difference would mean the
    // delay was cut short.
    EXPECT_GE(*answeredIn - askedIn, 30);
    EXPECT_TRUE(services.IsSignedIn());
}

TEST_F(SimulatedGameServicesTest, TheAccountDecidesTheSignInAndADamagedOneMeansTheDefaults) {
    // An empty logged text means that the case makes no demand on the log.
    struct Case {
        const char* account;
        SignInStatus expected;
        const char* logged;
    };
    // The first two are valid accounts. The others are an unknown sign-in word, a negative delay,
    // broken JSON and an empty file; each is reported as damaged and replaced by the defaults,
    // under which signing in succeeds.
    for (const Case& c : {Case{R"({"signIn": "cancel", "delaySeconds": 0})", SignInStatus::Canceled, ""},
                          Case{R"({"signIn": "fail", "delaySeconds": 0})", SignInStatus::Failed, ""},
                          Case{R"({"signIn": "maybe"})", SignInStatus::Success, "is damaged"},
                          Case{R"({"delaySeconds": -1})", SignInStatus::Success, "is damaged"},
                          Case{"[1, 2", SignInStatus::Success, "is damaged"},
                          Case{"", SignInStatus::Success, "is damaged"}}) {
        // Each case gets its own services over the same folder, so being signed in from one case
        // cannot carry over to the next. The account is written after they are built, so it has to
        // be read later than that.
        SimulatedGameServices fresh(engine, Dir());
        Write("account.json", c.account);
        LogCapture log;
        std::optional<SignInStatus> answer;
        fresh.SignIn(this, [&](SignInStatus s) { answer = s; });
        // The damaged accounts fall back to the default delay, so up to 40 frames are allowed.
        // These services are not the engine's own and have to be polled by hand.
        for (int i = 0; i < 40 && !answer; ++i) {
            backend.Step();
            fresh.Poll();
        }
        EXPECT_EQ(answer, c.expected) << c.account;
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.account;
        }
    }
    // A missing account is told apart from a damaged one: signing in still succeeds by default,
    // but the log names the file that was not found.
    fs::remove(Dir() / "account.json");
    LogCapture log;
    EXPECT_EQ(SignIn(), SignInStatus::Success);
    EXPECT_TRUE(log.Contains("no " + (Dir() / "account.json").string()));
}

TEST_F(SimulatedGameServicesTest, OnScreenThePanelAsksThePlayer) {
    WriteAccount("success");
    services.settings.promptOnScreen = true;
    // Cancelling has to come first: it leaves the player signed out, so the panel appears again
    // for the second pass. After a success it would not.
    for (SignInStatus choice : {SignInStatus::Canceled, SignInStatus::Success}) {
        std::optional<SignInStatus> answer;
        services.SignIn(this, [&](SignInStatus s) { answer = s; });
        // The account's delay is zero, so 30 frames without an answer show that the panel is
        // really waiting for the player.
        Frames(30);
        ASSERT_NE(services.signInPanel(), nullptr);
        EXPECT_NE(engine.Find("SignInPanel"), nullptr);
        EXPECT_FALSE(answer) << "answered before the player chose";
        SimulatedSignInPanel& panel = *services.signInPanel();
        ASSERT_TRUE((choice == SignInStatus::Success ? panel.signInButton : panel.cancelButton)->Click());
        // Gives the click time to be answered and the panel's object time to leave the engine.
        Frames(2);
        EXPECT_EQ(answer, choice);
        EXPECT_EQ(engine.Find("SignInPanel"), nullptr);
    }
    // Signed in, the player is not asked again: not in this run, nor in the next one on this device, as
    // a phone keeps its account. The account file still decides what the next sign-in answers.
    EXPECT_EQ(SignIn(), SignInStatus::Success);
    // No panel was opened for the repeated sign-in; the answer came without asking.
    EXPECT_EQ(services.signInPanel(), nullptr);
    for (const char* next : {"success", "fail"}) {
        WriteAccount(next);
        // A second services object over the same folder stands in for the next run. It shares no
        // memory with the first, so whatever it knows about the player comes from the folder.
        SimulatedGameServices again(engine, Dir());
        again.settings.promptOnScreen = true;
        std::optional<SignInStatus> answer;
        again.SignIn(this, [&](SignInStatus s) { answer = s; });
        for (int frame = 0; frame < 60; ++frame) {  // the engine polls only its own services
            backend.Step();
            again.Poll();
        }
        EXPECT_EQ(again.signInPanel(), nullptr) << next;
        // With "fail" in the account the sign-in fails although no panel was shown, so remembering
        // the player skips the question and not the account's verdict.
        EXPECT_EQ(answer, std::string(next) == "success" ? SignInStatus::Success : SignInStatus::Failed);
    }
}

TEST_F(SimulatedGameServicesTest, SavedGamesNeedASignedInPlayerAndAGoodName) {
    WriteAccount("success");
    // Being signed out is answered before anything else, even for a good name.
    EXPECT_EQ(Open().first, SavedGameStatus::AuthenticationError);
    ASSERT_EQ(SignIn(), SignInStatus::Success);
    // The name becomes part of file names, so an empty one, a path upwards, a slash and a space
    // are all refused.
    for (const char* bad : {"", "../GAME", "a/b", "SAVE DATA"})
        EXPECT_EQ(Open(bad).first, SavedGameStatus::BadInputError) << bad;
    auto [status, game] = Open();
    ASSERT_EQ(status, SavedGameStatus::Success);
    EXPECT_EQ(ReadData(game), "");  // a new saved game holds nothing
    // Opening a game that has no copy writes nothing; the folder appears with the first commit.
    EXPECT_FALSE(fs::exists(Dir() / "cloud"));
}

TEST_F(SimulatedGameServicesTest, ACommitReachesBothCopiesWithItsMetadataAndClosesTheGame) {
    WriteAccount("success");
    ASSERT_EQ(SignIn(), SignInStatus::Success);
    auto [status, game] = Open();
    ASSERT_EQ(status, SavedGameStatus::Success);
    // The cover is four bytes and not a complete picture. It is expected back byte for byte.
    SavedGameUpdate update{4321, "Saved game at noon", Bytes{0x89, 'P', 'N', 'G'}, {}};
    ASSERT_EQ(Commit(game, "record", update), SavedGameStatus::Success);
    // One commit writes the record, the metadata and the cover to both places, so each file is
    // checked twice.
    for (const char* place : {"cloud", "device"}) {
        EXPECT_EQ(Read(fs::path(place) / "GAME.dat"), "record");
        const json metadata = json::parse(Read(fs::path(place) / "GAME.json"));
        EXPECT_EQ(metadata["playedTimeMs"], 4321);
        EXPECT_EQ(metadata["description"], "Saved game at noon");
        EXPECT_EQ(metadata["cover"], "GAME.png");
        // "record" is 6 bytes long. The stored size ties the metadata to its record, so that
        // metadata left from another write can be recognised.
        EXPECT_EQ(metadata["recordBytes"], 6) << "the metadata names its record";
        EXPECT_EQ(Read(fs::path(place) / "GAME.png"), "\x89PNG");
    }
    EXPECT_EQ(Commit(game, "again", update), SavedGameStatus::BadInputError) << "a committed game is closed";
    EXPECT_EQ(ReadData(game), "<BadInputError>") << "and reads nothing";
    // A commit ends the use of its handle, so going on with the saved game takes a new opening.
    auto reopened = Open();
    EXPECT_EQ(reopened.second.metadata.playedTimeMs, 4321);
    EXPECT_TRUE(reopened.second.metadata.hasCover);
    EXPECT_EQ(ReadData(reopened.second), "record");
    // Without a cover the old picture goes.
    ASSERT_EQ(Commit(reopened.second, "newer", SavedGameUpdate{5000, "later", std::nullopt, {}}),
              SavedGameStatus::Success);
    // The old picture must go along with its mention in the metadata, or the copy would keep a
    // cover that belongs to an earlier commit.
    EXPECT_FALSE(fs::exists(Dir() / "cloud/GAME.png"));
    EXPECT_EQ(json::parse(Read("cloud/GAME.json"))["cover"], nullptr);
    // Opened while signed in and read after signing out: the handle alone gives no access, because
    // the sign-in is checked again at the read.
    SavedGame open = Open().second;
    services.SignOut();
    EXPECT_EQ(ReadData(open), "<AuthenticationError>") << "an open game reads nothing once signed out";
}

TEST_F(SimulatedGameServicesTest, DifferingCopiesAreSettledByTheLongerPlayedTimeInBothPlaces) {
    WriteAccount("success");
    ASSERT_EQ(SignIn(), SignInStatus::Success);
    struct Case {
        int64_t deviceMs, cloudMs;
        const char* winner;
    };
    // 1000 against 9000 goes to the cloud, 9000 against 1000 to the device. At 5000 each neither
    // is longer, and the device's copy wins.
    for (const Case& c :
         {Case{1000, 9000, "cloud"}, Case{9000, 1000, "device"}, Case{5000, 5000, "device"}}) {
        // Both copies are written afresh for each case, because the opening before has made them
        // equal.
        WriteCopy("device", "device bytes", c.deviceMs);
        WriteCopy("cloud", "cloud bytes", c.cloudMs);
        auto [status, game] = Open();
        ASSERT_EQ(status, SavedGameStatus::Success);
        const std::string expected = std::string(c.winner) + " bytes";
        EXPECT_EQ(ReadData(game), expected) << c.winner;
        EXPECT_EQ(game.metadata.playedTimeMs, std::max(c.deviceMs, c.cloudMs));
        // Opening also writes the winner back over the loser, so the two places agree and the next
        // opening finds nothing to settle.
        EXPECT_EQ(Read("device/GAME.dat"), expected);
        EXPECT_EQ(Read("cloud/GAME.dat"), expected);
        EXPECT_EQ(Read("device/GAME.json"), Read("cloud/GAME.json"));
    }
    // One copy alone is read as it is; the device's first.
    fs::remove_all(Dir() / "device");
    // With no second copy there is no conflict, and opening leaves the device's place empty. Only
    // settling or a commit writes there.
    WriteCopy("cloud", "only the cloud", 10);
    EXPECT_EQ(ReadData(Open().second), "only the cloud");
    EXPECT_FALSE(fs::exists(Dir() / "device/GAME.dat"));
}

// Whatever is whole of a half-written or damaged copy is used, the rest set aside or ignored, so the
// next write-back goes through.
TEST_F(SimulatedGameServicesTest, AHalfWrittenOrDamagedCopyIsRepairedFromWhatIsWhole) {
    WriteAccount("success");
    ASSERT_EQ(SignIn(), SignInStatus::Success);
    // Each case builds its own damaged copy through a function, which runs only after both places
    // have been emptied.
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* record;  // what the opened game holds ("" for none)
        int64_t playedMs;
    };
    // Starts from a whole copy and replaces its metadata alone, so the record "bytes" must survive
    // whatever the metadata says.
    auto metadata = [this](const std::string& text) {
        WriteCopy("cloud", "bytes", 10);
        Write("cloud/GAME.json", text);
    };
    // Puts a folder where a file belongs. The "in-use" folder inside keeps it from being empty, so
    // neither a plain remove nor a file renamed onto it gets rid of it.
    auto folderAt = [this](const std::string& part) {
        WriteCopy("cloud", "bytes", 10);
        fs::remove(Dir() / "cloud" / part);
        fs::create_directories(Dir() / "cloud" / part / "in-use");
    };
    // Unusable metadata costs only the metadata: the record is read and the played time falls back
    // to 0. That includes metadata naming another record: it says 9 bytes where "bytes" has 5, so
    // its played time of 10 is not believed.
    for (const Case& c : {
             Case{"metadata not JSON", [&] { metadata("{\"playedTimeMs\": "); }, "bytes", 0},
             Case{"metadata not an object", [&] { metadata("[]"); }, "bytes", 0},
             Case{"negative played time", [&] { metadata(R"({"playedTimeMs": -5})"); }, "bytes", 0},
             Case{"description a number", [&] { metadata(R"({"description": 7})"); }, "bytes", 0},
             Case{"cover outside the copy", [&] { metadata(R"({"cover": "../account.json"})"); }, "bytes", 0},
             Case{"metadata of another record",
                  [&] { metadata(R"({"playedTimeMs": 10, "recordBytes": 9, "recordFnv1a": "00"})"); },
                  "bytes", 0},
             Case{"metadata missing",
                  [&] {
                      WriteCopy("cloud", "bytes", 10);
                      fs::remove(Dir() / "cloud/GAME.json");
                  },
                  "bytes", 0},
             Case{"metadata a folder", [&] { folderAt("GAME.json"); }, "bytes", 0},
             Case{"record missing",
                  [&] {
                      // Metadata without a record describes nothing. The game opens empty, and the
                      // 10 milliseconds the metadata still claims are dropped.
                      WriteCopy("cloud", "bytes", 10);
                      fs::remove(Dir() / "cloud/GAME.dat");
                  },
                  "", 0},
             Case{"record a folder", [&] { folderAt("GAME.dat"); }, "", 0},
             Case{"journal a folder",
                  [&] {
                      // Record and metadata are both whole here, so the unusable journal must not
                      // cost the played time of 10.
                      WriteCopy("cloud", "bytes", 10);
                      fs::create_directories(Dir() / "cloud/GAME.journal/in-use");
                  },
                  "bytes", 10},
             Case{"cover missing", [&] { metadata(R"({"playedTimeMs": 10, "cover": "GAME.png"})"); }, "bytes",
                  10},
             Case{"cover a folder",
                  [&] {
                      // A cover that cannot be read costs only itself; the record and its played
                      // time are kept.
                      metadata(R"({"playedTimeMs": 10, "cover": "GAME.png"})");
                      fs::create_directories(Dir() / "cloud/GAME.png/in-use");
                  },
                  "bytes", 10},
         }) {
        // Both places are emptied, so no sound device copy is left to hide the damage in the
        // cloud.
        fs::remove_all(Dir() / "cloud");
        fs::remove_all(Dir() / "device");
        c.damage();
        LogCapture log;
        auto [status, game] = Open();
        ASSERT_EQ(status, SavedGameStatus::Success) << c.what;
        EXPECT_EQ(ReadData(game), c.record) << c.what;
        EXPECT_EQ(game.metadata.playedTimeMs, c.playedMs) << c.what;
        // Repairs must not be silent: each kind of damage has to leave at least one line in the
        // log.
        EXPECT_FALSE(log.lines().empty()) << c.what << ": said nowhere";
        // Opened a second time before committing, to show that the first opening left a state that
        // can be opened again.
        auto reopened = Open();
        ASSERT_EQ(Commit(reopened.second, "newer", SavedGameUpdate{77, "later", Bytes{1, 2}, {}}),
                  SavedGameStatus::Success)
            << c.what;
        // The commit has to get past whatever was in the way, even a folder standing where the
        // record, metadata or cover goes. A third opening proves that it was stored.
        auto written = Open();
        EXPECT_EQ(ReadData(written.second), "newer") << c.what;
        EXPECT_EQ(written.second.metadata.playedTimeMs, 77) << c.what;
        EXPECT_TRUE(written.second.metadata.hasCover) << c.what;
    }
}

TEST_F(SimulatedGameServicesTest, AchievementsAreRecordedForASignedInPlayerOnly) {
    WriteAccount("success");
    std::vector<bool> answers;
    // Collects the answers in order and waits 0.6 seconds, so one report is finished before the
    // next is made.
    auto report = [&](double percent) {
        services.ReportProgress(this, "ACH", percent, [&](bool ok) { answers.push_back(ok); });
        backend.RunFor(0.6f);
    };
    // Signed out, the report is answered false and leaves no file behind.
    report(100.0);
    EXPECT_FALSE(fs::exists(Dir() / "achievements.json"));
    ASSERT_EQ(SignIn(), SignInStatus::Success);
    report(100.0);
    report(40.0);  // progress never goes back
    // The 40 is accepted with true, but the stored value stays at the higher 100.
    EXPECT_EQ(json::parse(Read("achievements.json")), (json{{"ACH", 100.0}}));
    Write("achievements.json", "{oops");
    LogCapture log;
    report(100.0);
    // A file that cannot be parsed is left as it is. Writing a new one over it would lose whatever
    // progress it still held.
    EXPECT_EQ(Read("achievements.json"), "{oops");
    EXPECT_TRUE(log.Contains("cannot record achievement ACH"));
    // In order: refused while signed out, recorded, accepted without lowering the value, and
    // failed on the damaged file.
    EXPECT_EQ(answers, (std::vector<bool>{false, true, true, false}));
}

TEST_F(SimulatedGameServicesTest, AForgottenOwnerHearsNothingButTheSignInStillHappens) {
    WriteAccount("success");
    bool heard = false;
    services.SignIn(this, [&](SignInStatus) { heard = true; });
    // Forgotten straight after asking, before any frame has run, so the answer is still waiting at
    // this point.
    services.Forget(this);
    Frames(3);
    EXPECT_FALSE(heard);
    EXPECT_TRUE(services.IsSignedIn());
    // The forgotten answer is dropped from the queue, not kept there undelivered.
    EXPECT_EQ(services.pendingAnswers(), 0u);
}

// A saved game's write killed at every step: the next opening finds the old copy whole or the new one
// whole (its record, its played time and its cover together), and the next write goes through.
TEST(SavedGameKillTest, AKillAtAnyStepOfAWriteLeavesTheOldCopyOrTheNewOneWhole) {
    // The writer is killed in a forked process, so the test is skipped on platforms that cannot
    // fork.
    DOGBED_SKIP_WITHOUT_FORK("it cannot fork a writer to kill");
    // The description is made from the data and hasCover follows the cover, so each copy is
    // consistent in itself.
    auto copyOf = [](const std::string& data, int64_t playedMs, std::optional<std::string> cover) {
        StoredSavedGame copy;
        copy.data = Bytes(data.begin(), data.end());
        copy.metadata = {"SAVE_DATA", playedMs, "at " + data, cover.has_value()};
        if (cover) copy.cover = Bytes(cover->begin(), cover->end());
        return copy;
    };
    struct Case {
        const char* what;
        // Empty means that there was no copy before, so after a kill the opening may find nothing
        // at all.
        std::optional<StoredSavedGame> before;
        StoredSavedGame after;
    };
    const StoredSavedGame oldCopy = copyOf("old record", 1000, "old cover");
    for (const Case& c :
         {Case{"a first write", std::nullopt, copyOf("new record", 2000, "new cover")},
          Case{"a write over a copy", oldCopy, copyOf("new record", 2000, "new cover")},
          Case{"a write without a cover", oldCopy, copyOf("new record", 2000, std::nullopt)}}) {
        TempFolder root("dogbed-kill-services", KillTableFolder());
        SimulatedServicesFolder folder(root.path());
        // Restores the state from before the write. It has to run ahead of every kill, or a later
        // step would start from what an earlier one left.
        auto reset = [&] {
            fs::remove_all(root.path() / "cloud");
            if (c.before) {
                ASSERT_TRUE(folder.SaveCopy(ServicesPlace::Cloud, "SAVE_DATA", *c.before));
            }
        };
        // With no expected copy only the error kind Missing counts, so a copy that is there but
        // unreadable does not pass as absent. Otherwise record, played time and cover must all
        // match: a new record with the old time of 1000 equals neither copy and fails.
        auto same = [](const Result<StoredSavedGame>& read, const std::optional<StoredSavedGame>& expected) {
            if (!expected) return !read && read.error().kind == ErrorKind::Missing;
            return read && read->data == expected->data &&
                   read->metadata.playedTimeMs == expected->metadata.playedTimeMs &&
                   read->cover == expected->cover;
        };
        reset();
        int step = 0;
        // Each round kills the write one step later than the round before. The loop ends at the
        // first step number the write no longer dies at, so every step before it has been tried.
        for (; DiesAtStep(step, [&] { (void)folder.SaveCopy(ServicesPlace::Cloud, "SAVE_DATA", c.after); });
             ++step) {
            // The next start: its clean-up, then the opening.
            SimulatedServicesFolder(root.path()).RemoveLeftovers();
            // New folder objects are used for the clean-up and the reading, as a restarted program
            // would have, so nothing remembered by the writing object can help.
            const Result<StoredSavedGame> read =
                SimulatedServicesFolder(root.path()).LoadCopy(ServicesPlace::Cloud, "SAVE_DATA");
            EXPECT_TRUE(same(read, c.before) || same(read, c.after)) << c.what << ", killed at step " << step;
            // After the clean-up only the copy's own files and the lock may remain. A journal or
            // temporary file left by the killed write is reported by name.
            for (const auto& entry : fs::directory_iterator(root.path() / "cloud")) {
                // This relies on a path converting directly to std::string, which holds on POSIX
                // systems.
                const std::string name = entry.path().filename();
                EXPECT_TRUE(name == "SAVE_DATA.dat" || name == "SAVE_DATA.json" || name == "SAVE_DATA.png" ||
                            name == "dogbed.lock")
                    << c.what << ", killed at step " << step << ": " << name << " left";
            }
            // What the killed write left must not block the next one either. The later copy
            // differs from both the old and the new one, so finding it proves that this write went
            // through.
            const StoredSavedGame later = copyOf("later", 3000, "later cover");
            ASSERT_TRUE(folder.SaveCopy(ServicesPlace::Cloud, "SAVE_DATA", later))
                << c.what << ", step " << step;
            EXPECT_TRUE(same(folder.LoadCopy(ServicesPlace::Cloud, "SAVE_DATA"), later))
                << c.what << ", step " << step;
            reset();
        }
        // If the write never died, the loop would end at step 0 with nothing checked and the test
        // would pass. Asking for at least 10 steps rules that out.
        EXPECT_GE(step, 10) << c.what << ": the write has fewer steps than it should";
    }
}

// With cloud/ a link to a folder elsewhere, a write-back writes nothing there: the link is set aside and
// cloud/ made anew.
TEST_F(SimulatedGameServicesTest, ALinkedCloudFolderIsSetAsideAndNeverWrittenThrough) {
    WriteAccount("success");
    ASSERT_EQ(SignIn(), SignInStatus::Success);
    TempFolder elsewhere("dogbed-elsewhere");
    // The link has to be made before anything creates cloud/, because creating it over an existing
    // path throws. The services' folder itself already exists, since the account was written into
    // it.
    fs::create_symlink(elsewhere.path(), Dir() / "cloud");
    LogCapture log;
    auto [status, game] = Open();
    ASSERT_EQ(status, SavedGameStatus::Success);
    ASSERT_EQ(Commit(game, "record", SavedGameUpdate{10, "now", Bytes{1}, {}}), SavedGameStatus::Success);
    // The commit reports success, so the empty target shows that the data went somewhere other
    // than through the link.
    EXPECT_TRUE(fs::is_empty(elsewhere.path())) << "written through the link";
    // is_symlink looks at the link and not at what it points to. The link was therefore renamed
    // and kept, and its old place now holds a real folder.
    EXPECT_TRUE(fs::is_symlink(Dir() / "cloud.bad"));
    EXPECT_FALSE(fs::is_symlink(Dir() / "cloud"));
    EXPECT_EQ(Read("cloud/GAME.dat"), "record");
    EXPECT_TRUE(log.Contains("is not a folder"));
}

}  // namespace
}  // namespace dogbed
