// The simulated ad network and game services as the services an engine starts with: what every program
// and test picks unless it plugs a real client in.
#pragma once

#include "engine/Engine.h"

namespace dogbed {

// The simulators, the game services keeping their state in the engine's services folder.
ServiceMakers SimulatedServices();

}  // namespace dogbed
