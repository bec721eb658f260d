// The headless backend's frame stepping and temporary data folders.
#include "platform/headless/HeadlessBackend.h"

#include <cstdlib>
#include <stdexcept>

namespace dogbed {

// Builds an engine from a set of options and steps it for a span of engine time or until a
// condition holds. With no data folder given, it makes a temporary one and owns it, so the engine
// has to be destroyed before that folder is removed.
TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : options_(std::move(options)) {
    if (options_.dataFolder.empty()) {
        tempData_ = std::make_unique<TempFolder>("dogbed-data");
        options_.dataFolder = tempData_->path();
    }
    EngineConfig config;
    config.dataFolder = options_.dataFolder;
    config.assetsRoot = options_.assetsRoot;
    config.screenWidth = options_.screenWidth;
    config.screenHeight = options_.screenHeight;
    config.seed = options_.seed;
    engine_ = std::make_unique<Engine>(config);
}

HeadlessBackend::~HeadlessBackend() {
    engine_.reset();  // before the data folder goes
    tempData_.reset();
}

void HeadlessBackend::RunFor(float seconds) {
    // The slack absorbs rounding in the summed frame times: a clock at 0.9999999 after a
    // one-second run from 0 counts as there, instead of costing an extra frame.
    double target = engine_->time() + seconds - 1e-6;
    while (engine_->time() < target) Step();
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& condition, float maxSeconds) {
    double limit = engine_->time() + maxSeconds;
    // Tested before the first step and again after the last, so a condition that the final step
    // fulfils still counts.
    while (!condition()) {
        if (engine_->time() >= limit) return false;
        Step();
    }
    return true;
}

}  // namespace dogbed
