// The Dog Bed level editor: the editor scene of one size set in a window, or with --headless a scripted
// run. It reads and writes that set's level files in the level folder.
#include <filesystem>
#include <optional>
#include <string>

#include "CommandLine.h"
#include "WindowProgram.h"
#include "base/ParseInteger.h"
#include "scenes/EditorScene.h"

namespace {

// Reads the command line into one record, fills in what was left out, then starts the run with a
// callback that builds the editor scene. The options write into the record through a pointer, so
// the record in main has to outlive both the parse and the run. Defaults that depend on other
// options wait for the parser's final callback, which runs once all the options have been read.
struct Arguments {
    dogbed::WindowProgramArguments shared;
    std::filesystem::path levels;
    std::filesystem::path log;
    int set = -1;
};

void AddOptions(CLI::App& cli, Arguments* args) {
    dogbed::AddWindowProgramOptions(cli, &args->shared, "1280x800");
    cli.add_option("--levels", args->levels,
                   "the folder of the set's level files (default: the project's assets/levels)")
        ->type_name("DIR");
    cli.add_option("--log", args->log,
                   "where the editor's log goes (default: dogbed-editor.log in the level folder)")
        ->type_name("FILE");
    dogbed::AddCheckedOption(cli, "--set", "N",
                             "the size set to edit: 0 easy (4 x 4), 1 medium (5 x 5), 2 hard (6 x 6)",
                             [args](const std::string& value) -> std::optional<std::string> {
                                 args->set = dogbed::ParseInteger<int>(value).value_or(-1);
                                 // The value_or above folds text that is no number into the range
                                 // test: "x" becomes -1 and is refused with the same message as
                                 // "3".
                                 if (args->set < 0 || args->set > 2)
                                     return "bad set '" + value + "' (0, 1 or 2)";
                                 return std::nullopt;
                             })
        ->required();
    cli.footer(
        "In the window: drag the dogs onto the grid with the mouse, R turns the dog touched last,\n"
        "S captures the level on the grid, M mirrors levels 1 to 100, Q turns the last 100,\n"
        "Space shuffles the set, D writes only its first 100 levels, T lists the dogs of levels 1 to 100,\n"
        "Escape quits.");
    cli.final_callback([args] {
        dogbed::CheckWindowProgramArguments(args->shared);
        // The same size stands as the text "1280x800" in the call that adds the shared options, so
        // the two have to change together.
        if (!args->shared.sizeGiven) {
            args->shared.app.width = 1280;
            args->shared.app.height = 800;
        }
        // This has to come before the log default, which is built from the level folder.
        if (args->levels.empty()) args->levels = dogbed::SdlApp::FindAssets() / "levels";
        // Beside the level files it edits, so the log of a session stays with its work.
        if (args->log.empty()) args->log = args->levels / "dogbed-editor.log";
        std::error_code ec;
        // With an error code the test gives false instead of throwing, so a folder that is missing
        // and one that cannot be looked up both end as the validation error below.
        if (!std::filesystem::is_directory(args->levels, ec))
            throw CLI::ValidationError("the level folder " + args->levels.string() + " is not a folder");
    });
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    CLI::App cli{"The Dog Bed level editor: edit one size set's level files, in a window or from a script.",
                 "dogbed-editor"};
    AddOptions(cli, &args);
    if (std::optional<int> exit = dogbed::ParseCommandLine(cli, argc, argv)) return *exit;
    args.shared.app.title = "Dog Bed level editor";
    // A relative path is resolved against the working directory here, before the run starts: with
    // --log run.txt started in /work the log is /work/run.txt.
    args.shared.app.logFileName = std::filesystem::absolute(args.log).string();
    return dogbed::RunWindowProgram({.name = "dogbed-editor"}, args.shared, [&args](dogbed::Engine& engine) {
        dogbed::BuildEditorScene(engine, args.set, args.levels);
    });
}
