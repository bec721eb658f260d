// Reading, merging and writing the Twist set's progress in the object stream's integer-array form.
#include "game/state/TwistFile.h"

#include <algorithm>

#include "codec/ObjectStream.h"
#include "rules/SetSize.h"

namespace dogbed {
namespace {

constexpr int32_t kFormat = 1;
constexpr size_t kValues = 2;
// Two integers with the stream's own framing, well inside.
constexpr size_t kMaxBytes = 1 << 10;

}  // namespace

TwistProgress TwistProgress::Merged(const TwistProgress& a, const TwistProgress& b) {
    return {std::max(a.levelsWon, b.levelsWon)};
}

std::vector<int32_t> TwistFile::Encode(const TwistProgress& progress) {
    return {kFormat, progress.levelsWon};
}

std::optional<TwistProgress> TwistFile::Decode(std::span<const int32_t> values) {
    if (values.size() != kValues || values[0] != kFormat) return std::nullopt;
    if (values[1] < 0 || values[1] > kLevelsPerSet) return std::nullopt;
    return TwistProgress{values[1]};
}

namespace {

std::string NotARecord(const std::vector<int32_t>& values) {
    return TwistFile::Decode(values) ? std::string() : std::string("its values are not a Twist record");
}

}  // namespace

Result<TwistProgress> TwistFile::Load() const {
    Result<std::vector<int32_t>> loaded = LoadStoredInts(path_, kMaxBytes, NotARecord);
    if (!loaded) return loaded.error();
    return *Decode(*loaded);
}

Result<TwistProgress> TwistFile::Save(const TwistProgress& progress) const {
    Result<std::vector<int32_t>> written =
        SaveStoredInts(path_, kMaxBytes, NotARecord, [&](const std::vector<int32_t>* stored) {
            return Encode(stored ? TwistProgress::Merged(progress, *Decode(*stored)) : progress);
        });
    if (!written) return written.error();
    return *Decode(*written);
}

}  // namespace dogbed
