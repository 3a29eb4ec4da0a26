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

// How often the needle stands in the haystack, without overlaps.
inline size_t Count(const std::string& haystack, std::string_view needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size())) {
        ++n;
    }
    return n;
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
