// The start screen: the game's name, the way into the sets, and Continue, which opens the last level
// started (shown once there is one).
#pragma once

namespace dogbed {

class GameObject;

class StartScreen {
  public:
    struct Widgets {
        GameObject* panelStart = nullptr;
        GameObject* btnContinue = nullptr;
    };
    void Bind(const Widgets& widgets) { w_ = widgets; }

    void Show(bool shown);
    bool Shown() const;
    // Shown, or no panel at all (a scene without screens counts as on the start screen).
    bool ShownOrAbsent() const;
    void ShowContinue(bool shown);

  private:
    Widgets w_;
};

}  // namespace dogbed
