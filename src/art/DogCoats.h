// DogCoats: the look of each piece kind's dog (colours, ears, tail, markings, eyes and neckwear).
#pragma once

#include <array>

namespace dogbed::dogart {

enum class Ears { Floppy, Pointy, Round, Folded };
enum class TailStyle { Wag, Curly, Fluffy, Stub };
enum class Marking { Plain, Spots, Patches, Saddle, Brindle, Merle, Curls, Sweater, Ridge, Heart };
enum class Eyes { Open, Sleepy, Happy };
enum class Neckwear { None, Collar, Bandana, Bow };
// A pattern over the whole body, one motif per cell: what tells the colour-blind coats apart where two of
// them share a colour.
enum class Pattern { None, Stripes, Dots, Checks, Rings };
// The usual coats, or the colour-blind ones: six colours that stay apart under deuteranopia, protanopia
// and tritanopia, each kind a different pairing of colour and pattern.
enum class Palette { Usual, ColourBlind };

// A coat: colours, ear and tail shapes, markings and an accessory. Kinds differ in at least two of shape,
// marking and accessory, so they stay apart for a player who cannot tell the colours apart.
struct Coat {
    const char* base;
    const char* outline;
    const char* light;  // muzzle, belly, paws
    const char* ear;
    Ears ears;
    TailStyle tail;
    Marking marking;
    const char* markColour;
    Eyes eyes;
    Neckwear neckwear;
    const char* neckColour;
    const char* mask = nullptr;      // face patch over eyes and muzzle
    const char* bib = nullptr;       // chest patch behind the head
    const char* socks = nullptr;     // paws in their own colour, drawn larger
    const char* tailTip = nullptr;   // tip of the tail
    const char* eyePatch = nullptr;  // a patch round one eye
    bool tongue = false;
    bool beard = false;              // big whiskered muzzle with brows
    const char* eyeSpots = nullptr;  // light patches under the eyes, so eyes show on a dark coat
    Pattern pattern = Pattern::None;
    const char* patternColour = nullptr;
};

// One coat per piece kind, by kind.
const std::array<Coat, 23>& Coats(Palette palette = Palette::Usual);

// The colour-blind coats' colours, in the order kinds take them (kind k has colour k % 6 and pattern
// k / 6 + 1).
const std::array<const char*, 6>& ColourBlindColours();

}  // namespace dogbed::dogart
