// The start screen: the game's name and the way into the sets.
#pragma once

namespace dogbed {

class GameObject;

class StartScreen {
  public:
    struct Widgets {
        GameObject* panelStart = nullptr;
    };
    void Bind(const Widgets& widgets) { w_ = widgets; }

    void Show(bool shown);
    bool Shown() const;
    // Shown, or no panel at all (a scene without screens counts as on the start screen).
    bool ShownOrAbsent() const;

  private:
    Widgets w_;
};

}  // namespace dogbed
