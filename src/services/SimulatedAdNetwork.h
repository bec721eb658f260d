// SimulatedAdNetwork: the ad network of the desktop and test builds. It answers like a real client (after
// a set time, in a later frame, on the main thread) and shows a rewarded advert as a full-screen overlay
// with a countdown and a close button: closed early the advert counts as skipped, waited out as completed.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/AdNetwork.h"
#include "services/DelayedAnswers.h"

namespace dogbed {

class Engine;
class SimulatedAdOverlay;

// How a shown advert ends.
enum class SimulatedAdEnding {
    Player,     // the player decides: the close button before the countdown ends skips, waiting completes
    Completed,  // the countdown runs and the advert reports these states whatever the player does
    Skipped,
    Unknown,
};

struct SimulatedAdSettings {
    float initializeSeconds = 0.5f;
    float loadSeconds = 1.0f;
    bool initializeFails = false;
    bool loadFails = false;  // every load answers NoFill
    bool showFails = false;  // every show answers VideoPlayerError and no overlay appears
    float advertSeconds = 5.0f;
    SimulatedAdEnding ending = SimulatedAdEnding::Player;
    // The overlay's look: art for the card (sliced with `cardBorder` on art drawn at `cardArtSize`) and
    // the close button, plain shapes where a name is empty; and the canvas order that puts it over every
    // other canvas.
    std::string cardSprite;
    glm::vec4 cardBorder{0.0f};
    glm::vec2 cardArtSize{0.0f};
    std::string closeSprite;
    int sortingOrder = 1000;
};

// One call the game made, as the network received it.
struct SimulatedAdRequest {
    enum class Kind { Initialize, Load, Show };
    Kind kind;
    std::string id;  // the game id or the unit id
    bool testMode = false;
};

class SimulatedAdNetwork : public AdNetwork {
  public:
    explicit SimulatedAdNetwork(Engine& engine)
        : engine_(engine), pending_(engine, "ad network notification") {}
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    SimulatedAdSettings settings;

    void Initialize(const std::string& gameId, bool testMode, AdInitializationListener* listener) override;
    bool IsInitialized() const override { return initialized_; }
    void Load(const std::string& unitId, AdLoadListener* listener) override;
    void Show(const std::string& unitId, AdShowListener* listener) override;
    void Forget(const void* listenerObject) override;
    void Poll() override;

    const std::vector<SimulatedAdRequest>& requests() const { return requests_; }
    bool IsLoaded(const std::string& unitId) const { return loaded_.contains(unitId); }
    // The advert on screen, or null.
    SimulatedAdOverlay* overlay() const { return overlay_; }
    size_t pendingNotifications() const { return pending_.size(); }

    // Used by the overlay.
    void OverlayClicked();
    void OverlayFinished(AdShowCompletion state);
    void OverlayGone(SimulatedAdOverlay& overlay);

  private:
    // The network's own change of state happens as `effect`, even if nobody listens.
    void Queue(float delaySeconds, const void* listenerObject, std::function<void()> notify,
               std::function<void()> effect = {}) {
        pending_.Add(delaySeconds, listenerObject, std::move(notify), std::move(effect));
    }
    void ShowFailure(const std::string& unitId, AdShowListener* listener, AdShowError error,
                     const std::string& message);
    void OpenOverlay(const std::string& unitId);

    Engine& engine_;
    bool initialized_ = false;
    std::set<std::string> loaded_;
    DelayedAnswers pending_;
    std::vector<SimulatedAdRequest> requests_;
    SimulatedAdOverlay* overlay_ = nullptr;
    std::string showingUnit_;
    AdShowListener* showListener_ = nullptr;
    const void* showListenerObject_ = nullptr;
};

}  // namespace dogbed
