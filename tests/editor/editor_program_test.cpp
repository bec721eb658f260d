// The level editor program run headless on a copy of a shipped set: dogs dragged onto the grid, then S,
// M and Q; the files it leaves are read back by the game itself.
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backends/headless/HeadlessBackend.h"
#include "editor/LevelCreator.h"
#include "editor/LevelFiles.h"
#include "editor/LevelFolder.h"
#include "engine/Camera.h"
#include "engine/UI.h"
#include "game/board/GridControl.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "rules/LevelCheck.h"
#include "rules/PieceKinds.h"
#include "scenes/EditorScene.h"
#include "scenes/GameplayScene.h"
#include "storage/TempFolder.h"

namespace dogbed {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(DOGBED_SOURCE_DIR) / "assets" / "levels";

struct Drag {
    int32_t kind;
    glm::vec3 target;  // where the dog's reference point is to lie
};

// In whatever turns the dogs are, none of them waiting in its slot overlaps another or the grid.
TEST(EditorScene, TheDogsWaitApartFromEachOtherAndTheGridInEveryTurn) {
    struct Square {
        int32_t owner;  // -1 for the grid
        glm::vec2 centre;
        float side;
    };
    for (int32_t side : {4, 5, 6}) {
        const std::vector<glm::vec2> slots = EditorDogSlots(side);
        ASSERT_EQ(slots.size(), static_cast<size_t>(kPieceKindCount));
        const std::vector<glm::vec3> places = EditorDogPlaces(side);
        for (int32_t kind = 0; kind < kPieceKindCount; ++kind)
            EXPECT_EQ(places[static_cast<size_t>(kind)],
                      EditorDogRestPlace(kind, 0, slots[static_cast<size_t>(kind)]));
        // The grid's cells are squares of side 1; every cell of every resting dog in each of its turns one of
        // side kEditorDogScale.
        std::vector<Square> squares;
        for (int32_t cell = 0; cell < side * side; ++cell)
            squares.push_back({-1,
                               {static_cast<float>(cell % side) - 0.5f * static_cast<float>(side - 1),
                                0.5f * static_cast<float>(side - 1) - static_cast<float>(cell / side)},
                               1.0f});
        for (int32_t kind = 0; kind < kPieceKindCount; ++kind) {
            for (int32_t turn = 0; turn < 4; ++turn) {
                const glm::vec3 place = EditorDogRestPlace(kind, turn, slots[static_cast<size_t>(kind)]);
                for (glm::ivec2 c : TurnedCells(kind, turn))
                    squares.push_back(
                        {kind, glm::vec2(place) + kEditorDogScale * glm::vec2(c), kEditorDogScale});
            }
        }
        for (size_t a = 0; a < squares.size(); ++a) {
            for (size_t b = a + 1; b < squares.size(); ++b) {
                if (squares[a].owner == squares[b].owner) continue;
                const glm::vec2 gap = glm::abs(squares[a].centre - squares[b].centre);
                const float reach = 0.5f * (squares[a].side + squares[b].side);
                EXPECT_FALSE(gap.x < reach - 1e-4f && gap.y < reach - 1e-4f)
                    << side << ": kinds " << squares[a].owner << ", " << squares[b].owner;
            }
        }
    }
}

// A bar turned where it waits stands up in its own slot, clear of the dogs below it, and lies down there
// again when turned back.
TEST(EditorScene, ADogTurnedWhereItWaitsStaysInItsSlot) {
    TempFolder work("dogbed-editor-shelf");
    std::filesystem::copy_file(kShipped / GridFileName(1), work.path() / GridFileName(1));
    std::filesystem::copy_file(kShipped / BlockFileName(1), work.path() / BlockFileName(1));
    HeadlessOptions options;
    options.assetsRoot = std::filesystem::path(DOGBED_SOURCE_DIR) / "assets";
    options.screenWidth = 1280;
    options.screenHeight = 800;
    HeadlessBackend backend(options);
    EditorScene scene = BuildEditorScene(backend.engine(), 1, work.path());
    backend.Step();
    const int32_t bar = 4;
    const glm::vec2 slot = EditorDogSlots(5)[bar];
    BlockControl& dog = *scene.creator->Dog(bar);
    for (int32_t turn : {1, 2, 3, 0}) {
        SCOPED_TRACE(turn);
        // A tap on the dog's reference cell makes it the one R turns; it is dropped where it waits.
        const glm::vec3 at = scene.camera->WorldToScreenPoint(dog.transform().position());
        backend.input().FingerDown(0, glm::vec2(at));
        backend.Step();
        backend.input().FingerUp(0);
        backend.RunFor(0.3f);
        backend.input().KeyDown("R");
        backend.RunFor(1.0f);
        EXPECT_EQ(dog.rotation, turn);
        EXPECT_TRUE(dog.resting());
        EXPECT_EQ(dog.blockOrigin, EditorDogRestPlace(bar, turn, slot));
        EXPECT_EQ(dog.transform().position(), dog.blockOrigin);
    }
}

// The line that says why a key did nothing lies clear of every dog waiting in its slot and of the grid.
TEST(EditorScene, TheNoticeLiesClearOfTheDogsAndTheGrid) {
    TempFolder work("dogbed-editor-notice");
    for (int32_t set : {0, 1, 2}) {
        std::filesystem::copy_file(kShipped / GridFileName(set), work.path() / GridFileName(set));
        std::filesystem::copy_file(kShipped / BlockFileName(set), work.path() / BlockFileName(set));
        HeadlessOptions options;
        options.assetsRoot = std::filesystem::path(DOGBED_SOURCE_DIR) / "assets";
        options.screenWidth = 1280;
        options.screenHeight = 800;
        HeadlessBackend backend(options);
        EditorScene scene = BuildEditorScene(backend.engine(), set, work.path());
        backend.Step();
        backend.input().KeyDown("S");  // nothing on the grid: refused, and said
        backend.Step();
        ASSERT_FALSE(scene.creator->notice.empty());
        GameObject* line = nullptr;
        for (const auto& object : backend.engine().objects())
            if (object->name == "EditorNotice") line = object.get();
        ASSERT_TRUE(line);
        // The text's box in screen pixels (y up), the reference canvas being the screen's own size.
        const UIRect::Frame frame = line->GetComponent<UIRect>()->canvasFrame();
        const glm::vec2 low = frame.min, high = frame.max();
        auto clear = [&](glm::vec3 world, float half) {
            const glm::vec3 a = scene.camera->WorldToScreenPoint(world - glm::vec3(half, half, 0.0f));
            const glm::vec3 b = scene.camera->WorldToScreenPoint(world + glm::vec3(half, half, 0.0f));
            return std::max(a.y, b.y) < low.y || std::min(a.y, b.y) > high.y || std::max(a.x, b.x) < low.x ||
                   std::min(a.x, b.x) > high.x;
        };
        for (GameObject* object : scene.creator->blockObjs) {
            const BlockControl& dog = *object->GetComponent<BlockControl>();
            const float scale = object->transform().localScale.x;
            for (const glm::vec3& cell : dog.blockPositions)
                EXPECT_TRUE(clear(object->transform().position() + scale * cell, 0.5f * scale))
                    << "set " << set << ", dog " << dog.blockType;
        }
        for (const glm::vec3& cell : scene.creator->cells.centres())
            EXPECT_TRUE(clear(cell, 0.5f)) << "set " << set << ", the grid";
    }
}

// Unused where the editor program is not built (without the SDL backend).
[[maybe_unused]] nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// The dogs dragged onto the grid make a level of two solutions: S refuses it, leaves the dogs there and
// the set as it was, and says why; M and Q then copy the set, and the game plays the copies.
TEST(EditorProgram, DogsDraggedOntoTheGridAreCheckedAndTheSetMirroredTurnedAndPlayable) {
#ifndef DOGBED_EDITOR_PROGRAM
    GTEST_SKIP() << "the level editor is built only with the SDL backend";
#else
    TempFolder work("dogbed-editor-run");
    const std::filesystem::path levels = work.path() / "levels";
    std::filesystem::create_directories(levels);
    for (int32_t set = 0; set < 3; ++set) {
        std::filesystem::copy_file(kShipped / GridFileName(set), levels / GridFileName(set));
        std::filesystem::copy_file(kShipped / BlockFileName(set), levels / BlockFileName(set));
    }
    // Seven dogs cover the medium set's 5 x 5 grid, whose cell (row r, column c) lies at (c - 2, 2 - r).
    const std::vector<Drag> drags = {{14, {-2, 2, 0}}, {4, {-2, 1, 0}},  {0, {2, 1, 0}}, {8, {-2, 0, 0}},
                                     {3, {1, 0, 0}},   {2, {-2, -2, 0}}, {1, {1, -2, 0}}};
    const std::vector<glm::vec3> places = EditorDogPlaces(5);
    std::ofstream script(work.path() / "edit.txt");
    script << "wait 0.1\n";
    for (const Drag& d : drags) {
        // Picked by its reference point, a held dog rides with its lowest cell 1.75 above the finger.
        const glm::vec3 from = places[static_cast<size_t>(d.kind)];
        const float lift = 1.75f - BottomPos(PieceCellOffsets(d.kind, 0)).y;
        script << "down 0 " << from.x << " " << from.y << "\nwait 0.05\n";
        script << "move 0 " << d.target.x << " " << d.target.y - lift << "\nwait 0.6\nup 0\nwait 0.05\n";
    }
    script << "state " << (work.path() / "placed.json").string() << "\n";
    script << "key S\nwait 0.05\n";
    script << "state " << (work.path() / "refused.json").string() << "\n";
    script << "key M\nwait 0.05\nkey Q\nwait 0.05\n";
    script << "state " << (work.path() / "done.json").string() << "\n";
    script.close();
    const std::string command = std::string(DOGBED_EDITOR_PROGRAM) + " --headless --size 640x400 --levels '" +
                                levels.string() + "' --set 1 --script '" +
                                (work.path() / "edit.txt").string() + "' > '" +
                                (work.path() / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << std::ifstream(work.path() / "log.txt").rdbuf();

    const nlohmann::json placed = ReadJson(work.path() / "placed.json");
    ASSERT_TRUE(placed.is_object());
    for (const char* key : {"levels", "gridOrigin", "columns", "rows", "cells", "occupied", "pieces"})
        EXPECT_TRUE(placed.contains(key)) << key;
    EXPECT_EQ(placed["levels"], 300);
    EXPECT_EQ(placed["gridOrigin"], nlohmann::json({-2.5, 2.5, 0.0}));
    EXPECT_EQ(placed["occupied"], nlohmann::json(std::vector<bool>(25, true)));
    ASSERT_EQ(placed["pieces"].size(), 23u);
    for (const char* key :
         {"index", "type", "rotation", "position", "blockPositions", "blockOrigin", "blockPlaced", "scale"})
        EXPECT_TRUE(placed["pieces"][0].contains(key)) << key;
    const nlohmann::json refused = ReadJson(work.path() / "refused.json");
    EXPECT_EQ(refused["levels"], 300);
    EXPECT_EQ(refused["occupied"], placed["occupied"]) << "the dogs stay on the grid";
    EXPECT_EQ(refused["notice"], "S refused: it has more than one solution");
    EXPECT_EQ(ReadJson(work.path() / "done.json")["levels"], 500);
    // Beside the level files, by default.
    const std::optional<Bytes> log = Files::Read(levels / "dogbed-editor.log", ReadLimit::kLevelSet).get();
    ASSERT_TRUE(log);
    EXPECT_NE(std::string(log->begin(), log->end()).find("S refused: it has more than one solution"),
              std::string::npos);

    // The mirrors of levels 0 to 99, then the turns of those mirrors.
    std::vector<std::string> problems;
    const std::vector<Level> set = ReadLevelSet(levels, 1, problems);
    ASSERT_EQ(set.size(), 500u);
    for (size_t i = 300; i < 500; ++i) EXPECT_TRUE(CoverProblems(set[i]).empty()) << "level " << i;

    // The game loads the new levels from the files the editor wrote.
    HeadlessOptions options;
    options.assetsRoot = levels;
    HeadlessBackend game(options);
    GameplayScene scene;
    game.engine().Build([&] { scene = BuildGameplayScene(game.engine()); });
    scene.grid->gridText[1] = GridFileName(1);
    scene.loader->blockText[1] = BlockFileName(1);
    game.Step();
    for (int32_t level : {300, 301, 401, 499}) {
        scene.grid->UnloadLevel();
        game.Step();
        EXPECT_TRUE(scene.grid->LoadLevel(1, level)) << level;
        EXPECT_EQ(scene.loader->tempList.size(), set[static_cast<size_t>(level)].pieces.size()) << level;
    }

    // --log puts the log elsewhere.
    const std::filesystem::path elsewhere = work.path() / "elsewhere.log";
    const std::string logged = std::string(DOGBED_EDITOR_PROGRAM) + " --headless --levels '" +
                               levels.string() + "' --set 1 --log '" + elsewhere.string() + "' --script '" +
                               (work.path() / "edit.txt").string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(logged.c_str()), 0);
    const std::optional<Bytes> text = Files::Read(elsewhere, ReadLimit::kLevelSet).get();
    ASSERT_TRUE(text);
    EXPECT_NE(std::string(text->begin(), text->end()).find("Started"), std::string::npos);
#endif
}

}  // namespace
}  // namespace dogbed
