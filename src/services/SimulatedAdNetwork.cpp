// The simulated ad network: timed answers delivered from the engine's frame, loaded units, the overlay.
#include "services/SimulatedAdNetwork.h"

#include <algorithm>
#include <utility>

#include "engine/Engine.h"
#include "services/SimulatedAdNetworkOverlay.h"

namespace dogbed {
namespace {

// The key under which a listener's answers are queued and forgotten. The cast yields the address
// of the whole object, so an object that is both a load and a show listener gets one key, though
// its two base pointers may differ. Forget must be given that same address, not that of a base.
template <class L>
const void* ObjectOf(L* listener) {
    return listener ? dynamic_cast<const void*>(listener) : nullptr;
}

}  // namespace

// The overlay lives in the engine, not here, and may outlast the network; detaching stops it from
// calling back.
SimulatedAdNetwork::~SimulatedAdNetwork() {
    if (overlay_) overlay_->Detach();
}

void SimulatedAdNetwork::Initialize(const std::string& gameId, bool testMode,
                                    AdInitializationListener* listener) {
    // Recorded before any check, so refused calls show up in requests() too.
    requests_.push_back({SimulatedAdRequest::Kind::Initialize, gameId, testMode});
    if (gameId.empty()) {
        Queue(0.0f, ObjectOf(listener), [listener] {
            if (listener)
                listener->OnInitializationFailed(AdInitializationError::InvalidArgument, "no game id given");
        });
        return;
    }
    if (settings.initializeFails) {
        Queue(settings.initializeSeconds, ObjectOf(listener), [listener] {
            if (listener)
                listener->OnInitializationFailed(AdInitializationError::InternalError,
                                                 "the simulated network was told to fail");
        });
        return;
    }
    // Asked again once running, the client only confirms, in the next frame.
    float delay = initialized_ ? 0.0f : settings.initializeSeconds;
    // `initialized_` turns true when the answer falls due, not at the call. With the default 0.5
    // seconds, a Load made straight after Initialize is still refused.
    Queue(
        delay, ObjectOf(listener),
        [listener] {
            if (listener) listener->OnInitializationComplete();
        },
        [this] { initialized_ = true; });
}

void SimulatedAdNetwork::Load(const std::string& unitId, AdLoadListener* listener) {
    requests_.push_back({SimulatedAdRequest::Kind::Load, unitId, false});
    // The queued lambda copies the id and the message, because both are references that may be
    // gone by the time the answer is given.
    auto fail = [this, unitId, listener](float delay, AdLoadError error, const std::string& message) {
        Queue(delay, ObjectOf(listener), [unitId, listener, error, message] {
            if (listener) listener->OnAdFailedToLoad(unitId, error, message);
        });
    };
    if (unitId.empty()) return fail(0.0f, AdLoadError::InvalidArgument, "no unit id given");
    if (!initialized_) return fail(0.0f, AdLoadError::InitializeFailed, "the ad network is not initialised");
    // Unlike the two refusals above, which come without delay, a missing fill takes as long as a
    // real load.
    if (settings.loadFails)
        return fail(settings.loadSeconds, AdLoadError::NoFill, "no advert to fill the unit");
    // The unit counts as loaded only once the delay has passed; a Show before that answers
    // NotReady. Since `loaded_` is a set, loading a unit twice before showing it still gives one
    // advert.
    Queue(
        settings.loadSeconds, ObjectOf(listener),
        [unitId, listener] {
            if (listener) listener->OnAdLoaded(unitId);
        },
        [this, unitId] { loaded_.insert(unitId); });
}

// Leaves the show state alone, so a Show refused while another advert runs does not disturb that
// advert's listener.
void SimulatedAdNetwork::ShowFailure(const std::string& unitId, AdShowListener* listener, AdShowError error,
                                     const std::string& message) {
    Queue(0.0f, ObjectOf(listener), [unitId, listener, error, message] {
        if (listener) listener->OnAdShowFailure(unitId, error, message);
    });
}

void SimulatedAdNetwork::Show(const std::string& unitId, AdShowListener* listener) {
    requests_.push_back({SimulatedAdRequest::Kind::Show, unitId, false});
    if (!initialized_)
        return ShowFailure(unitId, listener, AdShowError::NotInitialized,
                           "the ad network is not initialised");
    // Checked before the loaded unit is used up, so a refused Show leaves it ready for later.
    if (overlay_) return ShowFailure(unitId, listener, AdShowError::AlreadyShowing, "an advert is showing");
    if (!loaded_.contains(unitId))
        return ShowFailure(unitId, listener, AdShowError::NotReady, "no advert loaded for the unit");
    // Taken before the playing failure below, so an advert that fails to play must be loaded again
    // as well.
    loaded_.erase(unitId);  // an advert is shown once
    if (settings.showFails)
        return ShowFailure(unitId, listener, AdShowError::VideoPlayerError, "the advert could not be played");
    // Kept for the click and the ending, which the overlay reports later without naming the unit
    // or the listener.
    showingUnit_ = unitId;
    showListener_ = listener;
    showListenerObject_ = ObjectOf(listener);
    Queue(0.0f, showListenerObject_, [unitId, listener] {
        if (listener) listener->OnAdShowStart(unitId);
    });
    OpenOverlay(unitId);
}

void SimulatedAdNetwork::OpenOverlay(const std::string& unitId) {
    overlay_ = &SimulatedAdOverlay::Create(engine_, *this, settings, unitId);
}

void SimulatedAdNetwork::OverlayClicked() {
    // Empty when the caller passed no listener, has been forgotten, or the advert has already
    // finished; the queued lambda can therefore call it unchecked.
    if (!showListener_) return;
    Queue(0.0f, showListenerObject_,
          [unitId = showingUnit_, listener = showListener_] { listener->OnAdShowClick(unitId); });
}

// Clears the show state before queuing, so one advert reports one ending even though the overlay's
// destruction calls OverlayGone afterwards. `overlay_` stays set until then, and a Show in between
// still answers AlreadyShowing.
void SimulatedAdNetwork::OverlayFinished(AdShowCompletion state) {
    AdShowListener* listener = std::exchange(showListener_, nullptr);
    const void* object = std::exchange(showListenerObject_, nullptr);
    std::string unitId = std::exchange(showingUnit_, {});
    if (!listener) return;
    Queue(0.0f, object, [unitId, listener, state] { listener->OnAdShowComplete(unitId, state); });
}

void SimulatedAdNetwork::OverlayGone(SimulatedAdOverlay& overlay) {
    if (overlay_ != &overlay) return;
    overlay_ = nullptr;
    // Taken down by something else before it ended: the network cannot say how it ended.
    if (showListener_) OverlayFinished(AdShowCompletion::Unknown);
}

void SimulatedAdNetwork::Forget(const void* listenerObject) {
    // Null is also the key of answers without a listener, so it must not be used for matching.
    if (!listenerObject) return;
    pending_.Forget(listenerObject);
    // The advert itself stays on screen and runs to its end, but its clicks and ending are no
    // longer told.
    if (showListenerObject_ == listenerObject) {
        showListener_ = nullptr;
        showListenerObject_ = nullptr;
    }
}

void SimulatedAdNetwork::Poll() {
    pending_.Poll();
}

}  // namespace dogbed
