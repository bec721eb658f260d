// Piece templates and their art, all derived from the kinds' cells.
#include "scenes/PieceTemplates.h"

#include <cstdio>

#include "art/DogArt.h"
#include "engine/ArtLibrary.h"
#include "engine/Physics2D.h"
#include "game/pieces/BlockControl.h"
#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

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

// Pads to two digits, so kind 7 is "Dog07". The buffer holds even the longest 32-bit number.
std::string KindName(int32_t type) {
    char name[16];
    std::snprintf(name, sizeof name, "Dog%02d", type);
    return name;
}

}  // namespace

namespace {

// Shared by the first drawing and the repaint, so both start from the same cells and differ only
// in the coat flag.
DogArt ArtOfKind(int32_t type, bool colourBlind) {
    std::vector<DogCell> cells;
    for (glm::ivec2 c : PieceKindCells(type)) cells.push_back({c.x, c.y});
    return DogArt(cells, type, colourBlind);
}

// Kind 3's body is "dog/3/body". A repaint reaches the existing sprites only if it builds exactly
// the same name.
std::string SpriteName(int32_t type, const char* which) {
    return "dog/" + std::to_string(type) + "/" + which;
}

}  // namespace

// Goes through the kinds in order from 0, so the index in the result is the kind.
std::vector<PieceArt> MakePieceArt(Engine& engine, bool colourBlind) {
    std::vector<PieceArt> all;
    for (int32_t type = 0; type < kPieceKindCount; ++type) {
        const DogArt art = ArtOfKind(type, colourBlind);
        all.push_back(
            PieceArt{RegisterDogSprite(engine, art, DogSprite::Body, SpriteName(type, "body")),
                     RegisterDogSprite(engine, art, DogSprite::Hint, SpriteName(type, "hint")),
                     RegisterDogSprite(engine, art, DogSprite::Highlight, SpriteName(type, "highlight")),
                     RegisterDogSprite(engine, art, DogSprite::Shadow, SpriteName(type, "shadow")),
                     RegisterDogSprite(engine, art, DogSprite::Edge, SpriteName(type, "edge"))});
    }
    return all;
}

// Redraws only body and hint; highlight, shadow and edge keep the pictures MakePieceArt
// registered. Sprite sizes and pivots are not touched either.
void RepaintCoats(Engine& engine, bool colourBlind) {
    for (int32_t type = 0; type < kPieceKindCount; ++type) {
        const DogArt art = ArtOfKind(type, colourBlind);
        // The same names and frames: every sprite made of them draws the new coat from the next frame on.
        engine.art().RegisterSvg(SpriteName(type, "body"), art.Sprite(DogSprite::Body).svg);
        engine.art().RegisterSvg(SpriteName(type, "hint"), art.Sprite(DogSprite::Hint).svg);
    }
}

Template MakePieceTemplate(int32_t type, const PieceArt& art) {
    // A copy for the template to hold, because `art` may be gone when a piece is made.
    SpriteRef body = art.body;
    return Template{KindName(type), [type, body](GameObject& root) {
                        root.layer = LayerMask::NameToLayer("Block");
                        auto& renderer = root.AddComponent<SpriteRenderer>();
                        renderer.sprite = body;
                        renderer.sortingLayerName = "Dogs";
                        auto& piece = root.AddComponent<BlockControl>();
                        piece.blockPositions = PieceCellOffsets(type, 0);
                        // A dog of three cells gets three colliders, so a touch in the empty
                        // corner of an L-shaped dog does not hit it, as it would with one box
                        // around the whole.
                        for (const glm::vec3& cell : piece.blockPositions) {
                            auto& collider = root.AddComponent<BoxCollider2D>();
                            collider.offset = {cell.x, cell.y};
                            collider.size = {1.0f, 1.0f};
                        }
                    }};
}

}  // namespace dogbed
