// Arbitrary bytes as each of the six drop files. A read past the end (100) or a number field
// that is no number (106) is an expected outcome; a crash, another error, a name with control
// characters or one beyond its width, or a local logon with a speed is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/records/drop_files.h"

using namespace ballotix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the type and the configured port, the rest is the file.
    const auto kind = static_cast<DropFileKind>(data[0] % 6 + 1);
    const auto comPort = static_cast<uint8_t>(data[0] / 6);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    DropFileFacts facts;
    const int error = ParseDropFile(kind, bytes, comPort, facts);
    if (error != 0 && error != 100 && error != 106) std::abort();
    if (error != 0) return 0;
    const CallerInfo& c = facts.caller;
    if (c.name.size() > 255) std::abort();
    for (const char ch : c.name) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 32 || b == 127) std::abort();
    }
    if (c.local && c.connectSpeed != 0) std::abort();
    return 0;
}
