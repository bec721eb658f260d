// The mode selection: the three sets and Twist with the progress of each, and the daily puzzle's button
// with today's date, ticked once today's puzzle is solved.
#pragma once

namespace dogbed {

class GameControl;
class GameObject;
class Text;

class ModeSelectScreen {
  public:
    struct Widgets {
        GameObject* panelModeSelect = nullptr;
        Text* scoreEasy = nullptr;
        Text* scoreMedium = nullptr;
        Text* scoreHard = nullptr;
        Text* scoreTwist = nullptr;
        Text* txtDailyDate = nullptr;
        GameObject* dailyTick = nullptr;
    };
    void Bind(const Widgets& widgets) { w_ = widgets; }

    void Show(bool shown);
    bool Shown() const;
    // Each set's levels won out of its 300 ("12/300"); none without a game controller.
    void ShowProgress(const GameControl* game);
    void ShowDailyButton(const GameControl& game);

  private:
    Widgets w_;
};

}  // namespace dogbed
