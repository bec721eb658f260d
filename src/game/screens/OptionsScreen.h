// The options panel over the game screen: the sound and colour-blind coats switches, the cloud button with
// when progress last reached the cloud (a second press signs out), with the game's own saves service the
// transfer code and its QR code below the card and the account's deletion offered beside the sign-out, and
// the way to the level selection.
#pragma once

#include <vector>

namespace dogbed {

class Button;
class GameObject;
class Image;
class KorvelSocial;
class Text;
class WideCanvasPlace;

class OptionsScreen {
  public:
    // Below the options card while an account of the game's own saves service is signed in: the transfer
    // code with its link's QR code, or, while the sign-out is offered, the account's deletion.
    struct CloudAccountWidgets {
        GameObject* panel = nullptr;
        Image* qr = nullptr;
        Text* txtTransferCode = nullptr;
        Button* btnDelete = nullptr;
        Text* txtDelete = nullptr;
        // On a phone on its side there is no room below the options card: the account card stands beside
        // it where the screen is wide enough, the options card moving aside by optionsShift. besidePlaces
        // (the account card's and its parts') hold that layout as their wide place; besideWidth is what the
        // two cards need across, in the options card's units.
        WideCanvasPlace* optionsPlace = nullptr;
        float optionsShift = 0.0f;
        float besideWidth = 0.0f;
        std::vector<WideCanvasPlace*> besidePlaces;
    };
    struct Widgets {
        GameObject* panelOptions = nullptr;
        // The two faces of each switch; exactly one is shown.
        GameObject* soundOn = nullptr;
        GameObject* soundOff = nullptr;
        GameObject* colourBlindOn = nullptr;
        GameObject* colourBlindOff = nullptr;
        // The cloud button and its label ("Cloud save", or "Signed in" once signed in), and under it when
        // progress last reached the cloud.
        Button* btnCloud = nullptr;
        Text* txtCloud = nullptr;
        Text* txtCloudStatus = nullptr;
        CloudAccountWidgets cloudAccount;
    };
    void Bind(const Widgets& widgets) { w_ = widgets; }

    // `social` is the game services' link (null: signed out); `now` the engine's time, since an offer to
    // sign out or delete stands a few seconds.
    void Open(KorvelSocial* social, double now);
    void Close();
    bool Shown() const;
    void ShowSound(bool on);
    void ShowColourBlindCoats(bool on);
    void ShowCloudState(KorvelSocial* social, double now);
    // A signed-out player asks to sign in; a signed-in one is offered to sign out, and signs out with a
    // second press.
    void PressCloud(KorvelSocial* social, double now);
    // Offered beside Sign out: a first press asks to confirm, a second deletes the account.
    void PressDeleteAccount(KorvelSocial* social, double now);

  private:
    void ShowCloudAccount(KorvelSocial* social);
    void PlaceCloudAccount(bool shown);
    bool RoomBesideOptions() const;

    Widgets w_;
    bool signOutOffered_ = false;
    double signOutOfferedAt_ = 0;
    bool deleteOffered_ = false;  // the deletion waits for its confirming press
    bool deleteFailed_ = false;   // the last deletion got no answer
};

}  // namespace dogbed
