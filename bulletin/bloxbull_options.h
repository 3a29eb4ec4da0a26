#pragma once
// bloxbull's command line: the three parameters and the options for the web page and data,
// which may stand before, between or after them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ballotix {

// What an option takes.
enum class OptionValue { kFileName, kNumber };

struct BloxbullOptions {
    std::vector<std::string> params;  // everything that is no option of these, in order
    std::string htmlFile;             // --html FILE or --html=FILE; empty when not asked for
    std::string jsonFile;             // --json FILE or --json=FILE
    // --max-level N: the page and the data leave out booths whose minimum access level is
    // above N. Not set: every booth is published, as in the bulletins.
    std::optional<int32_t> maxLevel;
    std::string fault;  // the option that lacks its value; empty when none
    OptionValue faultNeeds = OptionValue::kFileName;  // what that option lacks
};

// An option without its value (at the end, "--html=", followed by another "--" argument, or
// --max-level with no whole decimal number of 32 bits) is a fault. Every other argument,
// "--help" and the like included, stays in params.
BloxbullOptions ParseBloxbullOptions(const std::vector<std::string>& args);

}  // namespace ballotix
