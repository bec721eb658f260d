// Names of the ad network's error kinds and completion states, for log lines.
#include "engine/AdNetwork.h"

namespace dogbed {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new one. A value that matches no case falls through to the last return and reads "Unknown". The
// views point at string literals, so a caller may keep them.
std::string_view Name(AdInitializationError error) {
    switch (error) {
        case AdInitializationError::InternalError:
            return "InternalError";
        case AdInitializationError::InvalidArgument:
            return "InvalidArgument";
        case AdInitializationError::AdBlockerDetected:
            return "AdBlockerDetected";
        case AdInitializationError::Unknown:
            break;
    }
    return "Unknown";
}

std::string_view Name(AdLoadError error) {
    switch (error) {
        case AdLoadError::InitializeFailed:
            return "InitializeFailed";
        case AdLoadError::InternalError:
            return "InternalError";
        case AdLoadError::InvalidArgument:
            return "InvalidArgument";
        case AdLoadError::NoFill:
            return "NoFill";
        case AdLoadError::Timeout:
            return "Timeout";
        case AdLoadError::Unknown:
            break;
    }
    return "Unknown";
}

// "InternalError" and "InvalidArgument" are also names of load and initialisation errors, so a log
// line has to say which call failed; the name alone does not.
std::string_view Name(AdShowError error) {
    switch (error) {
        case AdShowError::NotInitialized:
            return "NotInitialized";
        case AdShowError::NotReady:
            return "NotReady";
        case AdShowError::VideoPlayerError:
            return "VideoPlayerError";
        case AdShowError::InvalidArgument:
            return "InvalidArgument";
        case AdShowError::NoConnection:
            return "NoConnection";
        case AdShowError::AlreadyShowing:
            return "AlreadyShowing";
        case AdShowError::InternalError:
            return "InternalError";
        case AdShowError::Unknown:
            break;
    }
    return "Unknown";
}

// Unknown is the last enumerator here but the first in the error enums: a zero-initialised state
// reads "Completed", while a zero-initialised error reads "Unknown".
std::string_view Name(AdShowCompletion state) {
    switch (state) {
        case AdShowCompletion::Completed:
            return "Completed";
        case AdShowCompletion::Skipped:
            return "Skipped";
        case AdShowCompletion::Unknown:
            break;
    }
    return "Unknown";
}

}  // namespace dogbed
