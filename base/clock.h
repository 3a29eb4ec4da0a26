#pragma once
#include <cstdint>

namespace ballotix {

// A calendar date and time of day, local time.
struct LocalDateTime {
    int year = 1994;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

// Time source of a program. Elapsed times come from the monotonic clock so that a session
// across midnight keeps its limits; texts come from the local time of day. Tests inject a
// FakeClock and advance it instead of sleeping.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual int64_t MonotonicMs() = 0;
    virtual LocalDateTime Now() = 0;
    virtual void SleepMs(int ms) = 0;
};

class SystemClock final : public Clock {
  public:
    int64_t MonotonicMs() override;
    LocalDateTime Now() override;
    void SleepMs(int ms) override;
};

// Starts at a given local time; SleepMs and Advance move both clocks forward together.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(LocalDateTime start);
    int64_t MonotonicMs() override { return elapsedMs_; }
    LocalDateTime Now() override;
    void SleepMs(int ms) override { Advance(ms); }
    void Advance(int64_t ms) { elapsedMs_ += ms; }

  private:
    LocalDateTime start_;
    int64_t elapsedMs_ = 0;
};

}  // namespace ballotix
