// The camera's screen-to-world conversion and circle overlap queries against turned box colliders.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessBackend.h"
#include "engine/Camera.h"
#include "engine/Particles.h"
#include "engine/Physics2D.h"
#include "engine/Sprite.h"

namespace dogbed {
namespace {

// Builds small scenes in a headless engine and compares the results with numbers worked out by
// hand. The camera test checks two corners of the view and a round trip, the physics test sets
// boxes a known distance from each query circle, and the sprite tests compare sorting indexes and
// drawn sizes. Each test owns its backend and creates its objects through that backend's engine.
// No frame is stepped: results are read straight after the fields are set.
TEST(CameraTest, ScreenPointsMapOntoTheOrthographicView) {
    HeadlessBackend backend;  // 1080 x 1920
    GameObject& object = backend.engine().CreateObject("Main Camera");
    object.tag = "MainCamera";
    auto& camera = object.AddComponent<Camera>();
    object.transform().localPosition = {0, -2, -10};
    // Half the height of the view: 1920 pixels show 16 units, so 1080 show 16 * 1080 / 1920 = 9.
    // Around a camera at (0, -2) that gives x from -4.5 to 4.5 and y from -10 to 6.
    camera.orthographicSize = 8;
    ASSERT_EQ(Camera::main(), &camera);
    // The z passed in is a depth from the camera: 10 from a camera at z = -10 lands on z = 0.
    glm::vec3 bottomLeft = camera.ScreenToWorldPoint({0, 0, 10});
    EXPECT_FLOAT_EQ(bottomLeft.x, -4.5f);
    EXPECT_FLOAT_EQ(bottomLeft.y, -10.0f);
    EXPECT_FLOAT_EQ(bottomLeft.z, 0.0f);
    glm::vec3 topRight = camera.ScreenToWorldPoint({1080, 1920, 0});
    EXPECT_FLOAT_EQ(topRight.x, 4.5f);
    EXPECT_FLOAT_EQ(topRight.y, 6.0f);
    glm::vec3 back = camera.WorldToScreenPoint({1, 1, 0});
    glm::vec3 there = camera.ScreenToWorldPoint(back);
    EXPECT_NEAR(there.x, 1.0f, 1e-5f);
    EXPECT_NEAR(there.y, 1.0f, 1e-5f);
}

TEST(PhysicsTest, CirclesFindTurnedBoxesOnTheirLayerInCreationOrder) {
    HeadlessBackend backend;
    Engine& engine = backend.engine();
    int block = LayerMask::NameToLayer("Block");
    ASSERT_GE(block, 0);
    // Two pieces made of unit cells: one turned a quarter, one moved away; a third on another layer.
    GameObject& turned = engine.CreateObject("turned");
    turned.layer = block;
    turned.transform().localPosition = {0, 0, 0};
    turned.transform().SetLocalEulerZ(-90);
    auto& cell = engine.CreateObject("cell", &turned.transform()).AddComponent<BoxCollider2D>();
    // The collider sits on the child object, so the child is given the layer as well as its
    // parent.
    cell.gameObject().layer = block;
    cell.transform().localPosition = {1, 0, 0};  // lands at (0, -1) after the turn
    GameObject& far = engine.CreateObject("far");
    far.layer = block;
    auto& farBox = far.AddComponent<BoxCollider2D>();
    far.transform().localPosition = {0, -1.8f, 0};
    GameObject& other = engine.CreateObject("other");
    other.AddComponent<BoxCollider2D>();
    // Lies exactly where the turned cell lands, so the mask alone keeps it out of the results.
    other.transform().localPosition = {0, -1, 0};

    int mask = LayerMask::GetMask({"Block"});
    // The cell spans y from -1.5 to -0.5 and the far box from -2.3 to -1.3. This circle reaches
    // down to -1.25 and misses the far box by 0.05; the next one, centred at -1.4, is inside both.
    auto hits = Physics2D::OverlapCircleAll(engine, {0.0f, -1.0f}, 0.25f, mask);
    EXPECT_EQ(hits, std::vector<BoxCollider2D*>{&cell});
    hits = Physics2D::OverlapCircleAll(engine, {0.0f, -1.4f}, 0.25f, mask);
    EXPECT_EQ(hits, (std::vector<BoxCollider2D*>{&cell, &farBox}));
    EXPECT_TRUE(Physics2D::OverlapCircleAll(engine, {1.0f, 0.0f}, 0.25f, mask).empty());  // not where it was
    // Switching off the parent takes the child's collider out of the query too, which leaves the
    // far box.
    turned.SetActive(false);
    EXPECT_EQ(Physics2D::OverlapCircleAll(engine, {0.0f, -1.4f}, 0.25f, mask),
              std::vector<BoxCollider2D*>{&farBox});
}

TEST(SpriteTest, LayersSortBackToFrontAndTiledSizesAreTheirOwn) {
    EXPECT_LT(SortingLayerIndex("Background"), SortingLayerIndex("Bed"));
    EXPECT_LT(SortingLayerIndex("Bed"), SortingLayerIndex("Dogs"));
    EXPECT_LT(SortingLayerIndex("DogsSelected"), SortingLayerIndex("Effects"));
    HeadlessBackend backend;
    auto& renderer = backend.engine().CreateObject("bed").AddComponent<SpriteRenderer>();
    // 200 x 100 pixels at 100 pixels per unit are drawn 2 x 1 units; in Tiled mode the renderer's
    // own size replaces that.
    renderer.sprite = std::make_shared<Sprite>(Sprite{"bed", {200, 100}, {0.5f, 0.5f}, 100});
    EXPECT_EQ(renderer.drawnSize(), glm::vec2(2, 1));
    renderer.drawMode = DrawMode::Tiled;
    renderer.size = {4.58f, 6.58f};
    EXPECT_EQ(renderer.drawnSize(), glm::vec2(4.58f, 6.58f));
}

// A burst sorts by the layer it was last given, as a sprite of that layer would; a name the game does not
// know draws as Default.
TEST(SpriteTest, ParticlesSortByTheLayerTheyWereGiven) {
    HeadlessBackend backend;
    auto& burst = backend.engine().CreateObject("Burst").AddComponent<ParticleSystem>();
    EXPECT_EQ(burst.sortingLayer(), SortingLayerIndex("Effects"));
    // The unknown name comes last because the check after the loop reads the layer it left behind.
    // The name itself is kept as given; it is the index that falls back.
    for (std::string layer : {"Background", "DogsSelected", "NoSuchLayer"}) {
        burst.SetSortingLayer(layer);
        EXPECT_EQ(burst.sortingLayerName(), layer);
        EXPECT_EQ(burst.sortingLayer(), SortingLayerIndex(layer)) << layer;
    }
    EXPECT_EQ(burst.sortingLayer(), SortingLayerIndex("Default"));
}

}  // namespace
}  // namespace dogbed
