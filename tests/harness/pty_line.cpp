#include "tests/harness/pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

namespace ballotix::test {

PtyLine::PtyLine() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    char name[128] = {};
    if (ptsname_r(master, name, sizeof name) == 0) slavePath = name;
    // The caller's end passes bytes unchanged too.
    termios tio{};
    if (tcgetattr(master, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(master, TCSANOW, &tio);
    }
}

PtyLine::~PtyLine() {
    Hangup();
}

void PtyLine::Hangup() {
    if (master >= 0) close(master);
    master = -1;
}

void PtyLine::Send(std::string_view bytes) {
    while (!bytes.empty() && master >= 0) {
        // A write may take only some of the bytes: those are cut off the front and the rest is
        // tried again, with no overall deadline.
        const ssize_t n = write(master, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{master, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

std::string PtyLine::Receive(int ms, size_t atLeast) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (master >= 0 && got.size() < atLeast) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd p{master, POLLIN, 0};
        // A timeout or an interrupted poll returns to the loop's head, where the deadline decides.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        } else {
            break;  // the driver's end closed
        }
    }
    return got;
}

std::string PtyLine::ReceiveWaiting() {
    std::string got;
    char buffer[4096];
    ssize_t n;
    while (master >= 0 &&
           ((n = read(master, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))) {
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

}  // namespace ballotix::test
