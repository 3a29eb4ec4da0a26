// The keyboard of the local console: what the terminal sent, read no faster than the key
// queue takes it and decoded into keys; mouse reports asked of the terminal.
#include "term/local_console_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "term/local_console.h"
#include "term/local_console_state.h"

namespace ballotix {

namespace {

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1000l\x1b[?1006l";
constexpr size_t kReadChunk = 512;

// Free key words of the queue; the ring always keeps one free.
int QueueRoom(const LocalKeyQueue& q) {
    const int size = static_cast<int>(q.ring.size());
    return size - 1 - (q.tail - q.head + size) % size;
}

// Reads at most maxBytes of what the keyboard has sent and decodes them; the rest stays in
// the kernel for the next call.
void ReadKeyBytes(LocalConsole& c, std::vector<uint16_t>& decoded, int64_t nowMs, size_t maxBytes) {
    if (c.fd < 0 || !c.rawMode) return;  // while suspended the keyboard is the child's
    pollfd p{c.fd, POLLIN, 0};
    if (maxBytes > 0 && poll(&p, 1, 0) > 0) {
        if (p.revents & POLLIN) {
            char buf[kReadChunk];
            const ssize_t n = read(c.fd, buf, std::min(sizeof buf, maxBytes));
            if (n > 0) {
                DecodeKeyBytes(c.decoder, std::string_view(buf, static_cast<size_t>(n)), nowMs,
                               decoded);
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                DropConsole(c);  // readable yet nothing to read: the terminal hung up
            }
        } else if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            DropConsole(c);
        }
    }
    DecodeKeyTimeout(c.decoder, nowMs, decoded);
}

}  // namespace

void PumpLocalKeys(LocalConsole& c, LocalKeyQueue& keys, int64_t nowMs) {
    // No byte gives more than one key (a pending sequence included), so this many bytes
    // always fit.
    const int room = QueueRoom(keys) - static_cast<int>(DecoderPendingBytes(c.decoder));
    std::vector<uint16_t> decoded;
    ReadKeyBytes(c, decoded, nowMs, room > 0 ? static_cast<size_t>(room) : 0);
    for (uint16_t key : decoded) PushKeyWord(keys, key);
}

void ReadLocalKeys(LocalConsole& c, std::vector<uint16_t>& decoded, int64_t nowMs) {
    ReadKeyBytes(c, decoded, nowMs, kReadChunk);
}

bool SetMouseReports(LocalConsole& c, MouseMode mode) {
    const bool on = mode == MouseMode::kReportClicks;
    c.decoder.mouseReports = on;
    c.decoder.clicks.clear();
    if (c.fd < 0 || !c.rawMode) return false;
    if (!WriteAll(c.fd, on ? kMouseOn : kMouseOff)) {
        DropConsole(c);
        return false;
    }
    return true;
}

}  // namespace ballotix
