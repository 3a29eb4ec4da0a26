#include "bulletin/bloxbull_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ballotix {
namespace {

struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> params;
    std::string html;
    std::string json;
    std::string fault;
};
void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

const OptionsCase kCases[] = {
    {"NoOptions", {"A.CFG", "B.TXT", "B.ANS"}, {"A.CFG", "B.TXT", "B.ANS"}, "", "", ""},
    {"AfterWithBlank",
     {"A.CFG", "B.TXT", "B.ANS", "--html", "p.html", "--json", "d.json"},
     {"A.CFG", "B.TXT", "B.ANS"},
     "p.html",
     "d.json",
     ""},
    {"BeforeWithEquals",
     {"--json=d.json", "--html=/var/www/p.html", "A.CFG", "B.TXT", "B.ANS"},
     {"A.CFG", "B.TXT", "B.ANS"},
     "/var/www/p.html",
     "d.json",
     ""},
    {"Between",
     {"A.CFG", "--html", "p.html", "B.TXT", "B.ANS"},
     {"A.CFG", "B.TXT", "B.ANS"},
     "p.html",
     "",
     ""},
    // The last one given counts, as with most programs.
    {"GivenTwice", {"--html=a", "--html", "b"}, {}, "b", "", ""},
    // A file name with "=" in it, after the option and a blank.
    {"EqualsInName", {"--html", "x=y.html"}, {}, "x=y.html", "", ""},
    {"MissingAtEnd",
     {"A.CFG", "B.TXT", "B.ANS", "--json"},
     {"A.CFG", "B.TXT", "B.ANS"},
     "",
     "",
     "--json"},
    {"EmptyAfterEquals", {"--html=", "A.CFG"}, {"A.CFG"}, "", "", "--html"},
    {"EmptyArgument", {"--html", "", "A.CFG"}, {"A.CFG"}, "", "", "--html"},
    // The next option is no file name; it stays an option of its own.
    {"FollowedByOption", {"--html", "--json", "d.json"}, {}, "", "d.json", "--html"},
    {"HelpStaysForTheProgram", {"--html", "p", "--help"}, {"--help"}, "p", "", ""},
    // Only the whole option name counts: these are left to the program to refuse.
    {"LongerName", {"--htmlx=p", "--jsonfile", "d"}, {"--htmlx=p", "--jsonfile", "d"}, "", "", ""},
};

class BloxbullOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(BloxbullOptionsTest, Parsed) {
    const OptionsCase& c = GetParam();
    const BloxbullOptions options = ParseBloxbullOptions(c.args);
    EXPECT_EQ(options.params, c.params);
    EXPECT_EQ(options.htmlFile, c.html);
    EXPECT_EQ(options.jsonFile, c.json);
    EXPECT_EQ(options.fault, c.fault);
}

INSTANTIATE_TEST_SUITE_P(Forms, BloxbullOptionsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OptionsCase>& info) {
                             return std::string(info.param.name);
                         });

struct LevelCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<int32_t> maxLevel;
    std::string fault;  // "--max-level" when it lacks its number
    std::vector<std::string> params;
};
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

const LevelCase kLevelCases[] = {
    {"NotGiven", {"A.CFG"}, std::nullopt, "", {"A.CFG"}},
    {"WithBlank", {"A.CFG", "--max-level", "20"}, 20, "", {"A.CFG"}},
    {"WithEquals", {"--max-level=255", "A.CFG"}, 255, "", {"A.CFG"}},
    {"Negative", {"--max-level", "-1"}, -1, "", {}},
    {"Largest", {"--max-level=2147483647"}, 2147483647, "", {}},
    {"BeyondThirtyTwoBits", {"--max-level=2147483648"}, std::nullopt, "--max-level", {}},
    {"NotANumber", {"--max-level", "ten", "A.CFG"}, std::nullopt, "--max-level", {"A.CFG"}},
    {"TrailingText", {"--max-level=5x"}, std::nullopt, "--max-level", {}},
    {"PlusSign", {"--max-level=+5"}, std::nullopt, "--max-level", {}},
    {"Empty", {"--max-level="}, std::nullopt, "--max-level", {}},
    {"AtTheEnd", {"A.CFG", "--max-level"}, std::nullopt, "--max-level", {"A.CFG"}},
    // The next option is no number; it stays an option of its own.
    {"FollowedByOption", {"--max-level", "--html", "p"}, std::nullopt, "--max-level", {}},
};

class BloxbullLevelOptionTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(BloxbullLevelOptionTest, Parsed) {
    const LevelCase& c = GetParam();
    const BloxbullOptions options = ParseBloxbullOptions(c.args);
    EXPECT_EQ(options.maxLevel, c.maxLevel);
    EXPECT_EQ(options.fault, c.fault);
    if (!c.fault.empty()) {
        EXPECT_EQ(options.faultNeeds, OptionValue::kNumber);
    }
    EXPECT_EQ(options.params, c.params);
}

INSTANTIATE_TEST_SUITE_P(Forms, BloxbullLevelOptionTest, ::testing::ValuesIn(kLevelCases),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace ballotix
