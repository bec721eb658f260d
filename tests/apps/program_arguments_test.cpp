// The window programs' documented flags, through the programs themselves: what each accepts, and the
// exit code and message of what it refuses.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "storage/TempFolder.h"
#include "support/BrowserSkips.h"

namespace dogbed {
namespace {

// Runs the built game and editor as child processes and checks what someone at a command line
// would meet. The first test passes a table of whole command lines to a shell and compares exit
// code and output with each row. The second forks the game directly, so that it holds the game's
// own process id to signal, and watches a temporary folder for the game's data folder to appear
// and go. Both skip where the build gives no program path.
struct ProgramRun {
    // Stays -1 when the pipe cannot be opened; no row of the table expects -1, so such a run fails
    // its comparison.
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Unused where the programs are not built (without the SDL backend).
[[maybe_unused]] ProgramRun RunProgram(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return {};
    ProgramRun run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) run.output.append(buffer, n);
    // release() gives up ownership first, or the deleter would close the stream a second time. The
    // output has been read to its end by now, so the program is not cut off while writing.
    const int status = pclose(pipe.release());
    // pclose returns a wait status, not the exit code itself, so the code must be unpacked;
    // anything but a normal exit gives -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct Case {
    std::string arguments;
    int exitCode;
    std::string says;  // a fragment of the output
};

// Accepted command lines exit with 0 and refused arguments with 2. A well-formed command line
// whose script file is missing exits with 1.
TEST(ProgramArguments, TheGameAndTheEditorTakeTheirDocumentedFlagsAndRefuseTheRest) {
#if !defined(DOGBED_GAME_PROGRAM) || !defined(DOGBED_EDITOR_PROGRAM)
    GTEST_SKIP() << "the window programs are built only with the SDL backend";
#else
    TempFolder work("dogbed-arguments");
    const std::string script = (work.path() / "script.txt").string();
    // The unnamed stream closes at the end of this statement, so the script is on disk before a
    // program opens it.
    std::ofstream(script) << "frames 1\n";
    // The single quotes keep a path with spaces one argument when the shell splits the command.
    const std::string data = "--data-dir '" + (work.path() / "data").string() + "'";
    // A copy of the hard set: the editor writes its sorted lists beside the files it opens, and the
    // project's own level folder is no place for them.
    const std::filesystem::path levelCopy = work.path() / "levels";
    // copy_file does not create the folder it copies into, so this comes first.
    std::filesystem::create_directory(levelCopy);
    for (const char* name : {"dataGrids2.txt", "dataBlocks2.txt"})
        std::filesystem::copy_file(std::filesystem::path(DOGBED_SOURCE_DIR) / "assets" / "levels" / name,
                                   levelCopy / name);
    const std::string levels = "--levels '" + levelCopy.string() + "'";
    const std::string game = DOGBED_GAME_PROGRAM, editor = DOGBED_EDITOR_PROGRAM;
    const std::vector<Case> cases = {
        {game + " --help", 0, "--data-dir DIR"},
        {game + " -h", 0, "--date YYYY-MM-DD"},
        {game + " --headless --size 540x960 --seed 7 --date 2026-03-01 --dev " + data + " --services '" +
             (work.path() / "services").string() + "' --script '" + script + "'",
         0, ""},
        {game + " --size=100x200 --headless " + data + " --script " + script, 0, ""},
        {game + " --size 10", 2, "dogbed: --size: bad size '10' (expected e.g. 1080x1920)"},
        {game + " --size 0x100", 2, "bad size '0x100'"},
        {game + " --size 9000x100", 2, "bad size '9000x100'"},
        {game + " --headless", 2, "dogbed: --headless needs --script FILE"},
        {game + " --script " + script, 2, "dogbed: --script runs only with --headless"},
        {game + " --seed -1 --headless --script " + script, 2, "dogbed: --seed: bad seed '-1'"},
        {game + " --date 2026-02-30", 2, "(expected a real day written YYYY-MM-DD)"},
        {game + " --data-dir", 2, "--data-dir"},
        {game + " --bogus", 2, "--bogus"},
        {game + " stray", 2, "stray"},
        {game + " --headless --script '" + (work.path() / "missing.txt").string() + "' " + data, 1,
         "missing.txt"},
        {editor + " --help", 0, "--levels DIR"},
        {editor + " --headless --size 640x400 --set 2 " + levels + " --log '" +
             (work.path() / "editor.log").string() + "' --script " + script,
         0, ""},
        {editor + " --headless --script " + script, 2, "dogbed-editor: --set is required"},
        {editor + " --set 3", 2, "dogbed-editor: --set: bad set '3' (0, 1 or 2)"},
        {editor + " --set 1 --levels /nonexistent", 2, "the level folder /nonexistent is not a folder"},
        {editor + " --set 1 --size x", 2, "(expected e.g. 1280x800)"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the command
    // printed with it tells which row failed.
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    }
#endif
}

// A headless run ended by SIGINT or SIGTERM stops between frames and removes its temporary data folder.
TEST(ProgramArguments, AHeadlessRunEndedByASignalLeavesNoTemporaryDataFolder) {
    DOGBED_SKIP_WITHOUT_FORK("it cannot fork the game to signal");
#if !defined(DOGBED_GAME_PROGRAM)
    GTEST_SKIP() << "the game is built only with the SDL backend";
#else
    for (int signal : {SIGINT, SIGTERM}) {
        TempFolder temp("dogbed-signal");
        const std::string script = (temp.path() / "long.txt").string();
        // Three hours of script time, 648000 frames at 60 a second, leave room for the signal to
        // arrive mid-run.
        std::ofstream(script) << "wait 3600\nwait 3600\nwait 3600\n";
        const pid_t child = fork();
        if (child == 0) {
            // Set in the child only: the game puts its data folder under this test's folder, and
            // the test's own environment stays as it was.
            setenv("TMPDIR", temp.path().c_str(), 1);
            freopen("/dev/null", "w", stderr);
            // Replaces the child with the game, keeping its process id, so the signal reaches the
            // game with no shell between.
            execl(DOGBED_GAME_PROGRAM, DOGBED_GAME_PROGRAM, "--headless", "--script", script.c_str(),
                  nullptr);
            // Reached only when execl fails. _exit skips the exit handlers and buffered output
            // copied from the test process.
            _exit(127);
        }
        // rfind from position 0 matches only at the start of a name, so long.txt is not counted.
        auto dataFolders = [&] {
            int n = 0;
            for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
                n += entry.path().filename().string().rfind("dogbed-data-", 0) == 0;
            return n;
        };
        // Once the game has its folder and is stepping the script.
        for (int tries = 0; tries < 600 && dataFolders() == 0; ++tries) usleep(50000);
        // The wait above lasts up to 30 seconds (600 times 50 ms). Without a folder here, the
        // final count of 0 would prove nothing.
        ASSERT_EQ(dataFolders(), 1) << "signal " << signal;
        usleep(300000);
        kill(child, signal);
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the game still runs; once it has ended, it fills
        // status and reaps it. The limit is 10 seconds.
        for (int tries = 0; tries < 200 && waitpid(child, &status, WNOHANG) == 0; ++tries) usleep(50000);
        // Signal 0 sends nothing and only asks whether the process exists. If it does, it is
        // killed and reaped so that the test cannot hang.
        if (kill(child, 0) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "signal " << signal << " did not end the run";
        }
        // That is 130 for SIGINT and 143 for SIGTERM, by a normal exit; a process killed by the
        // signal's default action fails WIFEXITED.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << "signal " << signal;
        EXPECT_EQ(dataFolders(), 0) << "signal " << signal;
    }
#endif
}

}  // namespace
}  // namespace dogbed
