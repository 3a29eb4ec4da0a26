/*
 * Checks how the program's arguments are searched for a request. They are taken in order, and the
 * first one starting with two dashes settles both the request and the option text; without one,
 * the program simply runs and the text is empty.
 */
#include "base/program_request.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ballotix {
namespace {

struct RequestCase {
    const char* name;
    std::vector<std::string> args;
    ProgramRequest request;
    // The argument exactly as typed, unknown options included.
    const char* option;
};

// The case's name, so that ctest names stay the same from build to build.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class FindProgramRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(FindProgramRequestTest, TheFirstDoubleDashArgumentDecides) {
    const RequestCase& c = GetParam();
    const ProgramRequestFound found = FindProgramRequest(c.args);
    EXPECT_EQ(found.request, c.request);
    EXPECT_EQ(found.option, c.option);
}

// Switches and file names before the option are passed over, so "--help" counts even in third
// place. An unknown option is not passed over: "--verbose" ends the search, and the "--help" after
// it has no effect. One dash is not enough, while "--" alone already counts as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindProgramRequestTest,
    ::testing::Values(
        RequestCase{"NoArguments", {}, ProgramRequest::kRun, ""},
        RequestCase{"SwitchesAndFileRun", {"/T", "/L", "BALLOTIX.CFG"}, ProgramRequest::kRun, ""},
        RequestCase{"SingleDashIsNoOption", {"-help", "-V"}, ProgramRequest::kRun, ""},
        RequestCase{"Help", {"--help"}, ProgramRequest::kHelp, "--help"},
        RequestCase{"Version", {"--version"}, ProgramRequest::kVersion, "--version"},
        RequestCase{
            "HelpAfterSwitches", {"/T", "X.CFG", "--help"}, ProgramRequest::kHelp, "--help"},
        RequestCase{
            "FirstOfTwoWins", {"--version", "--help"}, ProgramRequest::kVersion, "--version"},
        RequestCase{"CaseMatters", {"--HELP"}, ProgramRequest::kUnknownOption, "--HELP"},
        RequestCase{"UnknownBeforeHelp",
                    {"--verbose", "--help"},
                    ProgramRequest::kUnknownOption,
                    "--verbose"},
        RequestCase{"FileNameWithDashesIsAnOption",
                    {"--NODE1.CFG"},
                    ProgramRequest::kUnknownOption,
                    "--NODE1.CFG"},
        RequestCase{"BareDoubleDash", {"--"}, ProgramRequest::kUnknownOption, "--"}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
