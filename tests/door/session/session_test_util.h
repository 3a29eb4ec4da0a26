#pragma once
// Helpers shared by the tests of the door's session core.
#include <initializer_list>
#include <string>

namespace ballotix::test {

// The lines as a DOS text file holds them, each followed by CR LF.
inline std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace ballotix::test
