// The hints and adverts over the game screen: the one-time hint tutorial, the hint points panel with the
// offer of a rewarded video, and the message that says how the advert ended.
#pragma once

#include <cstdint>

namespace dogbed {

class Button;
class GameObject;
class Text;

class HintsScreen {
  public:
    struct Widgets {
        GameObject* panelTutorial = nullptr;
        GameObject* panelHints = nullptr;
        Button* rewardedAds = nullptr;  // starts a rewarded video
        GameObject* panelAdResult = nullptr;
        Text* txtAdResult = nullptr;
    };
    void Bind(const Widgets& widgets) { w_ = widgets; }

    void HideAll();
    void ShowTutorial(bool shown);
    bool TutorialShown() const;
    void ShowHints(bool shown);
    bool HintsShown() const;
    // The message of how the advert ended: 0 not shown, 1 rewarded (the points asked for are there, so the
    // hint points panel closes under it), 2 skipped; any other code keeps the last message.
    void ShowAdResult(int32_t code);
    void HideAdResult();
    bool AdResultShown() const;
    void SetRewardedOffer(bool active);

  private:
    Widgets w_;
};

}  // namespace dogbed
