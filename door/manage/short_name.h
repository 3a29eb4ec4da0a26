#pragma once
// The checks of a new booth's short name, which becomes the name of its files.
#include <string_view>

namespace ballotix {
struct DoorConfig;

// The words for a name HasForbiddenNameCharacter refuses; every inner double quote belongs to
// the text.
inline constexpr std::string_view kInvalidName =
    "Invalid name! The characters \" \",\".\",\"?\",\"/\",\"\\\" and \"*\" are not accepted.";

// True when a listed booth has this file name, letter case and "!" mark aside.
bool IsListedBoothName(const DoorConfig& config, std::string_view name);
// True when the name holds a character that the door refuses in a booth's file name: a
// blank, "*", ".", "/", "?", "\", and also every character DOS or Linux cannot take in a file
// name (control characters, ":" and the like), and a "!" in front, which the booth list reads
// as the mandatory mark. "-" and "_" are fine.
bool HasForbiddenNameCharacter(std::string_view name);

}  // namespace ballotix
