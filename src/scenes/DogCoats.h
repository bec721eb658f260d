// DogCoats: the look of each piece kind's dog (colours, ears, tail, markings, eyes and neckwear).
#pragma once

#include <array>

namespace dogbed::dogart {

enum class Ears { Floppy, Pointy, Round, Folded };
enum class TailStyle { Wag, Curly, Fluffy, Stub };
enum class Marking { Plain, Spots, Patches, Saddle, Brindle, Merle, Curls, Sweater, Ridge, Heart };
enum class Eyes { Open, Sleepy, Happy };
enum class Neckwear { None, Collar, Bandana, Bow };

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
};

// One coat per piece kind, by kind.
const std::array<Coat, 23>& Coats();

}  // namespace dogbed::dogart
