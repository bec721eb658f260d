// DogCoats: the coat table, one dog per piece kind.
#include "art/DogCoats.h"

#include <string>

#include "art/DogSvgWriter.h"

namespace dogbed::dogart {

namespace {

const std::array<Coat, 23>& UsualCoats() {
    static const std::array<Coat, 23> coats{{
        // 0: a curled-up golden puppy, asleep
        {"#F3CB8A", "#94602F", "#FFF1D8", "#C98743", Ears::Floppy, TailStyle::Wag, Marking::Plain, "#000000",
         Eyes::Sleepy, Neckwear::None, "#000000"},
        // 1: beagle, black saddle and white chest
        {"#DC9650", "#764522", "#FFF6E6", "#8F552A", Ears::Floppy, TailStyle::Wag, Marking::Saddle, "#3A2E2B",
         Eyes::Open, Neckwear::None, "#000000", nullptr, "#FFF6E6", nullptr, "#FFFFFF"},
        // 2: dalmatian with a red collar
        {"#FBF7F1", "#6B5B55", "#FFFFFF", "#3A3333", Ears::Floppy, TailStyle::Wag, Marking::Spots, "#2F2A2A",
         Eyes::Happy, Neckwear::Collar, "#E0463C"},
        // 3: chubby chow, sleepy, curly tail
        {"#E8924A", "#86461C", "#FBD9B0", "#C9702F", Ears::Round, TailStyle::Curly, Marking::Plain, "#000000",
         Eyes::Sleepy, Neckwear::None, "#000000", nullptr, "#FBD9B0"},
        // 4: chocolate dachshund with tan socks and a blue collar
        {"#8E5431", "#4A2712", "#DDAA78", "#5E3119", Ears::Floppy, TailStyle::Wag, Marking::Plain, "#000000",
         Eyes::Open, Neckwear::Collar, "#3F8FD8", nullptr, nullptr, "#DDAA78", nullptr, nullptr, true},
        // 5: husky, dark back and white face
        {"#8D96A8", "#444B5D", "#FFFFFF", "#5D6478", Ears::Pointy, TailStyle::Fluffy, Marking::Saddle,
         "#5A6175", Eyes::Open, Neckwear::None, "#000000", "#FFFFFF", nullptr, nullptr, "#FFFFFF"},
        // 6: corgi, white socks and chest, stubby tail
        {"#EC9F4E", "#8A4C20", "#FFF6EA", "#D9863A", Ears::Pointy, TailStyle::Stub, Marking::Plain, "#000000",
         Eyes::Happy, Neckwear::None, "#000000", nullptr, "#FFF6EA", "#FFF6EA", nullptr, nullptr, true},
        // 7: black labrador with a yellow collar
        {"#47413F", "#1E1A19", "#726968", "#2F2A29", Ears::Floppy, TailStyle::Wag, Marking::Plain, "#000000",
         Eyes::Open, Neckwear::Collar, "#F6C945", nullptr, nullptr, nullptr, nullptr, nullptr, false, false,
         "#8C827F"},
        // 8: St Bernard, big brown patches, sleepy
        {"#FFF8EE", "#7B5236", "#FFFFFF", "#A8602F", Ears::Floppy, TailStyle::Fluffy, Marking::Patches,
         "#B7662F", Eyes::Sleepy, Neckwear::None, "#000000", nullptr, nullptr, nullptr, "#FFFFFF", "#B7662F"},
        // 9: border collie, white ruff, socks and tail tip
        {"#3A3536", "#161213", "#FFFFFF", "#2A2627", Ears::Folded, TailStyle::Fluffy, Marking::Plain,
         "#000000", Eyes::Happy, Neckwear::Collar, "#FFFFFF", nullptr, nullptr, "#FFFFFF", "#FFFFFF", nullptr,
         false, false, "#FFFFFF"},
        // 10: brindle greyhound with a green collar
        {"#D3A56C", "#6E4A26", "#F2DFC0", "#8A6037", Ears::Folded, TailStyle::Wag, Marking::Brindle,
         "#6B4426", Eyes::Open, Neckwear::Collar, "#5DB85B"},
        // 11: pug, black mask and ears, curly tail
        {"#E3C28F", "#7A5A32", "#F4DDB6", "#3B302B", Ears::Round, TailStyle::Curly, Marking::Plain, "#000000",
         Eyes::Open, Neckwear::None, "#000000", "#3B302B", nullptr, nullptr, nullptr, nullptr, true},
        // 12: apricot poodle, curls all over and a pink bow
        {"#F3B59A", "#A0604A", "#FFE3D6", "#E3957A", Ears::Round, TailStyle::Fluffy, Marking::Curls,
         "#FFE3D6", Eyes::Happy, Neckwear::Bow, "#E5508A"},
        // 13: wheaten terrier in a red sweater
        {"#F1E3C8", "#8E7552", "#FFFFFF", "#D4B98E", Ears::Pointy, TailStyle::Wag, Marking::Sweater,
         "#D9443C", Eyes::Open, Neckwear::None, "#000000"},
        // 14: blue merle with white socks and an orange collar, asleep
        {"#AEB7C6", "#505A6B", "#F0F2F6", "#3A3F4A", Ears::Floppy, TailStyle::Wag, Marking::Merle, "#3D434F",
         Eyes::Sleepy, Neckwear::Collar, "#F08A3C", nullptr, nullptr, "#F0F2F6"},
        // 15: boxer, dark muzzle, white chest and socks
        {"#D48B4F", "#74431F", "#FFFFFF", "#9C5A2C", Ears::Folded, TailStyle::Stub, Marking::Plain, "#000000",
         Eyes::Happy, Neckwear::None, "#000000", "#5A3A2C", "#FFFFFF", "#FFFFFF"},
        // 16: shiba, cream chest, curly tail and a blue bandana
        {"#E57F3E", "#873C12", "#FFF3E4", "#C8672B", Ears::Pointy, TailStyle::Curly, Marking::Plain,
         "#000000", Eyes::Open, Neckwear::Bandana, "#4C8FD6", nullptr, "#FFF3E4", nullptr, "#FFF3E4"},
        // 17: golden retriever, plumed tail and a red bandana
        {"#F0B657", "#94622A", "#FFE7B8", "#D99A3F", Ears::Floppy, TailStyle::Fluffy, Marking::Plain,
         "#000000", Eyes::Happy, Neckwear::Bandana, "#E0463C", nullptr, nullptr, nullptr, nullptr, nullptr,
         true},
        // 18: schnauzer, beard and brows, a purple collar
        {"#A59C94", "#524B45", "#EDE8E2", "#6E665F", Ears::Folded, TailStyle::Stub, Marking::Plain, "#000000",
         Eyes::Open, Neckwear::Collar, "#8E5BC8", nullptr, nullptr, "#EDE8E2", nullptr, nullptr, false, true},
        // 19: bulldog, a heart on its back and a patch on one eye
        {"#FBF5EC", "#7E6450", "#FFFFFF", "#C48A5A", Ears::Round, TailStyle::Stub, Marking::Heart, "#D98B5F",
         Eyes::Happy, Neckwear::Collar, "#E0463C", nullptr, nullptr, nullptr, nullptr, "#C48A5A", true},
        // 20: bernese, white chest, tan socks, asleep
        {"#322D2E", "#120F10", "#FFFFFF", "#322D2E", Ears::Floppy, TailStyle::Fluffy, Marking::Plain,
         "#000000", Eyes::Sleepy, Neckwear::None, "#000000", nullptr, "#FFFFFF", "#D07A3C", "#FFFFFF",
         nullptr, false, false, "#D07A3C"},
        // 21: ridgeback, a dark ridge along its back, a teal collar
        {"#C8703E", "#6A3415", "#F1C9A2", "#9A4E24", Ears::Floppy, TailStyle::Wag, Marking::Ridge, "#8A4019",
         Eyes::Open, Neckwear::Collar, "#2FB3A3"},
        // 22: chocolate dog with cream spots and a yellow bandana
        {"#7A4B33", "#3E2415", "#E9CFA9", "#5A3422", Ears::Pointy, TailStyle::Wag, Marking::Spots, "#F1DDBE",
         Eyes::Happy, Neckwear::Bandana, "#F4C542"},
    }};
    return coats;
}

// Each kind keeps its ears, tail, eyes and neckwear; its colours come from the six, its marking gives way to
// its pattern, dark on a light coat and light on a dark one.
const std::array<Coat, 23>& ColourBlindCoats() {
    struct Tones {
        std::string outline, ear, pattern;
    };
    static std::array<Tones, 23> tones;
    static const std::array<Coat, 23> coats = [] {
        std::array<Coat, 23> out = UsualCoats();
        const auto& colours = ColourBlindColours();
        for (size_t k = 0; k < out.size(); ++k) {
            const char* base = colours[k % colours.size()];
            const bool dark = k % colours.size() == 2 || k % colours.size() == 3;
            tones[k] = {Darkened(base, 0.5f), Darkened(base, 0.78f),
                        dark ? "#FFFFFF" : Darkened(base, 0.45f)};
            Coat& coat = out[k];
            coat.base = base;
            coat.outline = tones[k].outline.c_str();
            coat.ear = tones[k].ear.c_str();
            coat.marking = Marking::Plain;
            coat.pattern = static_cast<Pattern>(static_cast<int>(k / colours.size()) + 1);
            coat.patternColour = tones[k].pattern.c_str();
            if (dark) coat.eyeSpots = "#FFFFFF";
        }
        return out;
    }();
    return coats;
}

}  // namespace

const std::array<const char*, 6>& ColourBlindColours() {
    // Orange, grey, green, indigo, sky blue and white: at least 30 units apart (CIE Lab) from one another
    // under each of the three colour blindnesses as Machado's model shows them, and in full colour.
    static const std::array<const char*, 6> colours{"#E69F00", "#9E9E9E", "#117733",
                                                    "#332288", "#33BBEE", "#FFFFFF"};
    return colours;
}

const std::array<Coat, 23>& Coats(Palette palette) {
    return palette == Palette::ColourBlind ? ColourBlindCoats() : UsualCoats();
}

}  // namespace dogbed::dogart
