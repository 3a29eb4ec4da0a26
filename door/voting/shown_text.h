#pragma once
// Texts read back from the door's files (booth name, creator, date, question, choices, voter
// names, booth descriptions) as callers are shown them: without control characters (bytes 0
// to 31 and 127, ESC among them). Files from older installations or edited by hand may hold
// escape sequences that would clear callers' screens or make a terminal answer into the
// door. Every display of a stored text goes through ShownText; the files keep their bytes.
#include <string>
#include <string_view>

namespace ballotix {

std::string ShownText(std::string_view stored);

}  // namespace ballotix
