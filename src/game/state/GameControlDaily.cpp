// GameControl's daily puzzles: building the level of a date and recording its win.
#include <algorithm>
#include <limits>

#include "engine/Engine.h"
#include "game/state/ControllerParts.h"
#include "game/state/GameControl.h"
#include "rules/DailyLevel.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// The daily levels use the hard set's bed size, and so its look and tray.
constexpr int32_t kDailySizeSet = 2;

// The record's day of a date. Any real date is well inside; a clock gone wild still gives a day.
int32_t DayNumber(const CivilDate& date) {
    return static_cast<int32_t>(std::clamp<int64_t>(
        DailyNumber(date), std::numeric_limits<int32_t>::min() + 1, std::numeric_limits<int32_t>::max() - 1));
}

}  // namespace

void GameControl::SetDailyLevel(const CivilDate& date) {
    dailyDate = date;
    dailyOpenedOn_ = todayNumber();
    world = kDailySizeSet + 2;
    level = 0;
}

CivilDate GameControl::today() const {
    return engine().today();
}

int32_t GameControl::todayNumber() const {
    return DayNumber(today());
}

bool GameControl::dailySolved(const CivilDate& date) const {
    return dailyStreak.Solved(DayNumber(date));
}

bool GameControl::LoadDailyLevel() {
    auto* grid = GetComponent<LevelBuilder>();
    if (!grid || !dailyDate) return false;
    Level daily;
    try {
        daily = MakeDailyLevel(*dailyDate);
    } catch (const std::exception& e) {
        Log::Error(std::string("cannot make the daily level: ") + e.what());
        return false;
    }
    Log::Info("Daily " + FormatDate(*dailyDate));
    return grid->LoadLevel(daily.grid, PieceSet(daily.pieces.begin(), daily.pieces.end()), kDailySizeSet);
}

void GameControl::WinDailyLevel() {
    // Counted on the day the puzzle was opened: today's puzzle won after midnight still extends the streak.
    if (dailyStreak.RecordSolve(DayNumber(*dailyDate), dailyOpenedOn_)) SaveWin(&GameControl::SaveDailyData);
    if (screens) screens->ShowDailyWinPanel();
}

}  // namespace dogbed
