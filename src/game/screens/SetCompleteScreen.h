// After the last level of a set: a moment for the whole set, its hearts, and a way back to the sets.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace dogbed {

class GameObject;
class Image;
class Text;

class SetCompleteScreen {
  public:
    struct Widgets {
        GameObject* panelSetComplete = nullptr;
        Text* txtSetComplete = nullptr;
        Text* txtSetHearts = nullptr;
        std::array<Image*, 3> setCompleteHearts{};
    };
    void Bind(const Widgets& widgets) { w_ = widgets; }

    // `setHearts` is every level's best hearts in the set added up; `hearts` what the last win earned.
    void Show(const std::string& setWord, int32_t setHearts, int32_t hearts);
    void Hide();
    bool Shown() const;

  private:
    Widgets w_;
};

}  // namespace dogbed
