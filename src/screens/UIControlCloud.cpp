// UIControl's cloud button in the options panel: signing in, when progress last reached the cloud, and
// signing out with a second press.
#include <chrono>

#include "platform/Engine.h"
#include "platform/UI.h"
#include "screens/UIControl.h"
#include "screens/UIPanels.h"
#include "state/KorvelSocial.h"

namespace dogbed {
namespace {

// The offer to sign out stands this long after the press that made it.
constexpr double kSignOutOfferSeconds = 4.0;

std::string Count(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "Saved to the cloud 2 min ago", in minutes, hours or days.
std::string CloudSavedText(std::optional<std::chrono::system_clock::time_point> saved,
                           std::chrono::system_clock::time_point now) {
    if (!saved) return "Not saved to the cloud yet";
    const long long minutes = std::chrono::duration_cast<std::chrono::minutes>(now - *saved).count();
    if (minutes < 1) return "Saved to the cloud just now";  // or with the clock set back since
    if (minutes < 60) return "Saved to the cloud " + std::to_string(minutes) + " min ago";
    if (minutes < 24 * 60) return "Saved to the cloud " + Count(minutes / 60, "hour", "hours") + " ago";
    return "Saved to the cloud " + Count(minutes / (24 * 60), "day", "days") + " ago";
}

}  // namespace

void UIControl::ShowCloudState() {
    const bool signedIn = social && social->signedIn;
    if (signOutOffered_ && (!signedIn || engine().time() - signOutOfferedAt_ > kSignOutOfferSeconds))
        signOutOffered_ = false;
    if (!signedIn) {
        ui::SetText(txtCloud, "Cloud save");
        ui::SetText(txtCloudStatus, "");
    } else if (signOutOffered_) {
        ui::SetText(txtCloud, "Sign out");
        ui::SetText(txtCloudStatus, "Press again to sign out");
    } else {
        ui::SetText(txtCloud, "Signed in");
        ui::SetText(txtCloudStatus,
                    CloudSavedText(social->lastCloudSave(), std::chrono::system_clock::now()));
    }
    if (btnCloud) btnCloud->interactable = true;
}

void UIControl::ButtonCloud() {
    if (!social) return;
    if (!social->signedIn) {
        social->SignInAsked();
    } else if (signOutOffered_) {
        signOutOffered_ = false;
        social->SignOut();
    } else {
        signOutOffered_ = true;
        signOutOfferedAt_ = engine().time();
    }
    ShowCloudState();
}

}  // namespace dogbed
