/*
 * Drives the options panel, most of it the cloud account's state. The sign-out and deletion offers
 * are flags that the presses set; ShowCloudState drops offers that have run out, writes the cloud
 * button's texts and passes on to ShowCloudAccount, which fills the account card and has
 * PlaceCloudAccount lay it out. An offer's time runs out only when ShowCloudState is called, so it
 * has to be called regularly while the panel is open.
 */
#include "game/screens/OptionsScreen.h"

#include <chrono>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "game/screens/UIPanels.h"
#include "game/screens/WideCanvasPlace.h"
#include "game/state/KorvelSocial.h"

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
    // The cast and the divisions below cut off the rest: 59 seconds count as 0 minutes, 125
    // minutes read "2 hours" and 1500 read "1 day".
    const long long minutes = std::chrono::duration_cast<std::chrono::minutes>(now - *saved).count();
    if (minutes < 1) return "Saved to the cloud just now";  // or with the clock set back since
    if (minutes < 60) return "Saved to the cloud " + std::to_string(minutes) + " min ago";
    if (minutes < 24 * 60) return "Saved to the cloud " + Count(minutes / 60, "hour", "hours") + " ago";
    return "Saved to the cloud " + Count(minutes / (24 * 60), "day", "days") + " ago";
}

}  // namespace

void OptionsScreen::Open(KorvelSocial* social, double now) {
    signOutOffered_ = false;
    deleteOffered_ = false;
    ui::Show(w_.panelOptions, true);
    ShowCloudState(social, now);
}

void OptionsScreen::Close() {
    signOutOffered_ = false;
    deleteOffered_ = false;
    ui::Show(w_.panelOptions, false);
}

bool OptionsScreen::Shown() const {
    return ui::Shown(w_.panelOptions);
}

void OptionsScreen::ShowSound(bool on) {
    ui::Show(w_.soundOn, on);
    ui::Show(w_.soundOff, !on);
}

void OptionsScreen::ShowColourBlindCoats(bool on) {
    ui::Show(w_.colourBlindOn, on);
    ui::Show(w_.colourBlindOff, !on);
}

void OptionsScreen::ShowCloudState(KorvelSocial* social, double now) {
    // A null link counts as signed out, so the last branch below, which uses social without a
    // test, is reached only with a link.
    const bool signedIn = social && social->signedIn;
    if (social && social->TakeDeletionFailure()) {
        // Offered again, saying why nothing happened.
        signOutOffered_ = true;
        // Timed from now, so the failure message gets its full 4 seconds before the lapse below
        // clears it.
        signOutOfferedAt_ = now;
        deleteFailed_ = true;
    }
    const bool deleting = social && social->deletingAccount();
    // The offer lapses after more than 4 seconds, or at once when signed out, but not while a
    // deletion runs: one made at 10.0 still stands at 14.0 and is gone at 14.1. The delete
    // confirmation falls with it.
    if (signOutOffered_ && !deleting && (!signedIn || now - signOutOfferedAt_ > kSignOutOfferSeconds)) {
        signOutOffered_ = false;
        deleteOffered_ = false;
        deleteFailed_ = false;
    }
    if (!signedIn) {
        ui::SetText(w_.txtCloud, "Cloud save");
        ui::SetText(w_.txtCloudStatus, "Not signed in");
    } else if (signOutOffered_) {
        ui::SetText(w_.txtCloud, "Sign out");
        ui::SetText(w_.txtCloudStatus, "Press again to sign out");
    } else {
        ui::SetText(w_.txtCloud, "Signed in");
        ui::SetText(w_.txtCloudStatus,
                    CloudSavedText(social->lastCloudSave(), std::chrono::system_clock::now()));
    }
    if (w_.btnCloud) w_.btnCloud->interactable = !deleting;
    ShowCloudAccount(social);
}

void OptionsScreen::ShowCloudAccount(KorvelSocial* social) {
    CloudAccountWidgets& w = w_.cloudAccount;
    if (!w.panel) return;
    const std::optional<CloudAccountView> account = social ? social->cloudAccount() : std::nullopt;
    // Both the link and the account view have to say signed in, and without a transfer code there
    // is no card. Past the return below, social and account are both set.
    const bool shown =
        social && social->signedIn && account && account->signedIn && !account->transferCode.empty();
    ui::Show(w.panel, shown);
    // Called with no card to show as well, so that the options card gives up its sideways shift.
    PlaceCloudAccount(shown);
    if (!shown) return;
    const bool deleting = social->deletingAccount();
    const bool offered = signOutOffered_ || deleting;
    if (w.qr) {
        w.qr->sprite = account->qrArt;
        ui::Show(&w.qr->gameObject(), !offered && !account->qrArt.empty());
    }
    if (w.btnDelete) {
        ui::Show(&w.btnDelete->gameObject(), offered);
        w.btnDelete->interactable = !deleting;
    }
    // The confirming press clears deleteOffered_, so the label needs the deleting test to keep its
    // wording.
    ui::SetText(w.txtDelete, deleteOffered_ || deleting ? "Delete for good" : "Delete account");
    if (deleting)
        ui::SetText(w.txtTransferCode, "Deleting the account...");
    else if (deleteFailed_)
        ui::SetText(w.txtTransferCode, "The cloud did not answer; nothing was deleted");
    else if (deleteOffered_)
        ui::SetText(w.txtTransferCode, "Press again: the cloud saves go for good");
    else if (offered)
        ui::SetText(w.txtTransferCode, "Or delete the account and its cloud saves");
    else
        ui::SetText(w.txtTransferCode, "Transfer code " + account->transferCode);
}

// The caller has already checked optionsPlace. besideWidth is scaled to canvas units: 1600 at a
// scale of 0.5 needs a canvas 800 wide.
bool OptionsScreen::RoomBesideOptions() const {
    const CloudAccountWidgets& w = w_.cloudAccount;
    const UIRect* rect = w.optionsPlace->GetComponent<UIRect>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    if (!canvas) return false;
    const float scale = w.optionsPlace->gameObject().transform().localScale.x;
    return canvas->size().x >= w.besideWidth * scale;
}

void OptionsScreen::PlaceCloudAccount(bool shown) {
    CloudAccountWidgets& w = w_.cloudAccount;
    if (!w.optionsPlace) return;
    const bool beside = shown && w.optionsPlace->TakesWidePlace() && RoomBesideOptions();
    w.optionsPlace->wide.position.x = beside ? -w.optionsShift : 0.0f;
    w.optionsPlace->Apply();
    for (WideCanvasPlace* place : w.besidePlaces) {
        place->wideAllowed = beside;
        place->Apply();
    }
    // The narrower column beside the card takes its longer lines on two.
    if (w.txtTransferCode) w.txtTransferCode->wrap = beside;
}

void OptionsScreen::PressDeleteAccount(KorvelSocial* social, double now) {
    if (!social || !social->signedIn || social->deletingAccount()) return;
    if (!deleteOffered_) {
        deleteOffered_ = true;
        deleteFailed_ = false;
        // The delete button shows only within a sign-out offer, so that offer is renewed here;
        // otherwise the confirmation could lapse moments after the first press.
        signOutOffered_ = true;
        signOutOfferedAt_ = now;  // the confirmation stands as long as a sign-out offer
    } else {
        deleteOffered_ = false;
        social->DeleteAccount();
    }
    ShowCloudState(social, now);
}

void OptionsScreen::PressCloud(KorvelSocial* social, double now) {
    if (!social) return;
    if (!social->signedIn) {
        social->SignInAsked();
    } else if (signOutOffered_) {
        // Both offers are dropped before signing out, so that a later sign-in does not begin with
        // one standing.
        signOutOffered_ = false;
        deleteOffered_ = false;
        social->SignOut();
    } else {
        signOutOffered_ = true;
        signOutOfferedAt_ = now;
    }
    ShowCloudState(social, now);
}

}  // namespace dogbed
