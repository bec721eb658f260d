// TrayLayout: where a level's pieces wait in the tray below the bed, before any is picked up.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace dogbed {

// The scale of a piece resting in the tray, about its reference point.
inline constexpr float kTrayScale = 0.85f;

// Where the first row starts for a size set and how far right a row may reach.
struct TrayStart {
    float x0;
    float rowY;
    float rowLimit;
};
TrayStart TrayStartFor(int32_t sizeSet);

// Packs pieces edge to edge at full size, left to right, in the order given; a piece whose right cell
// centre would pass the row limit starts a new row 1.75 lower; a piece that ends up below the banner
// line (the camera's banner position + 0.5) is raised by 0.75. Offsets are a piece's cell centres after
// its solution turn, at full size.
class TrayCursor {
  public:
    TrayCursor(int32_t sizeSet, float bannerPos);

    // The tray place of the next piece, before recentring.
    glm::vec3 Place(std::span<const glm::vec3> offsets);

    // The x shift that centres the cell centres of all placed pieces on x = 0.
    float RecenterOffset() const;
    // The row the last piece went into, 0 for the first.
    int32_t Row() const { return row_; }

  private:
    TrayStart start_;
    float bannerLine_;
    float cursorX_;
    float rowY_;
    int32_t row_ = 0;
    float spanMin_ = std::numeric_limits<float>::max();
    float spanMax_ = std::numeric_limits<float>::lowest();
};

struct TrayPlacement {
    std::vector<glm::vec3> positions;  // per piece, before recentring
    std::vector<int32_t> rows;         // per piece, its row (0 for the first)
    float recenterOffset = 0;

    // Per piece, the tray place after recentring.
    std::vector<glm::vec3> Final() const;
};

TrayPlacement LayoutTray(std::span<const std::vector<glm::vec3>> pieceOffsets, int32_t sizeSet,
                         float bannerPos);

}  // namespace dogbed
