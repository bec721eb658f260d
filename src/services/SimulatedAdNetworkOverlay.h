// SimulatedAdOverlay: the simulated network's rewarded advert on screen — a dark backdrop over everything,
// a card titled "Advert" with the seconds left, and a close button. It claims every touch while it shows,
// and the back key (Escape), which closes it as the close button does.
#pragma once

#include <string>

#include "engine/Component.h"
#include "services/SimulatedAdNetwork.h"

namespace dogbed {

class Button;
class Text;

class SimulatedAdOverlay : public Component {
  public:
    // Builds the overlay on its own canvas; it runs its countdown from the next frame.
    static SimulatedAdOverlay& Create(Engine& engine, SimulatedAdNetwork& network,
                                      const SimulatedAdSettings& settings, const std::string& unitId);

    Button* closeButton = nullptr;
    Button* cardButton = nullptr;
    Text* countdownText = nullptr;
    Text* captionText = nullptr;  // "seconds left", or "second left" under a 1

    const std::string& unitId() const { return unitId_; }
    float secondsLeft() const { return secondsLeft_; }
    // The close button: before the end the advert counts as skipped.
    void Close();
    // The network went away first; the overlay closes without reporting.
    void Detach();

  protected:
    void Update() override;
    void OnDestroy() override;

  private:
    void Finish(AdShowCompletion state);
    AdShowCompletion EndingState(bool waitedOut) const;
    void ShowSecondsLeft();

    SimulatedAdNetwork* network_ = nullptr;
    std::string unitId_;
    SimulatedAdEnding ending_ = SimulatedAdEnding::Player;
    float secondsLeft_ = 0.0f;
    bool finished_ = false;
};

}  // namespace dogbed
