// The ad network client for rewarded video, as the game sees it: initialise, load a unit, show it, and
// the listener notifications that answer each call.
//
// Contract every implementation keeps (the game's handlers change panels and save progress, so they must
// run where the rest of the game runs):
//   - notifications are delivered on the engine's main thread from Poll(), which the engine calls once per
//     frame, and always in a later frame than the call that asked for them, never from inside that call;
//   - each load and show notification carries the unit id that was loaded or shown;
//   - Forget(listener) drops every notification still owed to that listener, so a listener may go away
//     at any time after calling it.
// The desktop and test builds use SimulatedAdNetwork; a phone build plugs its ad SDK in behind this.
#pragma once

#include <string>
#include <string_view>

namespace dogbed {

enum class AdInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdLoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class AdShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError
};
// How a shown advert ended: watched to the end, closed early, or a state the network cannot tell.
enum class AdShowCompletion { Completed, Skipped, Unknown };

// The error kind's name as it goes into log lines ("NoFill", "NotReady", ...).
std::string_view Name(AdInitializationError error);
std::string_view Name(AdLoadError error);
std::string_view Name(AdShowError error);
std::string_view Name(AdShowCompletion state);

class AdInitializationListener {
  public:
    virtual ~AdInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdInitializationError error, const std::string& message) = 0;
};

class AdLoadListener {
  public:
    virtual ~AdLoadListener() = default;
    virtual void OnAdLoaded(const std::string& unitId) = 0;
    virtual void OnAdFailedToLoad(const std::string& unitId, AdLoadError error,
                                  const std::string& message) = 0;
};

class AdShowListener {
  public:
    virtual ~AdShowListener() = default;
    virtual void OnAdShowFailure(const std::string& unitId, AdShowError error,
                                 const std::string& message) = 0;
    virtual void OnAdShowStart(const std::string& unitId) = 0;
    virtual void OnAdShowClick(const std::string& unitId) = 0;
    virtual void OnAdShowComplete(const std::string& unitId, AdShowCompletion state) = 0;
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    // Starts the client for this game; may be asked again, and every call is answered again.
    virtual void Initialize(const std::string& gameId, bool testMode, AdInitializationListener* listener) = 0;
    virtual bool IsInitialized() const = 0;
    // Fetches one advert of the unit; a loaded advert can be shown once.
    virtual void Load(const std::string& unitId, AdLoadListener* listener) = 0;
    // Shows the unit's loaded advert full screen.
    virtual void Show(const std::string& unitId, AdShowListener* listener) = 0;

    // Drops what is still owed to the object behind these listeners (its address as the most derived
    // object, i.e. dynamic_cast<const void*>).
    virtual void Forget(const void* listenerObject) = 0;
    // Delivers the notifications that are due; the engine calls it once per frame on the main thread.
    virtual void Poll() = 0;
};

}  // namespace dogbed
