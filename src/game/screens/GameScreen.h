// The game screen over the board: the options, reset and undo buttons, the level title, and the hint button
// with its counter badge.
#pragma once

#include <cstdint>
#include <string>

namespace dogbed {

class Button;
class GameObject;
class Text;

class GameScreen {
  public:
    struct Widgets {
        GameObject* panelGame = nullptr;
        Text* titleLevel = nullptr;
        Button* btnHint = nullptr;
        Button* btnUndo = nullptr;
        GameObject* hintCounter = nullptr;  // the badge, shown only once hints are open to the player
        Text* hintCount = nullptr;
    };
    void Bind(const Widgets& widgets) { w_ = widgets; }

    void Show(bool shown);
    bool Shown() const;
    void SetTitle(const std::string& title);
    // Hints open up with the first win (at once in a daily puzzle); until then the button is shown but
    // cannot be pressed, and the badge is hidden.
    void OpenHints(bool open);
    bool hintsOpen() const { return hintsOpen_; }
    // The points on the badge; with none left it offers more ("+").
    void ShowHintPoints(int32_t points);
    // While hints are open: the button is dimmed when no dog is left to hint (solved or hinted already).
    void DimHintButton(bool hintAvailable);
    // The undo button is dimmed when there is no move to take back.
    void DimUndoButton(bool canUndo);

  private:
    Widgets w_;
    bool hintsOpen_ = false;
};

}  // namespace dogbed
