// A headless game scene with its own level files, and scripted touches in world units, for tests that
// play pieces onto the bed.
#pragma once

#include <gtest/gtest.h>

#include "backends/headless/HeadlessBackend.h"
#include "codec/ObjectStream.h"
#include "engine/Camera.h"
#include "game/board/GridControl.h"
#include "game/input/InputControl.h"
#include "game/pieces/BlockControl.h"
#include "game/pieces/BlockLoader.h"
#include "game/state/GameControl.h"
#include "scenes/GameplayScene.h"

namespace dogbed::testing {

inline HeadlessOptions OptionsWithAssets(const std::filesystem::path& root,
                                         glm::ivec2 screen = {1080, 1920}) {
    HeadlessOptions options;
    options.assetsRoot = root;
    options.screenWidth = screen.x;
    options.screenHeight = screen.y;
    return options;
}

class PlayFixture : public ::testing::Test {
  protected:
    // Level files for the easy set, then the scene; the assets folder is empty unless a test writes it.
    void WriteLevels(const GridList& grids, const BlockList& blocks) {
        ASSERT_TRUE(Files::WriteAtomic(assets.path() / "grids.dat", ObjectStream::WriteGridList(grids)));
        ASSERT_TRUE(Files::WriteAtomic(assets.path() / "blocks.dat", ObjectStream::WriteBlockList(blocks)));
    }
    void BuildScene(const std::filesystem::path& assetsRoot = {}) {
        backend = std::make_unique<HeadlessBackend>(
            OptionsWithAssets(assetsRoot.empty() ? assets.path() : assetsRoot, screenSize));
        engine().Build([&] { scene = BuildGameplayScene(engine()); });
        if (assetsRoot.empty()) {
            scene.grid->gridText[0] = "grids.dat";
            scene.loader->blockText[0] = "blocks.dat";
        }
        backend->Step();
    }
    bool Load(int set, int level) {
        scene.game->SetLevel(level, set + 2);
        scene.grid->UnloadLevel();
        bool built = scene.grid->LoadLevel(set, level);
        backend->Step();
        return built;
    }

    Engine& engine() { return backend->engine(); }
    Input& input() { return backend->input(); }
    BlockControl& piece(size_t i) { return *scene.loader->Piece(i); }
    glm::vec3 position(size_t i) { return piece(i).transform().position(); }

    glm::vec2 Screen(glm::vec2 world) {
        glm::vec3 p = scene.camera->WorldToScreenPoint(glm::vec3(world, 0.0f));
        return {p.x, p.y};
    }
    void Down(int finger, glm::vec2 world) { input().FingerDown(finger, Screen(world)); }
    void Move(int finger, glm::vec2 world) { input().FingerMove(finger, Screen(world)); }
    void Up(int finger) { input().FingerUp(finger); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) backend->Step();
    }
    // Picks piece i up by its anchor cell (a reference point may lie between cells), carries it so that
    // its reference point ends at `target`, waits for it to settle and lets go.
    void DragPieceTo(size_t i, glm::vec2 target) {
        glm::vec3 anchor = piece(i).blockPositions[0] * piece(i).transform().localScale.x;
        glm::vec2 grab(position(i) + anchor);
        Down(0, grab);
        Frames(1);
        ASSERT_EQ(scene.input->selectedObject(), &piece(i).gameObject())
            << "piece " << i << " not picked at " << grab.x << "," << grab.y << " selected "
            << (scene.input->selectedObject() ? scene.input->selectedObject()->name : "none") << " held "
            << scene.input->objectSelected;
        // The piece keeps its sideways offset from the finger and rides above it.
        glm::vec2 offset{position(i).x - grab.x, 1.75f - piece(i).bottomPos().y};
        glm::vec2 finger = target - offset;
        for (int step = 1; step <= 10; ++step) {
            Move(0, grab + (finger - grab) * (static_cast<float>(step) / 10.0f));
            Frames(1);
        }
        Frames(40);
        Up(0);
        Frames(1);
    }
    // Taps piece i on its anchor cell and waits for the turn that a tap gives to end; the piece is then the
    // dog the turn key turns.
    void Tap(size_t i) {
        glm::vec3 anchor = piece(i).blockPositions[0] * piece(i).transform().localScale.x;
        Down(0, glm::vec2(position(i) + anchor));
        Frames(1);
        Up(0);
        Frames(25);
    }
    // The turn key, and frames enough for the turn to end.
    void Turn() {
        input().KeyDown("R");
        Frames(25);
    }
    std::vector<bool> occupancy() const { return scene.grid->cells.Occupancy(); }

    TempFolder assets;
    glm::ivec2 screenSize{1080, 1920};  // set before BuildScene
    std::unique_ptr<HeadlessBackend> backend;
    GameplayScene scene;
};

}  // namespace dogbed::testing
