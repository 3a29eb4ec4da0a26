#pragma once
// The results as the web page and the data file show them: what the bulletins show of each
// booth that could be read, with the booth's name and file name besides, and when it was made.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_readers.h"
#include "bulletin/web_readers.h"
#include "league/league_totals.h"

namespace ballotix {

struct WebBooth {
    int number = 0;    // its place in the configuration, as in the bulletins
    std::string file;  // the booth file name as listed, without "!" and extension
    WebEntry entry;    // the mandatory mark and the description of the booth list
    BoothSummary summary;
    WebBoothOptions options;
    std::vector<BulletinChoice> choices;
    LeagueTotals league{};  // found kTotals for a league booth: summary and choices its totals
};

struct WebStamp {
    std::string iso;    // "2026-12-25T18:30:05+01:00"
    std::string shown;  // "25 Dec 2026 18:30 +01:00"
};

struct WebResults {
    std::string bbsName;
    WebStamp made;
    std::vector<WebBooth> booths;
};

// The local time of `when` with its offset from UTC.
WebStamp MakeWebStamp(std::time_t when);

// A text from the configuration or a booth file as Unicode: control characters removed, as
// the bulletins show it, and code page 437 converted to UTF-8.
std::string WebText(std::string_view stored);

// A choice's share of the booth's votes, from 0 to 1: 0 when no votes were cast, and kept
// within the range when a file edited by hand holds counts that do not add up.
double ChoiceShare(int votes, int totalVotes);
// The same share as a percentage with two decimals, "0.00" to "100.00", rounded as the
// bulletins round theirs.
std::string ShareText(int votes, int totalVotes);

}  // namespace ballotix
