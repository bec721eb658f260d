// libFuzzer target for the record of the extra cloud saved game (SAVE_EXTRA). Beyond crashes: a record it
// reads is written out again and reads back as the same record, and joining it with itself changes nothing.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "game/state/CloudExtra.h"
#include "storage/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (dogbed::Log::SetEcho(false), true);
    (void)quiet;
    dogbed::Result<dogbed::CloudExtra> extra = dogbed::CloudExtra::Decode(std::span(data, size));
    if (!extra) {
        if (extra.error().message.empty()) std::abort();
        return 0;
    }
    const std::string text = extra->Encode();
    dogbed::Result<dogbed::CloudExtra> again =
        dogbed::CloudExtra::Decode(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (!again || !(*again == *extra)) std::abort();
    if (!(dogbed::CloudExtra::Merge(*extra, *extra) == *extra)) std::abort();
    return 0;
}
