#pragma once
// What the web page and data show of a booth beyond the bulletins, read from the very lines
// the bulletins' readers took: the booth's entry in the configuration and the first nine
// lines of its booth file.
#include <cstdint>
#include <string>
#include <string_view>

namespace ballotix {

// Of a booth list entry: the file-name line (with the mandatory mark "!") and the
// description line (its first 60 characters).
struct WebEntry {
    bool mandatory = false;
    std::string description;
};
WebEntry ReadWebEntry(std::string_view entryLines);

// Of a booth file's first nine lines: whether callers may add a choice of their own or change
// their vote (line 4 or 5 exactly "yes", as the door reads them) and the lowest access level
// that may vote on or view the booth (line 7). A level that is no 32-bit number raises
// RunError 106.
struct WebBoothOptions {
    bool addChoices = false;
    bool changeVotes = false;
    int32_t minAccess = 0;
};
WebBoothOptions ReadWebBoothOptions(std::string_view boothHead);

}  // namespace ballotix
