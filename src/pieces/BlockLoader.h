// BlockLoader: lays a level's pieces out in the tray and runs the win hearts, hints and tutorial hand.
// For now only the calls the board and the game controller make.
#pragma once

#include <cstdint>

#include "platform/Component.h"

namespace dogbed {

class BlockLoader : public Component {
  public:
    int loadCalls = 0;
    int clearCalls = 0;
    int heartsCalls = 0;

    bool LoadBlocks(int32_t w, int32_t l) {
        (void)w;
        (void)l;
        ++loadCalls;
        return true;
    }
    void ClearBlocks() { ++clearCalls; }
    void ShowHearts() { ++heartsCalls; }
    void ShowHint() {}
};

}  // namespace dogbed
