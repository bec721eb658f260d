// TraySpace: where a dog at rest may lie. The tray's room is the view below the bed's top edge, less the
// band at the bottom of the screen and the bed itself; a resting dog lies wholly in that room and on no
// other resting dog. This file answers whether a spot is free, finds the free spot nearest a wanted one,
// and packs a whole tray when the row layout does not fit (a landscape window, dogs turned tall).
#pragma once

#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace dogbed {

// A box in world units.
struct TrayBox {
    float left = 0, right = 0, bottom = 0, top = 0;
};

struct TrayRoom {
    TrayBox view;  // where resting dogs may lie
    TrayBox bed;   // the bed as drawn, which they keep off
    // A landscape view: the dogs lie left and right of the bed, and `bed` reaches from the bottom of the
    // view to its top, so that none lies above or below the bed, on its decoration.
    bool besideBed = false;
    // How much more a portrait view taller than 9:16 shows below the bed than a 9:16 one (ExtraHeightBelow).
    float extraBelow = 0.0f;
};

// A dog at rest: its cell offsets at full size, where its reference point lies and the scale it is drawn
// at (about the reference point). Each cell covers a square of side `scale`.
struct TrayDog {
    std::span<const glm::vec3> offsets;
    glm::vec3 position{0.0f};
    float scale = 1.0f;
};

// `gap` is the clear space asked for between two dogs: 0 lets them touch.
bool DogsOverlap(const TrayDog& a, const TrayDog& b, float gap);
// The box round the dog's cells as drawn.
TrayBox DogBounds(const TrayDog& dog);
// The position nearest `dog.position` at which every cell of the dog lies inside `box`; a dog taller or
// wider than the box keeps its top or left edge on the box's.
glm::vec3 KeptInside(const TrayBox& box, const TrayDog& dog);
bool InRoom(const TrayRoom& room, const TrayDog& dog);
bool FreeAt(const TrayRoom& room, const TrayDog& dog, std::span<const TrayDog> others, float gap);

// The free position nearest `dog.position` (on a grid of quarter units around it), or none.
std::optional<glm::vec3> NearestFreeSpot(const TrayRoom& room, const TrayDog& dog,
                                         std::span<const TrayDog> others, float gap);

// Positions for every dog, in order, at `scale`: each takes the free spot nearest the middle of the room
// below the bed, so the tray gathers there and spills to the sides. None when some dog finds no spot.
std::optional<std::vector<glm::vec3>> PackTray(const TrayRoom& room,
                                               std::span<const std::vector<glm::vec3>> offsets, float scale);

// A landscape tray: the dogs in tidy rows in the two rooms left and right of the bed, the first ones
// (about half of the cells) on the left, each room's rows centred in it, at `scale`. None when the rows do
// not fit the rooms.
std::optional<std::vector<glm::vec3>> RowsBesideBed(const TrayRoom& room,
                                                    std::span<const std::vector<glm::vec3>> offsets,
                                                    float scale);

}  // namespace dogbed
