#pragma once
// DOOR32.SYS, the drop file that telnet BBSes write for native doors, with the caller's open
// connection handed over as a descriptor:
//   1 comm type (0 local, 1 serial, 2 telnet)   2 comm or socket handle   3 baud rate
//   4 BBS software   5 user record   6 real name   7 handle (alias)   8 security level
//   9 minutes left   10 emulation (0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 MaxGraphics)   11 node
#include <cstdint>
#include <string>

#include "base/text_file.h"

namespace ballotix {

enum class Door32CommType { kLocal, kSerial, kTelnet, kUnknown };

struct Door32Drop {
    Door32CommType commType = Door32CommType::kLocal;
    int32_t handle = -1;
    int32_t baudRate = 0;
    // The alias of line 7 (what other callers see; the real name stays private), or the real
    // name when the BBS left the alias empty. Without control characters.
    std::string name;
    int32_t accessLevel = 0;
    int16_t minutesLeft = 0;
    bool ansi = false;
};

// Reads lines 1 to 10 of an opened DOOR32.SYS. A file that ends before line 10 raises RunError
// 100, a number line that is no number RunError 106.
Door32Drop ReadDoor32File(TextInFile& file);

}  // namespace ballotix
