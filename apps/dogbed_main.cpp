// The Dog Bed game program: the window, or with --headless a scripted run drawn by the software renderer.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#ifndef __EMSCRIPTEN__
#include "CommandLine.h"
#endif
#include "WindowProgram.h"
#include "base/Calendar.h"
#include "base/ParseInteger.h"
#include "scenes/GameScene.h"
#include "services/CloudGameServices.h"

namespace {

struct Arguments {
    dogbed::WindowProgramArguments shared;
    bool developerTools = false;
    std::string cloudUrl;
    std::string cloudCode;
};

// The checks of the saves service's options, the same for both readings of the command line below.
constexpr const char* kCodeNeedsCloud = "--cloud-code needs --cloud URL";

std::optional<std::string> TakeCloudUrl(Arguments* args, const std::string& value) {
    std::string error;
    if (dogbed::CloudAddress::Parse(value, &error).empty()) return error;
    args->cloudUrl = value;
    return std::nullopt;
}

std::optional<std::string> TakeCloudCode(Arguments* args, const std::string& value) {
    if (!dogbed::CloudGameServices::NormalTransferCode(value))
        return "'" + value + "' is not a transfer code (XXXX-XXXX-XXXX-XXXX)";
    args->cloudCode = value;
    return std::nullopt;
}

#ifdef __EMSCRIPTEN__
// In the browser the page starts the game with its own few arguments: the data folder, the saves service
// that served it and a sign-in link's code, each as --name VALUE. They are read here by hand, which keeps
// the command-line library out of the download (a twentieth of the program). Anything else is refused.
std::optional<int> ReadPageArguments(int argc, char** argv, Arguments* args) {
    auto refuse = [](const std::string& why) {
        std::fprintf(stderr, "dogbed: %s\n", why.c_str());
        return 2;  // a wrong argument's exit, as on the desktop
    };
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (i + 1 >= argc) return refuse(name + " needs a value");
        const std::string value = argv[i + 1];
        std::optional<std::string> wrong;
        if (name == "--data-dir")
            args->shared.app.dataFolder = value;
        else if (name == "--cloud")
            wrong = TakeCloudUrl(args, value);
        else if (name == "--cloud-code")
            wrong = TakeCloudCode(args, value);
        else
            wrong = "the page passes no such argument";
        if (wrong) return refuse(name + ": " + *wrong);
    }
    if (!args->cloudCode.empty() && args->cloudUrl.empty()) return refuse(kCodeNeedsCloud);
    return std::nullopt;
}
#else
void AddOptions(CLI::App& cli, Arguments* args) {
    dogbed::SdlAppOptions& app = args->shared.app;
    dogbed::AddWindowProgramOptions(cli, &args->shared, "1080x1920");
    cli.add_option("--data-dir", app.dataFolder, "where the progress and settings live")->type_name("DIR");
    cli.add_option("--services", app.servicesFolder,
                   "the simulated game services' folder (default: services/ in the data folder)")
        ->type_name("DIR");
    dogbed::AddCheckedOption(cli, "--seed", "N", "the seed of the game's random numbers (headless)",
                             [&app](const std::string& value) -> std::optional<std::string> {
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
                                 return std::nullopt;
                             });
    dogbed::AddCheckedOption(cli, "--cloud", "URL",
                             "keep the saved games on the game's own saves service at URL (dogbed-cloud) in "
                             "place of the simulated game services",
                             [args](const std::string& value) { return TakeCloudUrl(args, value); });
    dogbed::AddCheckedOption(
        cli, "--cloud-code", "CODE",
        "sign in to the account of this transfer code (XXXX-XXXX-XXXX-XXXX) and merge its "
        "progress, as the link of another device's options panel does (needs --cloud)",
        [args](const std::string& value) { return TakeCloudCode(args, value); });
    cli.add_flag("--dev", args->developerTools,
                 "the developer tools: P writes developer progress, a hand follows the dragged dog, C saves "
                 "numbered screenshots");
    cli.final_callback([args] {
        dogbed::CheckWindowProgramArguments(args->shared);
        if (!args->cloudCode.empty() && args->cloudUrl.empty()) throw CLI::ValidationError(kCodeNeedsCloud);
        if (args->shared.app.headless && !args->shared.sizeGiven) {
            args->shared.app.width = 1080;
            args->shared.app.height = 1920;
        }
    });
}
#endif

// The game's own saves service in place of the simulator: in the window the player answers the sign-in
// panel; headless the sign-in is made at once, and scripted time waits for the network's answers.
void UseCloud(dogbed::Engine& engine, const Arguments& args) {
    auto cloud = std::make_unique<dogbed::CloudGameServices>(engine, args.cloudUrl, engine.servicesFolder());
    cloud->settings.promptOnScreen = !args.shared.app.headless;
    cloud->waitForAnswers = args.shared.app.headless;
    if (!args.cloudCode.empty()) cloud->UseTransferCode(args.cloudCode);
    engine.SetGameServices(std::move(cloud));
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
#ifdef __EMSCRIPTEN__
    if (std::optional<int> exit = ReadPageArguments(argc, argv, &args)) return *exit;
#else
    CLI::App cli{
        "Dog Bed: play in a window, or with --headless run a script without a window "
        "(see ScriptRunner.h for its commands).",
        "dogbed"};
    AddOptions(cli, &args);
    if (std::optional<int> exit = dogbed::ParseCommandLine(cli, argc, argv)) return *exit;
#endif
    const dogbed::WindowProgram game{.name = "dogbed", .suggestHeadless = true, .drawSteppedFrames = true};
    return dogbed::RunWindowProgram(game, args.shared, [&args](dogbed::Engine& engine) {
        if (!args.cloudUrl.empty()) UseCloud(engine, args);
        dogbed::BuildGameScene(engine, args.developerTools);
    });
}
