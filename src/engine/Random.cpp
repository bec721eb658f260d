// PCG32 and the uniform mappings on top of it.
#include "engine/Random.h"

namespace dogbed {

// Steps a 64-bit state and scrambles it into 32-bit draws, from which the int and float ranges are
// made. Seed restarts the sequence, and since each draw advances it, an added or reordered call
// changes later results.
void RandomStream::Seed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed;
    NextU32();
}

uint32_t RandomStream::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // A rotation to the right; the mask turns a left shift of 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int RandomStream::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely whatever the span.
    uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
    uint32_t draw;
    do {
        // For a span of 10 the limit is 4294967290, so the top six values are drawn again.
        draw = NextU32();
    } while (draw >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + draw % span);
}

float RandomStream::Value01() {
    return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float RandomStream::Range(float min, float max) {
    return min + (max - min) * Value01();
}

RandomStream& Random::Shared() {
    static RandomStream shared;
    return shared;
}

}  // namespace dogbed
