// StateReport: the game's part of a state dump.
#include "scenes/StateReport.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "game/board/GridControl.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/state/GameControl.h"

namespace dogbed {
namespace {

// Gives the engine's state dumps the game's part of the picture. Awake registers a hook, and each
// time it runs it looks up the game, grid and loader components afresh and copies their present
// values into the JSON, so a component that isn't there leaves its keys out. The helpers here turn
// vectors, pieces and the daily record into JSON and change nothing in the game.
nlohmann::json Vec(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

nlohmann::json Pieces(const BlockLoader& loader) {
    nlohmann::json pieces = nlohmann::json::array();
    for (size_t i = 0; i < loader.blockObjs.size(); ++i) {
        const BlockControl* piece = loader.Piece(i);
        // A slot without a piece or without its loaded entry is skipped. "index" keeps the slot
        // number, so with slot 1 empty the list reads 0, 2, and a reader must not count positions.
        if (!piece || i >= loader.tempList.size() || !loader.tempList[i]) continue;
        nlohmann::json cells = nlohmann::json::array();
        for (const glm::vec3& cell : piece->blockPositions) cells.push_back(Vec(cell));
        pieces.push_back({{"index", i},
                          {"type", loader.tempList[i]->type},
                          {"position", Vec(piece->transform().position())},
                          {"rotation", piece->rotation},
                          {"solutionRotation", loader.tempList[i]->rotation},
                          {"blockPlaced", piece->blockPlaced},
                          {"blockOrigin", Vec(piece->blockOrigin)},
                          {"blockPositions", cells},
                          {"solution", Vec(loader.SolutionPoint(i))}});
    }
    return pieces;
}

// Today's daily puzzle and the streak, as the player sees them now.
nlohmann::json Daily(const GameControl& game) {
    const CivilDate today = game.today();
    return {{"date", FormatDate(today)},
            {"solved", game.dailySolved(today)},
            {"streak", game.dailyStreakNow()},
            {"best", game.dailyStreak.best}};
}

}  // namespace

void StateReport::Awake() {
    // The hook captures this, so it must not outlive the component; OnDestroy removes it by the
    // number kept here.
    hook_ = engine().ui().AddStateHook([this](nlohmann::json& state) {
        if (GameControl* game = GetComponent<GameControl>()) {
            state["levelData"] = game->levelData;
            state["level"] = game->level;
            state["world"] = game->world;
            state["daily"] = Daily(*game);
            state["twist"] = {{"levelsWon", game->twistProgress.levelsWon}};
        }
        if (GridControl* grid = GetComponent<GridControl>(); grid && !grid->gridString.empty())
            state["grid"] = grid->gridString;
        if (BlockLoader* loader = GetComponent<BlockLoader>()) state["pieces"] = Pieces(*loader);
    });
}

void StateReport::OnDestroy() {
    engine().ui().RemoveStateHook(hook_);
}

}  // namespace dogbed
