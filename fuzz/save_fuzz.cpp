// Fuzz target of the save parser: any bytes either parse into well-typed values or are
// refused with a message, never a crash; and whatever parses must survive being written
// and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "save/save_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::SaveValues values;
    std::string error;
    if (!engine::SaveImage::Parse(text, values, error)) {
        if (error.empty() || !values.empty()) {
            std::fprintf(stderr, "a refused image must say why and leave nothing behind\n");
            std::abort();
        }
        return 0;
    }
    // Compared as written text, so that a stored NaN counts as equal to itself.
    const std::string written = engine::SaveImage::Write(values);
    engine::SaveValues again;
    if (!engine::SaveImage::Parse(written, again, error) ||
        engine::SaveImage::Write(again) != written) {
        std::fprintf(stderr, "a parsed image did not survive a write and a read: %s\n",
                     error.c_str());
        std::abort();
    }
    return 0;
}
