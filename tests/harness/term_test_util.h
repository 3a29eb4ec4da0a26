#pragma once
// Small helpers shared by the tests of base/ and term/.
#include <string>
#include <string_view>

#include "base/clock.h"

namespace ballotix::test {

// ESC "[" + parameters + "m", a colour sequence as the door sends it.
inline std::string Esc(std::string_view parameters) {
    return "\x1b[" + std::string(parameters) + "m";
}

// What PressAnyKey sends: a line end, the colour, the question and the backspaces over it.
inline std::string PressAnyKeyText() {
    return "\r\n" + Esc("1;35") + "Press any key to continue... " + std::string(29, '\b');
}

inline LocalDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int hundredths = 0) {
    return LocalDateTime{year, month, day, hour, minute, second, hundredths};
}

}  // namespace ballotix::test
