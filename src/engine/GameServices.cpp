// Names of the game services' answers, for log lines.
#include "engine/GameServices.h"

namespace dogbed {

// Turns service statuses into fixed text; the views point at string literals, so they stay valid
// for the whole run.
std::string_view Name(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success:
            return "Success";
        case SignInStatus::Canceled:
            return "Canceled";
        // Breaks out to the return below, which then also answers for a value outside the enum.
        case SignInStatus::Failed:
            break;
    }
    return "Failed";
}

std::string_view Name(SavedGameStatus status) {
    switch (status) {
        case SavedGameStatus::Success:
            return "Success";
        case SavedGameStatus::AuthenticationError:
            return "AuthenticationError";
        case SavedGameStatus::BadInputError:
            return "BadInputError";
        case SavedGameStatus::InternalError:
            break;
    }
    return "InternalError";
}

}  // namespace dogbed
