// The Dog Bed game program: the window, or with --headless a scripted run drawn by the software renderer.
#include <cstdint>
#include <optional>
#include <string>

#include "WindowProgram.h"
#include "platform/Calendar.h"
#include "platform/ParseInteger.h"
#include "scenes/GameScene.h"

namespace {

// Turns the command line into one record and runs the game from it, in a window or headless. Each
// option writes into the record while parsing, the parser's final callback checks the shared ones
// and settles the headless size, and the run's callback builds the scene. The record lives in main
// because the option callbacks and the scene callback all refer to it.
struct Arguments {
    dogbed::WindowProgramArguments shared;
    bool developerTools = false;
};

void AddOptions(CLI::App& cli, Arguments* args) {
    // The callbacks below capture this reference, which means the options object inside args and
    // not a local of this function. They stay usable after AddOptions returns, for as long as args
    // lives.
    dogbed::SdlAppOptions& app = args->shared.app;
    dogbed::AddWindowProgramOptions(cli, &args->shared, "1080x1920");
    cli.add_option("--data-dir", app.dataFolder, "where the progress and settings live")->type_name("DIR");
    cli.add_option("--services", app.servicesFolder,
                   "the simulated game services' folder (default: services/ in the data folder)")
        ->type_name("DIR");
    dogbed::AddCheckedOption(cli, "--seed", "N", "the seed of the game's random numbers (headless)",
                             [&app](const std::string& value) -> std::optional<std::string> {
                                 // The parsed value is stored before it is tested, so bad text
                                 // leaves the seed empty and the returned message refuses the
                                 // option.
                                 app.seed = dogbed::ParseInteger<uint64_t>(value);
                                 if (!app.seed) return "bad seed '" + value + "'";
                                 return std::nullopt;
                             });
    dogbed::AddCheckedOption(cli, "--date", "YYYY-MM-DD",
                             "the day the game takes for today (the daily puzzle), in place of the clock",
                             [&app](const std::string& value) -> std::optional<std::string> {
                                 app.date = dogbed::ParseDate(value);
                                 if (!app.date)
                                     return "bad date '" + value +
                                            "' (expected a real day written YYYY-MM-DD)";
                                 // An empty return means the value was accepted; a returned string
                                 // is the reason it was not.
                                 return std::nullopt;
                             });
    cli.add_flag("--dev", args->developerTools,
                 "the developer tools: P writes developer progress, a hand follows the dragged dog, C saves "
                 "numbered screenshots");
    cli.final_callback([args] {
        dogbed::CheckWindowProgramArguments(args->shared);
        // Only a headless run gets this fixed size. A window without a given size keeps the width
        // and height already in the options, whereas the editor sets its default in both cases.
        if (args->shared.app.headless && !args->shared.sizeGiven) {
            args->shared.app.width = 1080;
            args->shared.app.height = 1920;
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    CLI::App cli{
        "Dog Bed: play in a window, or with --headless run a script without a window "
        "(see ScriptRunner.h for its commands).",
        "dogbed"};
    AddOptions(cli, &args);
    // A value here is the exit status to end with at once; an empty result means the run goes
    // ahead.
    if (std::optional<int> exit = dogbed::ParseCommandLine(cli, argc, argv)) return *exit;
    // Designated initializers must follow the order in which WindowProgram declares its fields.
    const dogbed::WindowProgram game{.name = "dogbed", .suggestHeadless = true, .drawSteppedFrames = true};
    return dogbed::RunWindowProgram(game, args.shared, [&args](dogbed::Engine& engine) {
        dogbed::BuildGameScene(engine, args.developerTools);
    });
}
