#pragma once
// The results as JSON data (UTF-8) for the board's web side.
#include <string>

#include "bulletin/web_results.h"

namespace ballotix {

// The format's version, its "version" key: 1 was the format without that key and without
// the booths' description, mandatory, minAccess, addChoices and changeVotes.
inline constexpr int kResultsJsonVersion = 2;

// {"version", "bbs", "generated", "booths": [{"number", "file", "name", "description",
// "question", "creator", "created", "mandatory", "minAccess", "addChoices", "changeVotes",
// "totalVotes", "choices": [{"text", "votes", "share"}]}]}, indented, ending in a line feed.
std::string ResultsJson(const WebResults& results);

}  // namespace ballotix
