#include "base/clock.h"

#include <cerrno>
#include <ctime>

namespace ballotix {

namespace {

LocalDateTime FromFields(const tm& fields, int hundredths) {
    LocalDateTime now;
    now.year = fields.tm_year + 1900;
    now.month = fields.tm_mon + 1;
    now.day = fields.tm_mday;
    now.hour = fields.tm_hour;
    now.minute = fields.tm_min;
    now.second = fields.tm_sec;
    now.hundredths = hundredths;
    return now;
}

}  // namespace

int64_t SystemClock::MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

LocalDateTime SystemClock::Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return FromFields(local, static_cast<int>(ts.tv_nsec / 10000000));
}

void SystemClock::SleepMs(int ms) {
    if (ms <= 0) return;
    timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // A signal cuts the sleep short; sleep out the rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

FakeClock::FakeClock(LocalDateTime start) : start_(start) {}

LocalDateTime FakeClock::Now() {
    // The fields are taken as UTC so that rollover is plain calendar arithmetic: no time zone
    // or daylight saving change can shift the fake time.
    tm fields{};
    fields.tm_year = start_.year - 1900;
    fields.tm_mon = start_.month - 1;
    fields.tm_mday = start_.day;
    fields.tm_hour = start_.hour;
    fields.tm_min = start_.minute;
    fields.tm_sec = start_.second;
    const int64_t startMs = static_cast<int64_t>(start_.hundredths) * 10 + elapsedMs_;
    int64_t wholeSeconds = startMs / 1000;
    int64_t restMs = startMs % 1000;
    if (restMs < 0) {
        restMs += 1000;
        --wholeSeconds;
    }
    const time_t base = timegm(&fields);
    const time_t moved = base + static_cast<time_t>(wholeSeconds);
    tm out{};
    gmtime_r(&moved, &out);
    return FromFields(out, static_cast<int>(restMs / 10));
}

}  // namespace ballotix
