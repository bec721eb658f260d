// GameScreens and GameNotices: what the game controller and the game services tell the screens above them.
// The scene builder hands them over (UIControl and NoticeControl in the game); where none is handed over,
// as in a test of the controller alone, nothing is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace dogbed {

class GameScreens {
  public:
    virtual ~GameScreens() = default;

    // The progress is loaded: the start screen's buttons and counters can show it.
    virtual void ProgressLoaded() = 0;
    // A level is built behind the cover: uncover it.
    virtual void FadeIn() = 0;
    virtual void LevelFailedToLoad() = 0;
    virtual void SetHintCounter() = 0;
    // The hearts the level just won earned, kept as its best (kept once however often it is asked). The
    // game asks before it saves the win, so no moment between the two saves leaves a won level without
    // its hearts; the win panel shows them.
    virtual int32_t ScoreWin() = 0;
    virtual void ShowWinPanel() = 0;
    virtual void ShowDailyWinPanel() = 0;
    // The services' breadcrumb, shown in the debug text.
    virtual void UpdateDebugText(const std::string& txt) = 0;
};

class GameNotices {
  public:
    virtual ~GameNotices() = default;

    // Where on the screen a notice may lie, in pixels from the bottom-left.
    struct Room {
        float left = 0, right = 0, bottom = 0, top = 0;
    };

    // A short message to the player that goes by itself.
    virtual void Show(const std::string& text) = 0;
    // Where a notice may lie now; asked again when the screen turns while it shows.
    using RoomFinder = std::function<std::optional<Room>()>;
    // The same, kept inside the room `findRoom` gives (the free space over a level, clear of the bed and
    // the dogs), its text smaller where the room is small; where it cannot be read there, or there is no
    // room, it shows as Show does.
    virtual void ShowIn(const std::string& text, RoomFinder findRoom) {
        (void)findRoom;
        Show(text);
    }

    // The player's notices of the game: one place for their words.
    static constexpr const char* kTapToTurn = "Tap a dog to turn it";
    static constexpr const char* kTwistTurnedAway = "Every dog lies turned away: tap a dog to turn it";
    static constexpr const char* kSaveFailed = "Progress could not be saved";
    static constexpr const char* kSavedAgain = "Progress saved";
    static constexpr const char* kProgressReset = "Saved progress was damaged and has been reset";
    static constexpr const char* kDailyReset = "The daily puzzle record was damaged and has been reset";
    static constexpr const char* kDailyKeptOff =
        "The daily puzzle record is unreadable: daily wins will not be saved";
    static constexpr const char* kTwistReset = "The Twist progress was damaged and has been reset";
    static constexpr const char* kTwistKeptOff =
        "The Twist progress is unreadable: Twist wins will not be saved";
    static constexpr const char* kCloudSaveFailed = "Cloud save failed";
    static constexpr const char* kCloudSaved = "Saved to the cloud";
    static constexpr const char* kProgressKeptOff =
        "Saved progress is unreadable: this game will not be saved";
};

}  // namespace dogbed
