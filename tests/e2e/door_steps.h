#pragma once
// Typing into a built door under a pseudo-terminal prompt by prompt, the key sequences that
// several end-to-end tests share, and the booth list of the configuration it wrote.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/door_test_util.h"
#include "tests/harness/pty_runner.h"

namespace ballotix::test {

struct DoorStep {
    std::string prompt;
    std::string keys;
};

// Types each step's keys once the door waits at the step's prompt: keys typed on the console
// while the door writes are dropped.
inline void FollowSteps(PtyRunner& door, const std::vector<DoorStep>& steps, int timeoutMs) {
    for (const DoorStep& step : steps) {
        ASSERT_TRUE(door.WaitForPrompt(step.prompt, timeoutMs)) << step.prompt << "\n"
                                                                << PtyScreenText(door.Screen());
        door.Write(step.keys);
    }
}

// From the start of "/C /T" up to the confirmation question, for a booth named name.
inline std::vector<DoorStep> CreateStepsToConfirmation(const std::string& caller,
                                                       const std::string& name) {
    return {
        {"Enter user name", caller + "\r"},
        {"Press any key to continue...", " "},  // the name taken
        {"Enter a shortened name for the booth:", name + "\r"},
        {"Booth Description:", "About " + name + "\r"},
        {"Enter booth name:", "Booth " + name + "\r"},
        {"Would you like users to add choices?", "n"},
        {"Can users change their votes?", "n"},
        {"Is this booth mandatory?", "n"},
        {"Enter minimum access level [0-64000]:", "0\r"},
        {">", "Which one?\r"},  // under "Enter the question below."
        {"Enter Choice #1:", "Yes\r"},
        {"Enter Choice #2:", "\r"},
        {"Are you finished entering all the choices?", "y"},
        {"Press any key to continue", " "},
        {"Are you sure you want to create this booth?", ""},
    };
}

// After the confirmation: no explanation file, no further booth; the door then ends.
inline std::vector<DoorStep> CreateStepsToTheEnd() {
    return {{"before the user votes (.DOC file)?", "n"}, {"Create another booth?", "n"}};
}

// The file names of the booths a configuration file lists, in order.
inline std::vector<std::string> ListedBooths(std::string_view configBytes) {
    const std::vector<std::string> lines = CrlfLines(configBytes);
    std::vector<std::string> names;
    if (lines.size() < 9) return names;
    const int count = std::stoi(lines[8]);
    for (int i = 0; i < count && 9 + 2 * i < static_cast<int>(lines.size()); ++i) {
        names.push_back(lines[9 + 2 * i]);
    }
    return names;
}

}  // namespace ballotix::test
