// The win panel after a level: its set, "Level N Complete", the hints taken and the hearts they left, and
// the buttons to the levels, a replay and the next level.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dogbed {

class GameObject;
class Image;
class Text;

class WinScreen {
  public:
    struct Widgets {
        GameObject* panelWin = nullptr;
        Text* txtWinSet = nullptr;  // the set of the level won, in a line above txtLevelWon
        Text* txtLevelWon = nullptr;
        Text* txtHintsUsed = nullptr;  // what the hearts were given for
        // The hearts a win earned: earned ones are drawn in full, the others dimmed.
        std::array<Image*, 3> winHearts{};
    };
    void Bind(const Widgets& widgets) { w_ = widgets; }

    // `setWord` names the set ("Easy"; empty for none), `level` is the level's index.
    void Show(const std::string& setWord, int32_t level, int32_t hintsTaken, int32_t hearts);
    void Hide();
    bool Shown() const;

  private:
    Widgets w_;
};

}  // namespace dogbed
