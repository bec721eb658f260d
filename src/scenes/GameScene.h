// Builds the game scene on an engine: what the game program shows when it starts.
#pragma once

namespace dogbed {

class Engine;

void BuildGameScene(Engine& engine);

}  // namespace dogbed
