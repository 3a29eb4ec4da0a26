#pragma once
// Helpers shared by the tests of the door's files and voting screens.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ballotix::test {

// The lines as a DOS text file holds them, each followed by CR LF.
inline std::string CrlfText(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// The lines of a DOS text file, each ended by CR LF; what follows the last CR LF is left out.
inline std::vector<std::string> CrlfLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = bytes.find("\r\n"); end != std::string_view::npos;
         end = bytes.find("\r\n", start)) {
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// How often the needle stands in the haystack, without overlaps.
inline size_t Count(const std::string& haystack, std::string_view needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size())) {
        ++n;
    }
    return n;
}

// The twenty comment lines that every configuration written by the door ends with.
inline std::vector<std::string> ConfigCommentBlock() {
    return {".---------------------------------------------.",
            "| *Ballotix* Version 3.50 Configuration File  |",
            "|------------* Config File Format *-----------|",
            "|-----* You can also use BXSETUP to edit *----|",
            "| Line 1: BBS Type (1 = Fido/Opus 1.0x,       |",
            "| 2 = RBBS/QuickBBS and compats., 3 = WildCat |",
            "| 4 = Opus 1.1x, 5 = WWIV, 6 = DOOR.SYS/PCB)  |",
            "| Line 2: Com Port (USED FOR BBS Type 1 ONLY!)|",
            "| Line 3: SysOp Access Level                  |",
            "| Line 4: BX Data File Path (blank = current) |",
            "| Line 5: Log File Pathname (full filename)   |",
            "| Line 6: Name of BBS                         |",
            "| Line 7: Name of System Operator             |",
            "| Line 8: Reserved                            |",
            "| Line 9: Number of voting booths available   |",
            "| Lines 10-XX (Where XX is the number of      |",
            "|              availble voting booths):       |",
            "| Line X:   Voting Booth #X FILENAME          |",
            "| Line X+1: Voting Booth #X Description       |",
            "._____________________________________________."};
}

// A configuration file as the door and bxsetup write it: its data lines (settings and booth
// list), an empty line, the comment block, an empty line.
inline std::string ConfigFileText(const std::vector<std::string>& dataLines) {
    std::vector<std::string> lines = dataLines;
    lines.push_back("");
    for (const std::string& line : ConfigCommentBlock()) lines.push_back(line);
    lines.push_back("");
    return CrlfText(lines);
}

struct Choice {
    int votes;
    std::string text;
};

// The sample booth "Favourite season" with its options, counters and choices, as the lines
// of its booth file.
struct SampleBooth {
    bool add = false;
    bool change = false;
    int minAccess = 0;
    int total = 7;
    std::vector<Choice> choices = {{2, "Spring"}, {3, "Summer"}, {1, "Autumn"}, {1, "Winter"}};

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines = {"Favourite season",
                                          "SAMPLE CALLER",
                                          "3-05-94",
                                          add ? "yes" : "no",
                                          change ? "yes" : "no",
                                          std::to_string(total),
                                          std::to_string(minAccess),
                                          "Which season do you like best?",
                                          std::to_string(choices.size())};
        for (const Choice& c : choices) {
            lines.push_back(std::to_string(c.votes));
            lines.push_back(c.text);
        }
        return lines;
    }
};

}  // namespace ballotix::test
