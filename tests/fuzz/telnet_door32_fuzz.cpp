// Arbitrary bytes as what a telnet client sends and as a DOOR32.SYS. The telnet layer must
// give the same keys and answers however the bytes are split, never answer more than it was
// asked, and what it encodes must decode back unchanged (the door's own CR line ends aside,
// which the client's side folds). The drop-file reader may only end with a run-time error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/halt.h"
#include "door/records/door32_file.h"
#include "serial/telnet.h"

namespace {

using namespace ballotix;

void CheckTelnet(std::string_view bytes) {
    TelnetState whole = NewTelnetState();
    std::string keys, replies;
    TelnetDecodeInput(whole, bytes, keys, replies);
    if (keys.size() > bytes.size() || replies.size() > bytes.size()) std::abort();

    const size_t cut = bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]) % (bytes.size() + 1);
    TelnetState split = NewTelnetState();
    std::string splitKeys, splitReplies;
    TelnetDecodeInput(split, bytes.substr(0, cut), splitKeys, splitReplies);
    TelnetDecodeInput(split, bytes.substr(cut), splitKeys, splitReplies);
    if (splitKeys != keys || splitReplies != replies) std::abort();

    std::string wire;
    TelnetEncodeOutput(bytes, wire);
    TelnetState back = NewTelnetState();
    std::string backKeys, backReplies;
    TelnetDecodeInput(back, wire, backKeys, backReplies);
    if (!backReplies.empty()) std::abort();
    if (bytes.find('\r') == std::string_view::npos && backKeys != bytes) std::abort();
}

void CheckDoor32(std::string_view bytes) {
    TextInFile file;
    file.data = std::string(bytes);
    try {
        const Door32Drop drop = ReadDoor32File(file);
        for (const char c : drop.name) {
            const auto byte = static_cast<uint8_t>(c);
            if (byte < 32 || byte == 127) std::abort();
        }
    } catch (const RunError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckTelnet(bytes);
    CheckDoor32(bytes);
    return 0;
}
