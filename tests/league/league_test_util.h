#pragma once
// Boards of a league for tests: each in a directory of its own with its configuration,
// settings, data directory, inbound directory and a filebox per link; bxnet run in-process on
// a fake clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/text_file.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "league/league_board.h"
#include "league/league_keys.h"
#include "league/league_maintenance.h"
#include "league/league_packet.h"
#include "league/league_totals.h"

namespace ballotix::test {

struct TestBooth {
    std::string fileName;
    std::string title;
    std::string created;
    std::string question;
    std::vector<std::pair<std::string, int>> choices;
    bool mayAddChoice = true;
};

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileText(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string AddressPart(const std::string& address) {
    std::string part;
    for (char c : address) part += (c >= '0' && c <= '9') ? c : '-';
    return part;
}

struct LeagueBoard {
    std::string root;
    std::string address;
    std::vector<std::string> links;
    std::string Config() const { return root + "/BALLOTIX.CFG"; }
    std::string Data() const { return root + "/data/"; }
    std::string Inbound() const { return root + "/in"; }
    std::string Filebox(const std::string& link) const {
        return root + "/out-" + AddressPart(link);
    }
    std::string Bad() const { return Data() + "BXNET.BAD"; }
};

inline std::string BoothText(const TestBooth& b) {
    int total = 0;
    for (const auto& c : b.choices) total += c.second;
    std::string text = b.title + "\r\nA CALLER\r\n" + b.created + "\r\n" +
                       (b.mayAddChoice ? "yes" : "no") + "\r\nyes\r\n" + std::to_string(total) +
                       "\r\n0\r\n" + b.question + "\r\n" + std::to_string(b.choices.size()) +
                       "\r\n";
    for (const auto& c : b.choices) {
        text += std::to_string(c.second) + "\r\n" + c.first + "\r\n";
    }
    return text;
}

inline void WriteBoardConfig(const LeagueBoard& board, const std::string& bbsName,
                             const std::vector<TestBooth>& booths) {
    std::string text = "2\r\n1\r\n100\r\n" + board.Data() + "\r\n" + board.root +
                       "/BALLOTIX.LOG\r\n" + bbsName + "\r\nTHE SYSOP\r\n0\r\n" +
                       std::to_string(booths.size()) + "\r\n";
    for (const TestBooth& b : booths) text += b.fileName + "\r\n" + b.title + "\r\n";
    WriteFileText(board.Config(), text);
    for (const TestBooth& b : booths) {
        WriteFileText(board.Data() + b.fileName + ".VTE", BoothText(b));
        WriteFileText(board.Data() + b.fileName + ".DAT", "");
    }
}

// A board of the league "testNet" with its links, booths and settings.
inline LeagueBoard MakeLeagueBoard(const std::string& root, const std::string& address,
                                   const std::vector<std::string>& links,
                                   const std::vector<TestBooth>& booths, bool autojoin,
                                   const std::string& extraSettings = "") {
    LeagueBoard board{root, address, links};
    std::filesystem::create_directories(board.Data());
    std::filesystem::create_directories(board.Inbound());
    WriteBoardConfig(board, "Board " + address, booths);
    std::string ini = "[league]\nname = testNet\naddress = " + address +
                      "\nautojoin = " + (autojoin ? "yes" : "no") +
                      "\n[inbound]\ndir = " + board.Inbound() + "\n";
    for (const std::string& link : links) {
        std::filesystem::create_directories(board.Filebox(link));
        ini += "[link " + link + "]\nfilebox = " + board.Filebox(link) + "\n";
    }
    ini += extraSettings;
    WriteFileText(root + "/BALLOTIX.INI", ini);
    return board;
}

struct BxnetResult {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs bxnet on the board in-process, as `bxnet CONFIG args...` would.
inline BxnetResult RunBxnet(const LeagueBoard& board, Clock& clock,
                            const std::vector<std::string>& args = {},
                            std::function<void(std::string_view)> hook = {}) {
    BxnetResult result;
    char* outText = nullptr;
    char* errText = nullptr;
    size_t outSize = 0;
    size_t errSize = 0;
    std::FILE* out = open_memstream(&outText, &outSize);
    std::FILE* err = open_memstream(&errText, &errSize);
    BxnetContext ctx;
    ctx.configFile = board.Config();
    ctx.clock = &clock;
    ctx.out = out;
    ctx.err = err;
    ctx.stepHook = std::move(hook);
    if (args.empty()) {
        result.code = RunMaintenance(ctx);
    } else if (args[0] == "share") {
        result.code = RunShare(ctx, std::stoi(args[1]));
    } else if (args[0] == "unshare") {
        result.code = RunUnshare(ctx, std::stoi(args[1]));
    } else if (args[0] == "join") {
        result.code = RunJoin(ctx, args[1]);
    } else {
        result.code = RunStatus(ctx);
    }
    std::fclose(out);
    std::fclose(err);
    result.out.assign(outText, outSize);
    result.err.assign(errText, errSize);
    free(outText);
    free(errText);
    return result;
}

inline std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(dir, ignored)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Moves every packet waiting in `from`'s filebox for `to` into `to`'s inbound directory.
inline int DeliverAll(const LeagueBoard& from, const LeagueBoard& to) {
    int moved = 0;
    for (const std::string& name : FilesIn(from.Filebox(to.address))) {
        if (name[0] == '.') continue;
        std::filesystem::rename(from.Filebox(to.address) + "/" + name, to.Inbound() + "/" + name);
        ++moved;
    }
    return moved;
}

inline BoothRecord ReadBooth(const LeagueBoard& board, const std::string& fileName) {
    TextInFile file;
    BoothRecord booth;
    EXPECT_EQ(OpenTextIn(file, board.Data() + fileName + ".VTE"), 0) << fileName;
    LoadBooth(file, booth);
    return booth;
}

inline void WriteBooth(const LeagueBoard& board, const std::string& fileName,
                       const BoothRecord& booth) {
    TextOutFile out{board.Data() + fileName + ".VTE", {}};
    SaveBooth(out, booth);
    CommitTextFile(out);
}

// A caller's vote as the door counts it: one more for the choice and in all.
inline void CastVote(const LeagueBoard& board, const std::string& fileName, int choice) {
    BoothRecord booth = ReadBooth(board, fileName);
    ++booth.Choices[choice].Votes;
    ++booth.TotalVotes;
    WriteBooth(board, fileName, booth);
}

// The league totals a results screen of booth n would show.
inline LeagueTotals TotalsOf(const LeagueBoard& board, int booth) {
    DoorConfig config;
    EXPECT_EQ(LoadConfigFile(board.Config(), config), ConfigProblem::kNone);
    TextInFile file;
    BoothRecord own;
    EXPECT_EQ(OpenTextIn(file, BoothFilePath(config, booth)), 0);
    LoadBooth(file, own);
    return ReadLeagueTotals(board.Config(), config, booth, own);
}

// The configuration's booth of a file name; 0 when none.
inline int BoothNumberOf(const LeagueBoard& board, const std::string& fileName) {
    DoorConfig config;
    EXPECT_EQ(LoadConfigFile(board.Config(), config), ConfigProblem::kNone);
    return ConfigBoothOf(config, fileName);
}

inline BoardKeys KeysOf(const LeagueBoard& board) {
    BoardKeys keys;
    std::string problem;
    EXPECT_EQ(ReadOrMakeBoardKeys(board.Data(), keys, problem), KeyRead::kRead) << problem;
    return keys;
}

}  // namespace ballotix::test
