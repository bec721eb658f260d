// libFuzzer target for one of the object stream's readers, chosen by DOGBED_FUZZ_SHAPE at build time.
// Beyond crashes it checks that a stream that decodes writes back to the same value, and that no read
// holds more memory than a small multiple of its input at any moment.
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "codec/ObjectStream.h"

namespace {

// Live heap bytes while a read runs, counted by the replaced operator new below.
size_t liveBytes = 0;
size_t peakBytes = 0;

void* Allocate(size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    liveBytes += malloc_usable_size(p);
    if (liveBytes > peakBytes) peakBytes = liveBytes;
    return p;
}

void Release(void* p) {
    if (p == nullptr) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "object stream fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using dogbed::ObjectStream;
    const std::span<const uint8_t> bytes(data, size);
    const size_t before = liveBytes;
    peakBytes = liveBytes;
#if DOGBED_FUZZ_SHAPE == 0
    auto read = ObjectStream::ReadInt32Array(bytes);
#elif DOGBED_FUZZ_SHAPE == 1
    auto read = ObjectStream::ReadGridList(bytes);
#else
    auto read = ObjectStream::ReadBlockList(bytes);
#endif
    // The value read is part of the peak; the limit is what a sound reader needs and far below what
    // the lengths in a hostile stream claim.
    Check(peakBytes - before <= 64 * size + 256 * 1024, "read used more memory than its input allows");
    if (!read) {
        Check(!read.error().message.empty(), "a failed read must say why");
        return 0;
    }
#if DOGBED_FUZZ_SHAPE == 0
    auto again = ObjectStream::ReadInt32Array(ObjectStream::WriteInt32Array(*read));
    Check(again && *again == *read, "integer array does not survive a write");
#elif DOGBED_FUZZ_SHAPE == 1
    auto again = ObjectStream::ReadGridList(ObjectStream::WriteGridList(*read));
    Check(again && *again == *read, "grid list does not survive a write");
#else
    auto again = ObjectStream::ReadBlockList(ObjectStream::WriteBlockList(*read));
    Check(again && dogbed::SameBits(*again, *read), "piece set list does not survive a write");
#endif
    return 0;
}
