// AdControl's calls to the ad network and its handling of the network's notifications.
#include "game/ads/AdControl.h"

#include "engine/Engine.h"
#include "game/state/GameControl.h"
#include "storage/Log.h"

namespace dogbed {

AdNetwork& AdControl::ads() const {
    return network ? *network : engine().adNetwork();
}

void AdControl::OnDestroy() {
    // Notifications still on their way must not reach a wrapper that is gone.
    ads().Forget(dynamic_cast<const void*>(this));
}

void AdControl::InitializeAdsNoBanner() {
    // The network's own test mode stays off: `testMode` is the board's layout check, not the network's.
    ads().Initialize(gameId(), false, this);
}

void AdControl::InitializationComplete() {
    LoadRewardedAd();
}

void AdControl::LoadRewardedAd() {
    ads().Load(rewardedUnit(), this);
}

void AdControl::ShowRewardedVideo() {
    Log::Info("Show Rewarded Ad");
    if (!rewardedLoaded) return;
    if (!ads().IsInitialized()) {
        Log::Info("Rewarded video is not ready at the moment. Please try again later!");
        return;
    }
    ads().Show(rewardedUnit(), this);
    rewardedLoaded = false;
    rewardedShowing_ = true;
}

void AdControl::OnInitializationComplete() {
    Log::Info("Ad initialization complete.");
    InitializationComplete();
}

void AdControl::OnInitializationFailed(AdInitializationError error, const std::string& message) {
    Log::Error("Ad initialization failed: " + std::string(Name(error)) + " - " + message);
}

void AdControl::OnAdLoaded(const std::string& unitId) {
    if (unitId == rewardedUnit()) rewardedLoaded = true;
}

void AdControl::OnAdFailedToLoad(const std::string& unitId, AdLoadError error, const std::string& message) {
    Log::Error("Error loading Ad Unit: " + unitId + " - " + std::string(Name(error)) + " - " + message);
}

void AdControl::OnAdShowFailure(const std::string& unitId, AdShowError error, const std::string& message) {
    Log::Error("Error showing Ad Unit " + unitId + ": " + std::string(Name(error)) + " - " + message);
    if (unitId == rewardedUnit()) rewardedShowing_ = false;
}

void AdControl::OnAdShowComplete(const std::string& unitId, AdShowCompletion state) {
    if (unitId != rewardedUnit()) return;
    // One show is rewarded once, even if the network reports its end twice.
    if (!rewardedShowing_) {
        Log::Warning("Ignored a second end report for Ad Unit " + unitId);
        return;
    }
    rewardedShowing_ = false;
    if (state == AdShowCompletion::Completed) {
        if (GameControl::Instance) GameControl::Instance->AddCoins(kRewardPoints);
        ReportResult(kResultRewarded);
    } else {
        // Skipped or left undetermined: nothing is granted, and the player is asked to try again later.
        Log::Warning("The ad did not finish due to an error.");
        ReportResult(kResultNotShown);
    }
    LoadRewardedAd();
}

void AdControl::ReportResult(int32_t code) {
    if (showResult) showResult(code);
}

}  // namespace dogbed
