// DogPainter: the body sprite of a dog, drawn over its cells with its coat: body and markings, legs and
// paws, tail, neckwear and a face looking at the player; a single cell is a puppy curled up asleep.
#pragma once

#include <string>
#include <vector>

#include "art/DogArt.h"
#include "art/DogCoats.h"
#include "art/DogSvgWriter.h"

namespace dogbed::dogart {

// Draws the dog of these (normalised, joined) cells into svg. The kind seeds its markings, so a kind always
// gets the same spots.
void PaintBody(const std::vector<DogCell>& cells, const DogEnds& ends, const Coat& coat, int kind, Svg& svg);

// Only the dog's head, drawn where and as PaintBody draws it: the face a hint carries, so that each outline
// says whose it is without its colour.
void PaintFace(const std::vector<DogCell>& cells, const DogEnds& ends, const Coat& coat, int kind, Svg& svg);

// A paw print centred on c, for the hint sprite.
void PawPrint(Svg& svg, DogPoint c, const std::string& style);

}  // namespace dogbed::dogart
