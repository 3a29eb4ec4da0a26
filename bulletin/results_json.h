#pragma once
// The results as JSON data (UTF-8) for the board's web side.
#include <string>

#include "bulletin/web_results.h"

namespace ballotix {

// {"bbs", "generated", "booths": [{"number", "file", "name", "question", "creator",
// "created", "totalVotes", "choices": [{"text", "votes", "share"}]}]}, indented, ending in a
// line feed.
std::string ResultsJson(const WebResults& results);

}  // namespace ballotix
