// The headless backend's frame stepping.
#include "backends/headless/HeadlessBackend.h"

#include <utility>

#include "services/SimulatedServices.h"

namespace dogbed {

// Owns an Engine and the folder it keeps its data in, filling unset options with a temporary
// folder and the simulators before the engine is built. RunFor and RunUntil then advance it by
// repeated fixed-size Steps against the engine's own clock.
HeadlessBackend::HeadlessBackend(HeadlessOptions options) : options_(std::move(options)) {
    if (options_.dataFolder.empty()) {
        tempData_ = TempFolder::ForThisRun("dogbed-data");
        options_.dataFolder = tempData_->path();
    }
    EngineConfig config;
    config.dataFolder = options_.dataFolder;
    config.assetsRoot = options_.assetsRoot;
    config.screenWidth = options_.screenWidth;
    config.screenHeight = options_.screenHeight;
    config.seed = options_.seed;
    config.date = options_.date;
    config.services = options_.services ? options_.services : SimulatedServices();
    engine_ = std::make_unique<Engine>(config);
}

HeadlessBackend::~HeadlessBackend() {
    engine_.reset();  // before the data folder goes
    tempData_.reset();
}

void HeadlessBackend::RunFor(float seconds) {
    // The small slack stops a clock that rounding left just short of the target from costing an
    // extra frame.
    double target = engine_->time() + seconds - 1e-6;
    while (engine_->time() < target) Step();
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& condition, float maxSeconds) {
    double limit = engine_->time() + maxSeconds;
    // The condition is tested before the time limit, so one that already holds costs no frame, and
    // one met by the last step still counts.
    while (!condition()) {
        if (engine_->time() >= limit) return false;
        Step();
    }
    return true;
}

}  // namespace dogbed
