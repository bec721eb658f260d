// KorvelSocial's local start.
#include "state/KorvelSocial.h"

#include "platform/Log.h"
#include "state/GameControl.h"

namespace dogbed {

// Hands the start to the game controller's LoadData, or logs an error and loads nothing without
// one.
void KorvelSocial::StartLocal() {
    if (!GameControl::Instance) {
        Log::Error("KorvelSocial: no game controller to start");
        return;
    }
    GameControl::Instance->LoadData();
}

}  // namespace dogbed
