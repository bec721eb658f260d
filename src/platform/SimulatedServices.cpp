/*
 * Gives an engine makers for its simulated ad network and game services. Neither is built until
 * its lambda is called, and the services folder is read from the engine only then.
 */
#include "platform/SimulatedServices.h"

#include <memory>

#include "platform/SimulatedAdNetwork.h"
#include "platform/SimulatedGameServices.h"

namespace dogbed {

ServiceMakers SimulatedServices() {
    return ServiceMakers{
        .adNetwork = [](Engine& engine) -> std::unique_ptr<AdNetwork> {
            return std::make_unique<SimulatedAdNetwork>(engine);
        },
        .gameServices = [](Engine& engine) -> std::unique_ptr<GameServices> {
            return std::make_unique<SimulatedGameServices>(engine, engine.servicesFolder());
        },
    };
}

}  // namespace dogbed
