// The Dog Bed level editor: the editor scene of one size set in a window, or with --headless a scripted
// run. It reads and writes that set's level files in the level folder.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "WindowProgram.h"
#include "platform/ParseInteger.h"
#include "scenes/EditorScene.h"

namespace {

constexpr const char* kUsage =
    "usage: dogbed-editor [--headless] [--size WxH] --levels DIR --set N [--script FILE]\n"
    "  --levels DIR   the folder of the set's level files (default: the project's assets/levels)\n"
    "  --set N        the size set to edit: 0 easy (4 x 4), 1 medium (5 x 5), 2 hard (6 x 6)\n"
    "  --headless     run FILE's script without a window (it needs --script)\n"
    "In the window: drag the dogs onto the grid with the mouse, R turns the dog touched last,\n"
    "S captures the level on the grid, M mirrors levels 1 to 100, Q turns the last 100,\n"
    "Space shuffles the set, D writes only its first 100 levels, T lists the dogs of levels 1 to 100.\n";

struct Arguments {
    dogbed::WindowProgramArguments shared;
    std::filesystem::path levels;
    int set = -1;
};

bool ParseArguments(int argc, char** argv, Arguments* args, std::string* error) {
    auto own = [&](std::string_view arg, const dogbed::OptionValue& value) {
        using dogbed::OwnOption;
        if (arg == "--levels") {
            const char* v = value("a folder");
            if (!v) return OwnOption::kFailed;
            args->levels = v;
        } else if (arg == "--set") {
            const char* v = value("0, 1 or 2");
            if (!v) return OwnOption::kFailed;
            args->set = dogbed::ParseInteger<int>(v).value_or(-1);
            if (args->set < 0 || args->set > 2) {
                *error = std::string("bad set '") + v + "' (0, 1 or 2)";
                return OwnOption::kFailed;
            }
        } else {
            return OwnOption::kUnknown;
        }
        return OwnOption::kTaken;
    };
    if (!dogbed::ParseWindowProgramArguments(argc, argv, kUsage, "1280x800", &args->shared, own, error))
        return false;
    if (args->set < 0) {
        *error = "--set N is needed";
        return false;
    }
    if (!dogbed::CheckHeadlessScript(args->shared, error)) return false;
    if (!args->shared.sizeGiven) {
        args->shared.app.width = 1280;
        args->shared.app.height = 800;
    }
    if (args->levels.empty()) args->levels = dogbed::SdlApp::FindAssets() / "levels";
    std::error_code ec;
    if (!std::filesystem::is_directory(args->levels, ec)) {
        *error = "the level folder " + args->levels.string() + " is not a folder";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    std::string error;
    if (!ParseArguments(argc, argv, &args, &error)) {
        std::fprintf(stderr, "dogbed-editor: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    args.shared.app.title = "Dog Bed level editor";
    args.shared.app.logFileName = "dogbed-editor.log";  // beside the game's, not in it
    return dogbed::RunWindowProgram({.name = "dogbed-editor"}, args.shared, [&args](dogbed::Engine& engine) {
        dogbed::BuildEditorScene(engine, args.set, args.levels);
    });
}
