/*
 * Sorts the command-line arguments in one pass: what matches the option table fills its file
 * field, the rest goes to params.
 */
#include "bulletin/bloxbull_options.h"

#include <string_view>

namespace ballotix {

namespace {

struct WebOption {
    std::string_view name;
    // Says which field of BloxbullOptions takes the file name, so the parser needs no branch per
    // option.
    std::string BloxbullOptions::*file;
};

constexpr WebOption kWebOptions[] = {
    {"--html", &BloxbullOptions::htmlFile},
    {"--json", &BloxbullOptions::jsonFile},
};

}  // namespace

BloxbullOptions ParseBloxbullOptions(const std::vector<std::string>& args) {
    BloxbullOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const WebOption* found = nullptr;
        std::string value;
        bool hasValue = false;
        for (const WebOption& option : kWebOptions) {
            if (arg == option.name) {
                found = &option;
                if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
                    // Moves i past the value, or the outer loop would add the file name to params
                    // as well.
                    value = args[++i];
                    hasValue = true;
                }
            } else if (arg.starts_with(option.name) && arg.size() > option.name.size() &&
                       arg[option.name.size()] == '=') {
                found = &option;
                // In "--html=r.htm" the "=" stands at index 6, so the value starts at 7.
                value = arg.substr(option.name.size() + 1);
                hasValue = true;
            }
        }
        if (found == nullptr) {
            options.params.push_back(arg);
            continue;
        }
        if (!hasValue || value.empty()) {
            // The first fault is kept when several options lack their file name.
            if (options.fault.empty()) options.fault = std::string(found->name);
            continue;
        }
        // A repeated option overwrites the earlier file name.
        options.*(found->file) = value;
    }
    return options;
}

}  // namespace ballotix
