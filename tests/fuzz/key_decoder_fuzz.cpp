// Arbitrary terminal bytes, cut into reads at arbitrary places and times, through the key
// decoder and the local key queue: nothing may crash, every key is either a plain byte or an
// extended key, and nothing stays pending once the lone-ESC time has passed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "term/key_decoder.h"
#include "term/local_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ballotix;
    if (size < 2) return 0;
    KeyDecoder decoder;
    decoder.utf8 = data[0] & 1;
    decoder.mouseReports = data[1] & 0x80;
    const size_t chunk = 1 + data[1] % 16;     // bytes per read
    const int64_t step = (data[0] >> 1) % 64;  // ms between reads
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    std::vector<uint16_t> keys;
    LocalKeyQueue queue;
    int64_t now = 0;
    for (size_t at = 0; at < bytes.size(); at += chunk, now += step) {
        DecodeKeyBytes(decoder, bytes.substr(at, chunk), now, keys);
        DecodeKeyTimeout(decoder, now, keys);
    }
    DecodeKeyTimeout(decoder, now + kLoneEscMs, keys);
    if (DecoderHasPending(decoder)) std::abort();
    if (decoder.clicks.size() > kMaxPendingClicks) std::abort();
    for (const MouseClick& click : decoder.clicks) {
        if (click.x < 1 || click.y < 1) std::abort();
    }
    for (uint16_t key : keys) {
        const bool plain = (key >> 8) == 0 && (key & 0xFF) != 0;
        const bool extended = (key & 0xFF) == 0 && (key >> 8) != 0;
        if (!plain && !extended) std::abort();
        PushKeyWord(queue, key);
        if (!LocalKeyWaiting(queue)) std::abort();
        while (LocalKeyWaiting(queue)) ReadLocalKey(queue);
    }
    return 0;
}
