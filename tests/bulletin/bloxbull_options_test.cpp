#include "bulletin/bloxbull_options.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ballotix
