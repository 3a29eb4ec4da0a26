#include "bulletin/bloxbull_options.h"

#include <charconv>
#include <string_view>

namespace ballotix {

namespace {

struct FileOption {
    std::string_view name;
    // Says which field of BloxbullOptions takes the file name, so the parser needs no branch per
    // option.
    std::string BloxbullOptions::*file;
};

constexpr FileOption kFileOptions[] = {
    {"--html", &BloxbullOptions::htmlFile},
    {"--json", &BloxbullOptions::jsonFile},
};
constexpr std::string_view kMaxLevel = "--max-level";

// The whole text as a decimal number with an optional "-", within 32 bits.
std::optional<int32_t> WholeNumber(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// The value of option `name` at args[i]: after "=" or as the next argument (which is then
// taken). Empty with `matched` false when args[i] is not that option.
std::optional<std::string> OptionValueAt(const std::vector<std::string>& args, size_t& i,
                                         std::string_view name, bool& matched) {
    const std::string& arg = args[i];
    matched = false;
    if (arg == name) {
        matched = true;
        // An argument beginning with "--" is an option of its own, never a value.
        if (i + 1 < args.size() && !args[i + 1].starts_with("--")) return args[++i];
        return std::nullopt;
    }
    if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
        matched = true;
        return arg.substr(name.size() + 1);
    }
    return std::nullopt;
}

void NoteFault(BloxbullOptions& options, std::string_view name, OptionValue needs) {
    if (!options.fault.empty()) return;
    options.fault = std::string(name);
    options.faultNeeds = needs;
}

}  // namespace

BloxbullOptions ParseBloxbullOptions(const std::vector<std::string>& args) {
    BloxbullOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        bool matched = false;
        if (const auto value = OptionValueAt(args, i, kMaxLevel, matched); matched) {
            const std::optional<int32_t> level =
                value ? WholeNumber(*value) : std::optional<int32_t>();
            if (level) {
                options.maxLevel = level;
            } else {
                NoteFault(options, kMaxLevel, OptionValue::kNumber);
            }
            continue;
        }
        for (const FileOption& option : kFileOptions) {
            const auto value = OptionValueAt(args, i, option.name, matched);
            if (!matched) continue;
            if (value && !value->empty()) {
                options.*(option.file) = *value;
            } else {
                NoteFault(options, option.name, OptionValue::kFileName);
            }
            break;
        }
        if (!matched) options.params.push_back(args[i]);
    }
    return options;
}

}  // namespace ballotix
