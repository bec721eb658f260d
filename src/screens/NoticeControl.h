// NoticeControl: a short message to the player that shows for a few seconds at the top of the screen and
// goes by itself (a toast): that the progress could not be saved, is saved again, or was reset. It never
// takes a touch, so the game goes on under it.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/Component.h"

namespace dogbed {

class CanvasGroup;
class GameObject;
class Text;

class NoticeControl : public Component {
  public:
    static inline NoticeControl* Instance = nullptr;

    static constexpr float kShowSeconds = 3.5f;
    static constexpr float kFadeSeconds = 0.4f;

    // Scene: the toast shown and hidden, its text, and the group that fades it.
    GameObject* panelNotice = nullptr;
    Text* txtNotice = nullptr;
    CanvasGroup* fader = nullptr;

    // Shows the text for kShowSeconds, from now on or, while another is on screen, after it (and after any
    // waiting before it), so that two things told at once are both read. The text is logged at once.
    void Show(const std::string& text);
    // The text on screen, if any.
    std::optional<std::string> shown() const;

    // The player's notices of the game: one place for their words.
    static constexpr const char* kSaveFailed = "Progress could not be saved";
    static constexpr const char* kSavedAgain = "Progress saved";
    static constexpr const char* kProgressReset = "Saved progress was damaged and has been reset";
    static constexpr const char* kDailyReset = "The daily puzzle record was damaged and has been reset";
    static constexpr const char* kDailyKeptOff =
        "The daily puzzle record is unreadable: daily wins will not be saved";
    static constexpr const char* kProgressKeptOff =
        "Saved progress is unreadable: this game will not be saved";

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
