/*
 * Screens a proposed booth name with two independent tests, one against the names in the
 * configured list and one character by character; neither changes anything.
 */
#include "door/manage/short_name.h"

#include <string>

#include "base/text_helpers.h"
#include "door/records/config_file.h"

namespace ballotix {
namespace {

// The door's own list, then what DOS refuses in a name (Linux refuses only "/" and NUL).
constexpr std::string_view kForbidden =
    " *./?\\"
    ":\"+,;<=>[]|";

}  // namespace

bool IsListedBoothName(const DoorConfig& config, std::string_view name) {
    const std::string wanted = UpperCase(name);
    const int count = config.boothCount < 0
                          ? 0
                          : (config.boothCount > kMaxBooths ? kMaxBooths : config.boothCount);
    for (int i = 1; i <= count; ++i) {
        if (UpperCase(BoothFileName(config.booths[i])) == wanted) return true;
    }
    return false;
}

bool HasForbiddenNameCharacter(std::string_view name) {
    if (!name.empty() && name.front() == '!') return true;
    for (const char c : name) {
        // Where char is signed, bytes from 128 up are negative and would fall below 32, so without
        // the cast they would be refused as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return true;
        if (kForbidden.find(c) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace ballotix
