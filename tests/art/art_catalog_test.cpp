// The art catalog: what it reads from the art manifest, and that a damaged manifest leaves it empty with
// a log line instead of sprites of broken sizes.
#include "art/ArtCatalog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "backends/headless/HeadlessBackend.h"
#include "storage/Files.h"
#include "storage/Log.h"

namespace dogbed {
namespace {

// Writes manifest text into a temporary folder, builds a catalog from it and checks the sprites
// and log lines that result. Read does the writing and loading, so a test supplies only JSON. The
// damaged manifests must also leave a catalog that can still be asked for a sprite of usable size.
class ArtCatalogTest : public ::testing::Test {
  protected:
    // Each call replaces the same manifest.json, so a test can read several manifests in turn.
    ArtCatalog Read(const std::string& manifest) {
        EXPECT_TRUE(Files::WriteAtomic(folder.path() / "manifest.json", manifest));
        return ArtCatalog(Assets(folder.path()), "manifest.json");
    }
    TempFolder folder;
};

TEST_F(ArtCatalogTest, SpritesTakeTheirSizePivotAndSliceFromTheManifest) {
    ArtCatalog art = Read(R"({"pixelsPerUnit": 100, "sprites": {
        "bed": {"file": "bed.svg", "size": [2, 3], "pivot": [0.25, 0.25], "slice": [0.25, 0.5, 0.75, 0.125],
                "draw": "sliced"},
        "button": {"file": "button.svg", "space": "canvas", "size": [300, 100]}}})");
    ASSERT_TRUE(art.Has("bed"));
    EXPECT_FALSE(art.Find("button")->world);
    SpriteRef bed = art.WorldSprite("bed");
    // 2 by 3 units at 100 pixels per unit.
    EXPECT_EQ(bed->pixelSize, glm::vec2(200.0f, 300.0f));
    // The manifest measures the pivot from the top: 1 - 0.25 = 0.75.
    EXPECT_EQ(bed->pivot, glm::vec2(0.25f, 0.75f));                       // measured from the bottom
    // The slice lists left, top, right, bottom in units, so its 0.5 becomes the top border of 50
    // pixels and its 0.125 the bottom one of 12.5.
    EXPECT_EQ(bed->border, glm::vec4(25.0f, 12.5f, 75.0f, 50.0f));        // left, bottom, right, top
    EXPECT_EQ(art.WorldSprite("nothing")->pixelSize, glm::vec2(100.0f));  // one unit, drawn as missing
}

TEST_F(ArtCatalogTest, ADamagedManifestIsLoggedAndLeavesTheCatalogEmpty) {
    for (const char* manifest : {
             "{\"sprites\": ",
             "[1, 2]",
             R"({"pixelsPerUnit": 128})",
             R"({"sprites": {"bed": "bed.svg"}})",
             R"({"sprites": {"bed": {"slice": ["a", 1, 2, 3]}}})",
             R"({"pixelsPerUnit": 0, "sprites": {"bed": {"file": "bed.svg"}}})",
             R"({"pixelsPerUnit": -128, "sprites": {"bed": {"file": "bed.svg"}}})",
             R"({"pixelsPerUnit": "many", "sprites": {"bed": {"file": "bed.svg"}}})",
         }) {
        SCOPED_TRACE(manifest);
        // Must exist before Read, because the message is logged while the catalog is built.
        LogCapture log;
        ArtCatalog art = Read(manifest);
        EXPECT_TRUE(log.Contains("art manifest"));
        EXPECT_FALSE(art.Has("bed"));
        EXPECT_GT(art.pixelsPerUnit(), 0.0f);
        // Dividing by a scale of 0 would give an infinite size, and a negative scale a negative
        // one.
        glm::vec2 size = art.WorldSprite("bed")->worldSize();
        EXPECT_TRUE(std::isfinite(size.x) && size.x > 0.0f);
    }
    {
        LogCapture cut;
        Read("{\"sprites\": ");
        EXPECT_TRUE(cut.Contains("parse error at line 1, column 13")) << "the log says where the text breaks";
    }
    LogCapture log;
    ArtCatalog none(Assets(folder.path()), "no-such-manifest.json");
    EXPECT_TRUE(log.Contains("no-such-manifest.json does not exist"));
}

}  // namespace
}  // namespace dogbed
