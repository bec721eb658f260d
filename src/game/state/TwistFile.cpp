// The Twist set's progress, its merge and its integer-array form.
#include "game/state/TwistFile.h"

#include <algorithm>

#include "rules/SetSize.h"

namespace dogbed {
namespace {

// Turns the Twist progress into exactly two integers and back, and merges two records by keeping
// the larger count.
constexpr int32_t kFormat = 1;
constexpr size_t kValues = 2;

}  // namespace

TwistProgress TwistProgress::Merged(const TwistProgress& a, const TwistProgress& b) {
    return {std::max(a.levelsWon, b.levelsWon)};
}

std::vector<int32_t> TwistFormat::Encode(const TwistProgress& progress) {
    return {kFormat, progress.levelsWon};
}

std::optional<TwistProgress> TwistFormat::Decode(std::span<const int32_t> values) {
    if (values.size() != kValues || values[0] != kFormat) return std::nullopt;
    // kLevelsPerSet itself is valid: with the whole set won, the index stands one past the last
    // level.
    if (values[1] < 0 || values[1] > kLevelsPerSet) return std::nullopt;
    return TwistProgress{values[1]};
}

}  // namespace dogbed
