// The options panel over the game screen: the sound switch, the cloud button with when progress last
// reached the cloud, and the way to the level selection.
#pragma once

namespace dogbed {

class Button;
class GameObject;
class KorvelSocial;
class Text;

class OptionsScreen {
  public:
    struct Widgets {
        GameObject* panelOptions = nullptr;
        // The two faces of the sound switch; exactly one is shown.
        GameObject* soundOn = nullptr;
        GameObject* soundOff = nullptr;
        // The cloud button and its label ("Cloud save", or "Signed in" once signed in), and under it when
        // progress last reached the cloud.
        Button* btnCloud = nullptr;
        Text* txtCloud = nullptr;
        Text* txtCloudStatus = nullptr;
    };
    void Bind(const Widgets& widgets) { w_ = widgets; }

    // `now` is the engine's time: the offer to sign out stands a few seconds.
    void Open(KorvelSocial* social, double now);
    void Close();
    bool Shown() const;
    void ShowSound(bool on);
    void ShowCloudState(KorvelSocial* social, double now);
    // A signed-out player asks to sign in; a signed-in one is offered to sign out, and signs out with a
    // second press.
    void PressCloud(KorvelSocial* social, double now);

  private:
    Widgets w_;
    bool signOutOffered_ = false;
    double signOutOfferedAt_ = 0;
};

}  // namespace dogbed
