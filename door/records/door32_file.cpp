/*
 * Turns an open DOOR32.SYS into a Door32Drop, reading strictly top to bottom, since each helper
 * consumes the next line and the order of calls alone decides which field gets it.
 */
#include "door/records/door32_file.h"

#include "base/halt.h"
#include "base/text_helpers.h"

namespace ballotix {

namespace {

constexpr size_t kNameLength = 255;
constexpr int kDiskReadError = 100;

// Every line read must be there: a file cut short is a read error, not a caller with no name.
void RequireLine(const TextInFile& file) {
    if (AtEof(file)) RaiseRunError(kDiskReadError);
}

std::string NameLine(TextInFile& file) {
    RequireLine(file);
    return StripControlChars(ReadTextLine(file, kNameLength));
}

int32_t NumberLine(TextInFile& file, int32_t minValue, int32_t maxValue) {
    RequireLine(file);
    return ReadNumber(file, minValue, maxValue);
}

// An unlisted code, such as 7 or -1, becomes kUnknown instead of raising an error.
Door32CommType CommTypeOf(int32_t code) {
    switch (code) {
        case 0:
            return Door32CommType::kLocal;
        case 1:
            return Door32CommType::kSerial;
        case 2:
            return Door32CommType::kTelnet;
        default:
            return Door32CommType::kUnknown;
    }
}

}  // namespace

Door32Drop ReadDoor32File(TextInFile& file) {
    Door32Drop drop;
    drop.commType = CommTypeOf(NumberLine(file, INT32_MIN, INT32_MAX));
    drop.handle = NumberLine(file, INT32_MIN, INT32_MAX);
    drop.baudRate = NumberLine(file, INT32_MIN, INT32_MAX);
    // NameLine checks again after the skip, so a file ending within these two lines still fails.
    RequireLine(file);
    SkipLines(file, 2);  // BBS software, user record
    const std::string realName = NameLine(file);
    const std::string alias = NameLine(file);
    // Control characters are already stripped, so an alias made only of them counts as empty.
    drop.name = alias.empty() ? realName : alias;
    drop.accessLevel = NumberLine(file, INT32_MIN, INT32_MAX);
    drop.minutesLeft = static_cast<int16_t>(NumberLine(file, INT16_MIN, INT16_MAX));
    // Emulations 1 to 4 all count as ANSI; 0 and negatives do not.
    drop.ansi = NumberLine(file, INT32_MIN, INT32_MAX) >= 1;
    return drop;
}

}  // namespace ballotix
