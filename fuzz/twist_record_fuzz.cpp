// libFuzzer target for the Twist set's progress record (qmtwist.dat: an integer array of the object
// stream). Beyond crashes: a record it reads is written out again and reads back as the same record.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "codec/ObjectStream.h"
#include "game/state/TwistFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dogbed::Result<std::vector<int32_t>> values = dogbed::ObjectStream::ReadInt32Array(std::span(data, size));
    if (!values) return 0;
    std::optional<dogbed::TwistProgress> progress = dogbed::TwistFile::Decode(*values);
    if (!progress) return 0;
    const std::vector<int32_t> encoded = dogbed::TwistFile::Encode(*progress);
    std::optional<dogbed::TwistProgress> again = dogbed::TwistFile::Decode(encoded);
    if (!again || !(*again == *progress)) std::abort();
    return 0;
}
