#pragma once
// A directory picker: the ordinary files of the current directory that match a mask such as
// "*.CFG" (without regard to case), in a framed list. Arrows, Home, End, PgUp, PgDn and a
// name's first letter move the bar, Enter or a click chooses, Esc cancels.
#include <string>
#include <string_view>
#include <vector>

#include "setup/text_window.h"

namespace ballotix {

enum PickFileCode {
    kPickChosen = 0,
    kPickCancelled = 1,
    kPickNoMemory = 2,
    kPickNoFiles = 3,  // no file matches, or the directory cannot be read
};

// "*" any run of characters, "?" one character, the rest itself in either case.
bool MatchesMask(std::string_view name, std::string_view mask);
// The matching ordinary files of the current directory, sorted without regard to case.
// False when the directory cannot be read.
bool ListMatchingFiles(std::string_view mask, std::vector<std::string>& names);

int PickFile(TextUi& ui, std::string_view mask, std::string& chosen);

}  // namespace ballotix
