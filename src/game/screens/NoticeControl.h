// NoticeControl: a short message to the player that shows for a few seconds at the top of the screen and
// goes by itself (a toast): that the progress could not be saved, is saved again, or was reset. It never
// takes a touch, so the game goes on under it.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "game/state/GameScreens.h"

namespace dogbed {

class CanvasGroup;
class GameObject;
class Text;

class NoticeControl : public Component, public GameNotices {
  public:
    static constexpr float kShowSeconds = 3.5f;
    static constexpr float kFadeSeconds = 0.4f;

    // Scene: the toast shown and hidden, its text, and the group that fades it.
    GameObject* panelNotice = nullptr;
    Text* txtNotice = nullptr;
    CanvasGroup* fader = nullptr;

    // Shows the text for kShowSeconds, from now on or, while another is on screen, after it (and after any
    // waiting before it), so that two things told at once are both read. The text is logged at once.
    void Show(const std::string& text) override;
    // The text on screen, if any.
    std::optional<std::string> shown() const;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Display(const std::string& text);
    void Hide();

    std::string text_;
    std::deque<std::string> waiting_;
    float remaining_ = 0.0f;
    int stateHook_ = -1;
};

}  // namespace dogbed
