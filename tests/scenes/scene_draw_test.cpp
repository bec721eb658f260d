// What the game scene draws, read from the engine's drawing list without a renderer: each dog's own
// picture lies over its cells, in the tray, held under a finger and in the bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/SceneDrawer.h"
#include "engine/Sprite.h"
#include "support/PlayFixture.h"

namespace dogbed {
namespace {

// Pictures by name, each "rasterised" at the size asked, as the real renderer does for art drawn steadily.
class NamedPictures : public DrawResources {
  public:
    DrawTexture Art(const std::string& name, float pixelWidth, float pixelHeight, bool) override {
        return Picture("art:" + name, pixelWidth, pixelHeight);
    }
    DrawTexture Text(const std::string& text, int pixelSize, int, int, int) override {
        return Picture("text:" + text, static_cast<float>(pixelSize) * 0.6f * static_cast<float>(text.size()),
                       static_cast<float>(pixelSize) * 1.2f);
    }
    std::string NameOf(TextureHandle handle) const {
        auto it = names_.find(handle);
        return it == names_.end() ? std::string() : it->second;
    }

  private:
    DrawTexture Picture(const std::string& name, float w, float h) {
        if (name == "art:") return {};
        auto [it, added] = handles_.try_emplace(name, static_cast<TextureHandle>(handles_.size() + 1));
        if (added) names_[it->second] = name;
        DrawTexture tex;
        tex.handle = it->second;
        tex.width = std::max(1, static_cast<int>(std::ceil(w - 0.01f)));
        tex.height = std::max(1, static_cast<int>(std::ceil(h - 0.01f)));
        tex.aspect = static_cast<float>(tex.width) / static_cast<float>(tex.height);
        return tex;
    }
    std::map<std::string, TextureHandle> handles_;
    std::map<TextureHandle, std::string> names_;
};

class SceneDrawTest : public testing::PlayFixture {
  protected:
    void SetUp() override {
        BuildScene(std::filesystem::path(DOGBED_SOURCE_DIR) / "assets");
        scene.game->levelData = {0, 10, 0, 0, 0};
        ASSERT_TRUE(Load(2, 0));  // the first hard level
        Frames(30);
    }
    const DrawList& Draw() {
        SceneDrawer(engine()).Build(pictures, screenSize.x, screenSize.y, &list);
        return list;
    }
    // Piece i's cells as output pixels (y down): centres, and the box of whole cells round them.
    std::vector<glm::vec2> CellCentres(size_t i) {
        const float scale = piece(i).transform().localScale.x;
        std::vector<glm::vec2> centres;
        for (const glm::vec3& cell : piece(i).blockPositions) {
            glm::vec3 world = position(i) + cell * scale;
            glm::vec3 at = scene.camera->WorldToScreenPoint(world);
            centres.push_back({at.x, static_cast<float>(screenSize.y) - at.y});
        }
        return centres;
    }
    float CellPixels(size_t i) {
        const float scale = piece(i).transform().localScale.x;
        return scale * static_cast<float>(screenSize.y) / (2.0f * scene.camera->orthographicSize);
    }
    // Every dog's body picture covers each of its cells and reaches no further than the box of its cells.
    void ExpectEachDogDrawnOnItsCells(const std::string& when) {
        const DrawList& drawn = Draw();
        for (size_t i = 0; i < scene.loader->blockObjs.size(); ++i) {
            const std::string body = "art:dog/" + std::to_string(scene.loader->tempList[i]->type) + "/body";
            std::vector<glm::vec2> cells = CellCentres(i);
            const float half = CellPixels(i) * 0.5f;
            glm::vec2 low = cells[0], high = cells[0];
            for (glm::vec2 c : cells) {
                low = glm::min(low, c);
                high = glm::max(high, c);
            }
            low -= half;
            high += half;
            auto inside = [](const PixelRect& r, glm::vec2 p) {
                return p.x >= static_cast<float>(r.x) && p.x <= static_cast<float>(r.x + r.w) &&
                       p.y >= static_cast<float>(r.y) && p.y <= static_cast<float>(r.y + r.h);
            };
            // The picture of this dog's kind that lies over its anchor cell (two dogs may share a kind).
            const DrawCommand* picture = nullptr;
            for (const DrawCommand& c : drawn.commands()) {
                if (pictures.NameOf(c.texture) == body && inside(c.bounds, cells[0])) picture = &c;
            }
            ASSERT_NE(picture, nullptr)
                << when << ": dog " << i << " (" << body << ") is not drawn on its cells";
            for (glm::vec2 c : cells)
                EXPECT_TRUE(inside(picture->bounds, c)) << when << ": dog " << i << " misses a cell";
            // The art's frame reaches a little past the cells (the outline's stroke), and the bounds keep a
            // pixel round it; a picture a cell off is well outside.
            const float slack = half * 0.5f + 2.0f;
            EXPECT_GE(static_cast<float>(picture->bounds.x), low.x - slack) << when << ": dog " << i;
            EXPECT_GE(static_cast<float>(picture->bounds.y), low.y - slack) << when << ": dog " << i;
            EXPECT_LE(static_cast<float>(picture->bounds.x + picture->bounds.w), high.x + slack)
                << when << ": dog " << i;
            EXPECT_LE(static_cast<float>(picture->bounds.y + picture->bounds.h), high.y + slack)
                << when << ": dog " << i;
        }
    }

    NamedPictures pictures;
    DrawList list;
};

TEST_F(SceneDrawTest, EachDogIsDrawnOnItsCellsInTheTrayHeldAndInTheBed) {
    ASSERT_GE(scene.loader->blockObjs.size(), 2u);
    ExpectEachDogDrawnOnItsCells("in the tray");

    // Held still under a finger: lifted above it at full size.
    glm::vec3 anchor = piece(0).blockPositions[0] * piece(0).transform().localScale.x;
    Down(0, glm::vec2(position(0) + anchor));
    Frames(1);
    Move(0, glm::vec2(position(0) + anchor) + glm::vec2(0.5f, 2.0f));
    Frames(40);
    ASSERT_TRUE(piece(0).blockHeld);
    ExpectEachDogDrawnOnItsCells("one held");
    Up(0);
    Frames(40);

    glm::vec3 home = scene.loader->SolutionPoint(1);
    DragPieceTo(1, {home.x, home.y});
    ASSERT_TRUE(piece(1).blockPlaced);
    ExpectEachDogDrawnOnItsCells("one in the bed");

    // A dog turned a quarter turn in the bed.
    Tap(1);
    Turn();
    Frames(30);
    ExpectEachDogDrawnOnItsCells("one turned");
}

}  // namespace
}  // namespace dogbed
