// Arbitrary bytes as BXPORTS.INF. A run-time error 106 (a number field that is no number) is
// an expected outcome; any other end, a crash, or resources set for another port is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/halt.h"
#include "door/ports_file.h"
#include "door/session/door_context.h"
#include "tests/fuzz/fuzz_scratch.h"

using namespace ballotix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file is read by its full name: the working directory stays libFuzzer's, whose
    // corpus paths may be relative to it.
    static FakeClock clock(LocalDateTime{1994, 1, 5, 13, 7, 0, 0});
    if (size == 0) return 0;

    // The first byte picks the channel, the rest is the file.
    const auto channel = static_cast<int16_t>(data[0] % 12 + 1);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string portsFile = fuzz::WriteScratchFile("BXPORTS.INF", text);

    auto ctx = std::make_unique<DoorContext>();
    InitDoorContext(*ctx, clock);
    ctx->term.CurrentChannel = channel;
    ctx->term.ports.driver.PortSetResources = [&](int port, uint16_t, uint8_t, uint8_t) {
        if (port != channel - 1) std::abort();
    };
    try {
        ReadPortsFile(ctx->term, portsFile);
    } catch (const RunError& error) {
        if (error.number != 106) std::abort();
    }
    for (const std::string& device : ctx->term.ports.devicePath) {
        if (!device.empty() && device.front() != '/') std::abort();
    }
    return 0;
}
