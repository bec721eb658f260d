// libFuzzer target for the daily puzzle's record (qmdaily.dat: an integer array of the object stream).
// Beyond crashes: a record it reads is written out again and reads back as the same record, and joining it
// with itself changes nothing.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "codec/ObjectStream.h"
#include "game/state/StreakFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dogbed::Result<std::vector<int32_t>> values = dogbed::ObjectStream::ReadInt32Array(std::span(data, size));
    if (!values) return 0;
    std::optional<dogbed::DailyStreak> streak = dogbed::StreakFile::Decode(*values);
    if (!streak) return 0;
    const std::vector<int32_t> encoded = dogbed::StreakFile::Encode(*streak);
    std::optional<dogbed::DailyStreak> again = dogbed::StreakFile::Decode(encoded);
    if (!again || !(*again == *streak)) std::abort();
    if (!(dogbed::DailyStreak::Merge(*streak, *streak) == *streak)) std::abort();
    return 0;
}
