#pragma once
// bloxbull's command line: the three parameters and the options for the web page and data,
// which may stand before, between or after them.
#include <string>
#include <vector>

namespace ballotix {

struct BloxbullOptions {
    std::vector<std::string> params;  // everything that is no web option, in order
    std::string htmlFile;             // --html FILE or --html=FILE; empty when not asked for
    std::string jsonFile;             // --json FILE or --json=FILE
    std::string fault;                // the option that lacks its file name; empty when none
};

// A web option without a file name (at the end, "--html=", or followed by another "--"
// argument) is a fault. Every other argument, "--help" and the like included, stays in params.
BloxbullOptions ParseBloxbullOptions(const std::vector<std::string>& args);

}  // namespace ballotix
