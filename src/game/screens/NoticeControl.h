// NoticeControl: a short message to the player that shows for a few seconds at the top of the screen and
// goes by itself (a toast): that the progress could not be saved, is saved again, or was reset. A level's
// own notices (how to turn a dog) lie in the free room the level gives them instead, so they cover neither
// the bed nor the dogs. It never takes a touch, so the game goes on under it.
#pragma once

#include <deque>
#include <glm/vec2.hpp>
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
    void ShowIn(const std::string& text, RoomFinder findRoom) override;
    // The text on screen, if any.
    std::optional<std::string> shown() const;

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Told {
        std::string text;
        RoomFinder findRoom;
    };
    void Tell(const Told& told);
    void Display(const Told& told);
    // The card where the shown notice's room is now, or at the top.
    void LayOut();
    void Hide();
    // The card in `room` at the largest text size (up to the usual one) its words fit at; false where even
    // the smallest readable size does not fit.
    bool LayOutIn(const std::string& text, const Room& room);
    void LayOutAtTop();

    std::string text_;
    RoomFinder findRoom_;
    // The screen size the card was laid out for: a turn lays it out again.
    int laidOutWidth_ = 0, laidOutHeight_ = 0;
    std::deque<Told> waiting_;
    float remaining_ = 0.0f;
    int stateHook_ = -1;
    // The card and its text as the screen lays them out at the top.
    struct Placement {
        glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{0.0f};
        float fontSize = 0.0f;
    };
    std::optional<Placement> atTop_;
};

}  // namespace dogbed
