#include "tests/harness/caller_end.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace ballotix::test {

namespace {

int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

CallerEnd::CallerEnd(CallerEndKind kind) {
    if (kind == CallerEndKind::kSocketPair) {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
        myWrite_ = pair[0];
        myRead_ = dup(pair[0]);
        doorIn_ = pair[1];
        doorOut_ = dup(pair[1]);
        fcntl(myRead_, F_SETFD, FD_CLOEXEC);
        fcntl(doorOut_, F_SETFD, FD_CLOEXEC);
    } else {
        int toDoor[2], fromDoor[2];
        if (pipe2(toDoor, O_CLOEXEC) != 0 || pipe2(fromDoor, O_CLOEXEC) != 0) return;
        doorIn_ = toDoor[0];
        myWrite_ = toDoor[1];
        myRead_ = fromDoor[0];
        doorOut_ = fromDoor[1];
    }
    ok_ = myRead_ >= 0 && doorOut_ >= 0;
}

CallerEnd::~CallerEnd() {
    ReleaseDoorEnds();
    HangUp();
}

void CallerEnd::ReleaseDoorEnds() {
    CloseFd(doorIn_);
    CloseFd(doorOut_);
}

void CallerEnd::Write(std::string_view keys) {
    while (!keys.empty() && myWrite_ >= 0) {
        const ssize_t n = write(myWrite_, keys.data(), keys.size());
        if (n > 0) {
            keys.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

bool CallerEnd::ReadFor(int ms) {
    if (myRead_ < 0) return false;
    pollfd p{myRead_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buffer[65536];
    const ssize_t n = read(myRead_, buffer, sizeof buffer);
    if (n <= 0) return false;
    received_.append(buffer, static_cast<size_t>(n));
    return true;
}

bool CallerEnd::WaitFor(std::string_view text, int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    while (received_.find(text) == std::string::npos) {
        const int64_t left = deadline - NowMs();
        if (left <= 0 || !ReadFor(static_cast<int>(left < 50 ? left : 50))) {
            return received_.find(text) != std::string::npos;
        }
    }
    return true;
}

void CallerEnd::HangUp() {
    CloseFd(myWrite_);
    CloseFd(myRead_);
}

}  // namespace ballotix::test
