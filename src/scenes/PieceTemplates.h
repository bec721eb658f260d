// The piece templates: one per dog kind, built from the kind's cells, with the dog's drawings.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/Sprite.h"

namespace dogbed {

// The sprites of one kind; they share a frame, so one pivot places them all on the reference point.
struct PieceArt {
    SpriteRef body, hint, highlight, shadow, edge;
};

// Draws every kind's art (registered with the engine's art library) and returns it by kind.
std::vector<PieceArt> MakePieceArt(Engine& engine, bool colourBlind = false);

// Draws every kind's body and hint again in the usual or the colour-blind coats, under the same names.
void RepaintCoats(Engine& engine, bool colourBlind);

// A template: the dog drawing on the layer "Dogs", a piece behaviour whose cell offsets are the kind's
// cells, and one unit collider per cell on the layer "Block" by which a touch finds the piece.
Template MakePieceTemplate(int32_t type, const PieceArt& art);

}  // namespace dogbed
