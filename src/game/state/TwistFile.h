// TwistFile: the Twist set's progress in its own file in the data folder (RecordFile), beside the progress
// file, whose five values (and so its 48 bytes) it leaves alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/state/RecordFile.h"

namespace dogbed {

struct TwistProgress {
    int32_t levelsWon = 0;  // the levels won in order: the index of the first level not yet won

    // The further of two records of the same player (this run's and one written by another run, or a
    // cloud copy): progress is only ever gained.
    static TwistProgress Merged(const TwistProgress& a, const TwistProgress& b);
    friend bool operator==(const TwistProgress&, const TwistProgress&) = default;
};

struct TwistFormat {
    using Record = TwistProgress;
    static constexpr const char* kFileName = "/qmtwist.dat";
    static constexpr const char* kNotARecord = "its values are not a Twist record";
    // Two integers with the stream's own framing, well inside.
    static constexpr size_t kMaxBytes = 1 << 10;

    // The integer array of the object stream: 1 (the format), then the levels won (0 to kLevelsPerSet).
    static std::vector<int32_t> Encode(const TwistProgress& progress);
    // The record, or no value when the integers are not one.
    static std::optional<TwistProgress> Decode(std::span<const int32_t> values);
    static TwistProgress Merge(const TwistProgress& mine, const TwistProgress& stored) {
        return TwistProgress::Merged(mine, stored);
    }
};

using TwistFile = RecordFile<TwistFormat>;

}  // namespace dogbed
