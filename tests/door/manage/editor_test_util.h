#pragma once
// A booth editor session on real files: the sample booth "SEASONS" with its voters in a
// scratch data directory, a caller on the test port, and checks of the files it leaves.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/manage/booth_editor.h"
#include "door/records/booth_file.h"
#include "door/records/voter_file.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix::test {

using Voters = std::vector<std::pair<std::string, int>>;

inline const Voters kSeasonVoters = {{"ALICE MARSH", 2}, {"BOB STONE", 1}, {"CAROL VANE", 2},
                                     {"DAVE ORR", 3},    {"EVE LUND", 2},  {"FRANK HILL", 4},
                                     {"GRACE POOLE", 1}};

inline std::vector<std::string> VoterLines(const Voters& voters) {
    std::vector<std::string> lines;
    for (const auto& [name, choice] : voters) {
        lines.push_back(name);
        lines.push_back(std::to_string(choice));
    }
    return lines;
}

// The configuration of WriteSampleConfig as the door writes it back with these booths.
inline std::string SampleConfigAsWritten(
    const std::vector<std::pair<std::string, std::string>>& booths) {
    std::vector<std::string> lines = {
        "2", "1", "100", "", "", "Test Board", "TEST SYSOP", "0", std::to_string(booths.size())};
    for (const auto& [fileName, description] : booths) {
        lines.push_back(fileName);
        lines.push_back(description);
    }
    lines.push_back("");
    for (const std::string& line : ConfigCommentBlock()) lines.push_back(line);
    lines.push_back("");
    return CrlfText(lines);
}

// The four rules a booth and its voter list keep: one entry per vote, counts summing to the
// total, each entry counted by the choice it names, no name twice (a to z case aside).
inline ::testing::AssertionResult InvariantsHold(const BoothRecord& booth,
                                                 const VoterList& voters) {
    if (voters.count != booth.TotalVotes) {
        return ::testing::AssertionFailure()
               << voters.count << " entries for " << booth.TotalVotes << " votes";
    }
    int64_t sum = 0;
    for (int k = 1; k <= booth.ChoiceCount; ++k) {
        sum += booth.Choices[k].Votes;
        int holders = 0;
        for (int i = 1; i <= voters.count; ++i) holders += voters.entries[i].ChoiceNumber == k;
        if (holders != booth.Choices[k].Votes) {
            return ::testing::AssertionFailure()
                   << "choice " << k << " counts " << booth.Choices[k].Votes << " for " << holders
                   << " entries";
        }
    }
    if (sum != booth.TotalVotes) {
        return ::testing::AssertionFailure()
               << "counts sum to " << sum << ", total " << booth.TotalVotes;
    }
    std::set<std::string> names;
    for (int i = 1; i <= voters.count; ++i) {
        const VoterEntry& entry = voters.entries[i];
        if (entry.ChoiceNumber < 1 || entry.ChoiceNumber > booth.ChoiceCount) {
            return ::testing::AssertionFailure()
                   << entry.VoterName << " names choice " << entry.ChoiceNumber;
        }
        if (!names.insert(UpperCase(entry.VoterName)).second) {
            return ::testing::AssertionFailure() << entry.VoterName << " twice";
        }
    }
    return ::testing::AssertionSuccess();
}

class EditorTest : public ::testing::Test {
  public:
    SessionHarness h;
    DoorContext& ctx = h.ctx;

    void SetUp() override {
        WriteSampleConfig(h.dir, {{"SEASONS", "Seasons"}, {"PETS", "Pets"}});
        LoadConfig(ctx);
        // The sample booth's creator.
        h.ConnectCaller("SAMPLE CALLER", 10);
        ctx.term.AnsiEnabled = false;
        Write(SampleBooth{}, kSeasonVoters);
    }

    void Write(const SampleBooth& booth, const Voters& voters,
               const std::string& name = "SEASONS") const {
        h.dir.WriteLines(name + ".VTE", booth.Lines());
        h.dir.WriteLines(name + ".DAT", VoterLines(voters));
    }
    // Another node's vote on SEASONS while the editor holds it: the booth as it then stands,
    // its voters in `voters`.
    SampleBooth VoteMeanwhile(Voters& voters) const {
        SampleBooth voted;
        voted.total = 8;
        voted.choices[0].votes = 3;
        voters = kSeasonVoters;
        voters.emplace_back("NEW VOTER", 1);
        Write(voted, voters);
        return voted;
    }
    // Puts the booth and voters into memory as the editor holds them.
    void Hold(const SampleBooth& booth, const Voters& voters) {
        TextInFile file;
        file.data = CrlfText(booth.Lines());
        LoadBooth(file, ctx.voting.booth);
        TextInFile voterFile;
        voterFile.data = CrlfText(VoterLines(voters));
        ReadVoterList(voterFile, ctx.voting.booth.TotalVotes, ctx.voting.voters);
    }
    // Runs the whole editor with the keys (the first selects the booth); the bytes sent.
    std::string Edit(std::string_view keys, int expectedExit = 0) {
        h.script.TypeRemote(keys);
        EXPECT_EQ(h.Call([&] { RunBoothEditor(ctx); }), expectedExit) << Visible(h.port.sent);
        EXPECT_TRUE(h.script.keys.empty()) << "keys left over";
        return std::exchange(h.port.sent, std::string());
    }
    // Runs one operation with the keys; the bytes sent.
    template <typename Operation>
    std::string Run(std::string_view keys, Operation operation) {
        h.script.TypeRemote(keys);
        EXPECT_EQ(h.Call([&] { operation(); }), 0) << Visible(h.port.sent);
        EXPECT_TRUE(h.script.keys.empty()) << "keys left over";
        return std::exchange(h.port.sent, std::string());
    }
    // The booth and voter files as the editor reads them back.
    ::testing::AssertionResult FilesKeepInvariants(const std::string& name = "SEASONS") {
        TextInFile boothIn;
        if (OpenTextIn(boothIn, name + ".VTE") != 0)
            return ::testing::AssertionFailure() << "no booth";
        BoothRecord booth;
        LoadBooth(boothIn, booth);
        TextInFile voterIn;
        if (OpenTextIn(voterIn, name + ".DAT") != 0)
            return ::testing::AssertionFailure() << "no voters";
        VoterList voters;
        ReadVoterList(voterIn, booth.TotalVotes, voters);
        if (!AtEof(voterIn))
            return ::testing::AssertionFailure() << "voter file longer than the total";
        return InvariantsHold(booth, voters);
    }
};

}  // namespace ballotix::test
