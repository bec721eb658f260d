// Piece templates and their art, all derived from the kinds' cells.
#include "scenes/PieceTemplates.h"

#include <cstdio>

#include "pieces/BlockControl.h"
#include "platform/ArtLibrary.h"
#include "platform/Physics2D.h"
#include "rules/PieceKinds.h"
#include "scenes/DogArt.h"

namespace dogbed {
namespace {

// Draws one of a dog's pictures and registers it with the art library. The sprite finds its
// drawing by name alone, so `name` must be the same in both places and unique to this picture.
SpriteRef RegisterDogSprite(Engine& engine, const DogArt& art, DogSprite which, const std::string& name) {
    DogSvg drawing = art.Sprite(which);
    engine.art().RegisterSvg(name, drawing.svg);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = name;
    sprite->pixelSize = {static_cast<float>(drawing.widthPx), static_cast<float>(drawing.heightPx)};
    // The art measures its pivot from the top edge; sprites measure from the bottom.
    sprite->pivot = {drawing.pivotX, 1.0f - drawing.pivotY};
    sprite->pixelsPerUnit = DogArt::kPixelsPerUnit;
    return sprite;
}

// Pads to two digits: kind 3 becomes Dog03 and kind 12 becomes Dog12.
std::string KindName(int32_t type) {
    char name[16];
    std::snprintf(name, sizeof name, "Dog%02d", type);
    return name;
}

}  // namespace

// Goes through the kinds in ascending order, so the index in the result is the kind. Callers index
// it that way without a check.
std::vector<PieceArt> MakePieceArt(Engine& engine) {
    std::vector<PieceArt> all;
    for (int32_t type = 0; type < kPieceKindCount; ++type) {
        std::vector<DogCell> cells;
        for (glm::ivec2 c : PieceKindCells(type)) cells.push_back({c.x, c.y});
        DogArt art(cells, type);
        // The kind's number keeps the names apart: the body of kind 3 is dog/3/body.
        std::string base = "dog/" + std::to_string(type) + "/";
        all.push_back(PieceArt{RegisterDogSprite(engine, art, DogSprite::Body, base + "body"),
                               RegisterDogSprite(engine, art, DogSprite::Hint, base + "hint"),
                               RegisterDogSprite(engine, art, DogSprite::Highlight, base + "highlight"),
                               RegisterDogSprite(engine, art, DogSprite::Shadow, base + "shadow"),
                               RegisterDogSprite(engine, art, DogSprite::Edge, base + "edge")});
    }
    return all;
}

// Only the body drawing goes into the template. The highlight, shadow and edge reach the piece
// separately, as the editor does through SetupBlock. Kind and sprite are captured by value, so
// `art` need not outlive this call.
Template MakePieceTemplate(int32_t type, const PieceArt& art) {
    SpriteRef body = art.body;
    return Template{KindName(type), [type, body](GameObject& root) {
                        root.layer = LayerMask::NameToLayer("Block");
                        auto& renderer = root.AddComponent<SpriteRenderer>();
                        renderer.sprite = body;
                        renderer.sortingLayerName = "Dogs";
                        auto& piece = root.AddComponent<BlockControl>();
                        piece.blockPositions = PieceCellOffsets(type, 0);
                        // The colliders come from the same offsets as the piece's cells, so touch
                        // area and shape agree. Each box is centred on its offset: a cell at (1,
                        // 0) covers x 0.5 to 1.5 and y -0.5 to 0.5.
                        for (const glm::vec3& cell : piece.blockPositions) {
                            auto& collider = root.AddComponent<BoxCollider2D>();
                            collider.offset = {cell.x, cell.y};
                            collider.size = {1.0f, 1.0f};
                        }
                    }};
}

}  // namespace dogbed
