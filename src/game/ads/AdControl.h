// AdControl: the game's only contact with the ad network. It initialises the client at start-up, keeps one
// rewarded video loaded, shows it when the player asks, and turns a watched advert into 5 hint points and
// a message (a skipped or broken one into a message only: "skipped" says the player closed it early).
//
// States: not initialised -> loading -> ready (`rewardedLoaded`) -> showing -> loading again after the
// advert ends. A failed initialisation, load or show is logged and not retried, so rewarded videos stay
// unavailable until the next start.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/AdNetwork.h"
#include "engine/Component.h"
#include "game/state/ControllerParts.h"

namespace dogbed {

class AdControl : public Component,
                  public AdInitializationListener,
                  public AdLoadListener,
                  public AdShowListener,
                  public AdStarter {
  public:
    static constexpr int32_t kRewardPoints = 5;
    // Result codes of a rewarded advert, as `showResult` is given them.
    static constexpr int32_t kResultNotShown = 0;
    static constexpr int32_t kResultRewarded = 1;

    // Scene values: which platform's identifiers to use, and those identifiers.
    bool isAndroid = true;
    std::string gameIdAndroid;
    std::string gameIdIos;
    std::string rewardedUnitId;
    std::string rewardedUnitIdiOS;
    // While on, a full bed is never reported as a win (a layout check mode of the scene). Never passed
    // to the ad network.
    bool testMode = false;

    // A rewarded advert is loaded and has not been shown yet.
    bool rewardedLoaded = false;

    // The network used; the engine's when left null.
    AdNetwork* network = nullptr;
    // Shows the player how a rewarded advert ended (UIControl.RewardedAdComplete in the game), handed over
    // by the scene builder; nothing is shown while it is empty.
    std::function<void(int32_t code)> showResult;

    void InitializeAdsNoBanner() override;
    void ShowRewardedVideo();
    void InitializationComplete();
    void LoadRewardedAd();

    const std::string& gameId() const { return isAndroid ? gameIdAndroid : gameIdIos; }
    const std::string& rewardedUnit() const { return isAndroid ? rewardedUnitId : rewardedUnitIdiOS; }
    // Between a show and the report of how it ended.
    bool rewardedShowing() const { return rewardedShowing_; }

    // Ad network notifications.
    void OnInitializationComplete() override;
    void OnInitializationFailed(AdInitializationError error, const std::string& message) override;
    void OnAdLoaded(const std::string& unitId) override;
    void OnAdFailedToLoad(const std::string& unitId, AdLoadError error, const std::string& message) override;
    void OnAdShowFailure(const std::string& unitId, AdShowError error, const std::string& message) override;
    void OnAdShowStart(const std::string&) override {}
    void OnAdShowClick(const std::string&) override {}
    void OnAdShowComplete(const std::string& unitId, AdShowCompletion state) override;

  protected:
    void OnDestroy() override;

  private:
    AdNetwork& ads() const;
    void ReportResult(int32_t code);

    bool rewardedShowing_ = false;
};

}  // namespace dogbed
