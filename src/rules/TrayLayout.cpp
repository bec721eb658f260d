// TrayLayout: the row packing, banner lift and recentring of the tray.
#include "rules/TrayLayout.h"

#include <algorithm>

#include "rules/PieceKinds.h"

namespace dogbed {
namespace {

// Each piece is placed from the cursor the previous one left, so order matters. The centring shift
// is known only after the last piece and is kept apart from the positions.
constexpr float kRowStep = 1.75f;
constexpr float kBannerMargin = 0.5f;
constexpr float kBannerLift = 0.75f;

}  // namespace

TrayStart TrayStartFor(int32_t sizeSet) {
    switch (sizeSet) {
        case 0:
            return {-4.0f, -2.5f, 3.5f};
        case 1:
            return {-4.5f, -3.0f, 4.0f};
        case 2:
            return {-5.0f, -3.5f, 4.5f};
        default:
            // Any value outside 0 to 2 lands here, negatives included.
            return {-3.15f, -4.95f, 2.65f};
    }
}

// start_ must stay declared before cursorX_ and rowY_, which read it.
TrayCursor::TrayCursor(int32_t sizeSet, float bannerPos)
    : start_(TrayStartFor(sizeSet)),
      bannerLine_(bannerPos + kBannerMargin),
      cursorX_(start_.x0),
      rowY_(start_.rowY) {}

glm::vec3 TrayCursor::Place(std::span<const glm::vec3> offsets) {
    const float left = LeftPos(offsets);
    const float right = RightPos(offsets);
    const float top = TopPos(offsets).y;
    // Cells are one unit wide at full size, so this puts the left cell edge on the cursor.
    float px = cursorX_ - left + 0.5f;
    // For size set 0, single cells centre at -3.5, -2.5 and so on to 3.5; the ninth, at 4.5,
    // wraps. The limit is not tested again after wrapping.
    if (px + right > start_.rowLimit) {
        rowY_ -= kRowStep;
        ++row_;
        px = start_.x0 - left + 0.5f;
    }
    glm::vec3 position(px, rowY_ - (top + 0.5f), 0.0f);
    // Only this piece rises; rowY_ keeps its value for the rest of the row.
    if (position.y < bannerLine_) position.y += kBannerLift;
    spanMin_ = std::min(spanMin_, px + left);
    spanMax_ = std::max(spanMax_, px + right);
    cursorX_ = px + right + 0.5f;
    return position;
}

float TrayCursor::RecenterOffset() const {
    // The span is still inverted only when nothing has been placed.
    if (spanMin_ > spanMax_) return 0.0f;
    return -(spanMin_ + spanMax_) / 2.0f;
}

std::vector<glm::vec3> TrayPlacement::Final() const {
    // Shifting a copy keeps repeated calls from adding up.
    std::vector<glm::vec3> out = positions;
    for (glm::vec3& p : out) p.x += recenterOffset;
    return out;
}

TrayPlacement LayoutTray(std::span<const std::vector<glm::vec3>> pieceOffsets, int32_t sizeSet,
                         float bannerPos) {
    TrayCursor cursor(sizeSet, bannerPos);
    TrayPlacement placement;
    for (const std::vector<glm::vec3>& offsets : pieceOffsets) {
        placement.positions.push_back(cursor.Place(offsets));
        // Read after Place, which may have started a new row.
        placement.rows.push_back(cursor.Row());
    }
    placement.recenterOffset = cursor.RecenterOffset();
    return placement;
}

}  // namespace dogbed
