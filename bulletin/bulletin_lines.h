#pragma once
// The lines of the two bulletins, ASCII and ANSI, each ending in CR LF. Texts from booth files
// (creator, date, question, choices) are written without control characters.
#include <cstdint>
#include <string>
#include <string_view>

#include "bulletin/bulletin_readers.h"

namespace ballotix {

// The empty line, the title and the empty line that open each bulletin.
std::string AsciiBulletinTitle();
std::string AnsiBulletinTitle();

// The booth header of booth number k: votes, creator and date, in a league booth the line
// naming the league and the boards counted, question, an empty line and the column titles.
std::string AsciiBoothHeader(const BoothSummary& booth, int k, std::string_view leagueLine = {});
std::string AnsiBoothHeader(const BoothSummary& booth, int k, std::string_view leagueLine = {});

// One choice line: text in 32 columns, votes in 5, percentage in 9 with two decimals, the bar.
std::string AsciiChoiceLine(const BulletinChoice& choice, int32_t totalVotes);
std::string AnsiChoiceLine(const BulletinChoice& choice, int32_t totalVotes);
// Both at once, appended to the two bulletins' texts: the fields are formatted only once.
void AppendChoiceLines(const BulletinChoice& choice, int32_t totalVotes, std::string& ascii,
                       std::string& ansi);

// The two empty lines after each booth.
std::string BoothFooter();

}  // namespace ballotix
