// Builds the game scene on an engine: what the game program shows when it starts.
#pragma once

namespace dogbed {

class Engine;

// `developerTools` adds the developer tools (--dev): never in the player's game.
void BuildGameScene(Engine& engine, bool developerTools = false);

}  // namespace dogbed
