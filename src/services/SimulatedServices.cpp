/*
 * Hands an engine two makers, each returning a service its caller owns; the game-services maker
 * settles leftovers in the folder before the service that reads it exists, and skips that step
 * when the folder path is empty.
 */
#include "services/SimulatedServices.h"

#include <memory>

#include "services/SimulatedAdNetwork.h"
#include "services/SimulatedGameServices.h"
#include "services/SimulatedServicesFolder.h"

namespace dogbed {

ServiceMakers SimulatedServices() {
    return ServiceMakers{
        .adNetwork = [](Engine& engine) -> std::unique_ptr<AdNetwork> {
            return std::make_unique<SimulatedAdNetwork>(engine);
        },
        .gameServices = [](Engine& engine) -> std::unique_ptr<GameServices> {
            // What a crashed or killed run left in the services' folder goes first.
            if (!engine.servicesFolder().empty())
                SimulatedServicesFolder(engine.servicesFolder()).RemoveLeftovers();
            return std::make_unique<SimulatedGameServices>(engine, engine.servicesFolder());
        },
    };
}

}  // namespace dogbed
