#include "door/records/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/halt.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::CrlfText;
using test::ScratchDir;

// The explanatory text that SaveConfigFile appends after the data. The loader must also skip it
// when it stands at the top of a file.
const std::vector<std::string> kCommentBlock = test::ConfigCommentBlock();

// Lines 1 to 9 of a small configuration with two booths, the first one mandatory.
std::vector<std::string> SampleLines() {
    return {"2",
            "1",
            "100",
            "C:\\BBS\\BX\\",
            "C:\\BBS\\BALLOTIX.LOG",
            "The BBS",
            "Sam Sysop",
            "0",
            "2",
            "!SEASON",
            "Favourite season",
            "COLOUR",
            "Favourite colour"};
}

// The sample with one line (0 = line 1) replaced.
std::vector<std::string> WithLine(size_t index, std::string text) {
    // Index 0 is the program type, 1 the COM port, 2 the sysop level, 3 the data path, 4 the log
    // file, 5 and 6 the BBS and sysop names, 7 the reserved number and 8 the booth count. Booth
    // pairs start at 9, file name before description.
    std::vector<std::string> lines = SampleLines();
    lines[index] = std::move(text);
    return lines;
}

// The first list is taken by value, so the caller's own copy stays unchanged and calls can be
// nested.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Overwrites BALLOTIX.CFG on each call, so one ScratchDir serves a whole table of cases. The
// configuration starts from defaults, which means nothing carries over from an earlier load.
DoorConfig LoadOk(const ScratchDir& dir, const std::vector<std::string>& lines) {
    dir.WriteLines("BALLOTIX.CFG", lines);
    DoorConfig config;
    EXPECT_EQ(LoadConfigFile("BALLOTIX.CFG", config), ConfigProblem::kNone);
    return config;
}

// The data lines are followed by a blank line, the comment block and a last blank line. An empty
// description still takes its own line, because the reader finds values by position.
TEST(ConfigFileTest, SavedFileHasTheDocumentedLayoutAndReadsBackTheSame) {
    ScratchDir dir;
    DoorConfig config;
    config.bbsType = 6;
    config.comPort = 3;
    config.sysopLevel = -5;
    config.dataPath = "D:\\VOTES\\";
    config.logFile = "D:\\LOGS\\BX.LOG";
    config.bbsName = "Night Owl";
    config.sysopName = "Pat";
    config.reserved = 1234;
    config.boothCount = 2;
    config.booths[1] = {"!FIRST", "The first booth"};
    config.booths[2] = {"SECOND", ""};
    // This flag has no line in the file. Loading derives it from the "!" mark, so it is set by
    // hand here to make the comparison with the loaded record hold.
    config.mandatoryListed = true;

    SaveConfigFile("BALLOTIX.CFG", config);
    const std::vector<std::string> data = {
        "6",    "3", "-5",     "D:\\VOTES\\",     "D:\\LOGS\\BX.LOG", "Night Owl", "Pat",
        "1234", "2", "!FIRST", "The first booth", "SECOND",           ""};
    EXPECT_EQ(dir.Read("BALLOTIX.CFG"),
              CrlfText(Concat(Concat(data, {""}), Concat(kCommentBlock, {""}))));

    DoorConfig loaded;
    ASSERT_EQ(LoadConfigFile("BALLOTIX.CFG", loaded), ConfigProblem::kNone);
    EXPECT_EQ(loaded, config);
}

// Fills the table to its last entry with descriptions of the full 60 characters. The letter
// changes from entry to entry (1 gives B, 26 gives A), so a shifted entry would show up in the
// comparison.
TEST(ConfigFileTest, FullBoothListRoundTrips) {
    ScratchDir dir;
    DoorConfig config;
    config.bbsType = 1;
    config.boothCount = kMaxBooths;
    for (int i = 1; i <= kMaxBooths; ++i) {
        const std::string number = std::to_string(i);
        config.booths[i] = {"B" + number, std::string(60, static_cast<char>('A' + i % 26))};
    }
    SaveConfigFile("BALLOTIX.CFG", config);
    DoorConfig loaded;
    ASSERT_EQ(LoadConfigFile("BALLOTIX.CFG", loaded), ConfigProblem::kNone);
    EXPECT_EQ(loaded, config);
}

TEST(ConfigFileTest, LeadingCommentsAndBlankLinesAreSkipped) {
    ScratchDir dir;
    const DoorConfig plain = LoadOk(dir, SampleLines());
    EXPECT_EQ(plain.bbsType, 2);
    EXPECT_EQ(plain.sysopLevel, 100);
    EXPECT_EQ(plain.boothCount, 2);
    EXPECT_EQ(plain.booths[2].description, "Favourite colour");

    const std::vector<std::vector<std::string>> prefixes = {
        {""},
        {"", "", ""},
        kCommentBlock,
        {".dot", "|bar 3", "", "|"},
    };
    for (const auto& prefix : prefixes) {
        SCOPED_TRACE(prefix.front());
        EXPECT_EQ(LoadOk(dir, Concat(prefix, SampleLines())), plain);
    }
}

// Letters and blanks are dropped and the digits kept. "Type 3" and four blanks fill the ten
// characters, so the 9 is out of reach; the whole line would have given 39.
TEST(ConfigFileTest, OnlyTheFirstTenCharactersOfLineOneCount) {
    ScratchDir dir;
    EXPECT_EQ(LoadOk(dir, WithLine(0, "Type 3    and 9 more")).bbsType, 3);
}

TEST(ConfigFileTest, ComPortLine) {
    ScratchDir dir;
    const struct {
        const char* line;
        int port;
    } cases[] = {{"", 1}, {"COM2", 2}, {"4", 4}, {"COM", 0}, {"999", 255}, {"COM1      9", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LoadOk(dir, WithLine(1, c.line)).comPort, c.port);
    }
}

// The backslash is added only where it is missing, because booth paths are made by plain joining.
// An empty path must stay empty: a lone backslash would point at the root instead of the current
// directory.
TEST(ConfigFileTest, DataPathGetsOneTrailingBackslash) {
    ScratchDir dir;
    const struct {
        std::string line;
        std::string path;
    } cases[] = {
        {"C:\\BBS\\BX", "C:\\BBS\\BX\\"},
        {"C:\\BBS\\BX\\", "C:\\BBS\\BX\\"},
        {"", ""},
        // A path is kept whole, however deep.
        {std::string(200, 'P'), std::string(200, 'P') + "\\"},
        {std::string(65, 'P'), std::string(65, 'P') + "\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LoadOk(dir, WithLine(3, c.line)).dataPath, c.path);
    }
}

TEST(ConfigFileTest, TextsAreCutToTheirFieldsAndLineEightKeepsItsDigits) {
    ScratchDir dir;
    std::vector<std::string> lines = SampleLines();
    lines[4] = std::string(300, 'L');
    lines[5] = std::string(90, 'N');
    lines[6] = std::string(40, 'S');
    lines[7] = "12ab34 and more digits 99";
    lines[9] = "!LONGNAME123";
    lines[10] = std::string(75, 'D');
    const DoorConfig config = LoadOk(dir, lines);
    EXPECT_EQ(config.logFile, std::string(300, 'L'));  // a path: whole
    EXPECT_EQ(config.bbsName, std::string(80, 'N'));
    EXPECT_EQ(config.sysopName, std::string(35, 'S'));
    EXPECT_EQ(config.reserved, 1234);
    EXPECT_EQ(config.booths[1].fileName, "!LONGNAME");
    EXPECT_EQ(config.booths[1].description, std::string(60, 'D'));
    EXPECT_EQ(config.booths[2].fileName, "COLOUR");
}

// The mark stays part of the stored file name and is removed only by BoothFileName, which takes
// off a single "!" and copes with an empty name.
TEST(ConfigFileTest, MandatoryMarkAndBoothFileName) {
    ScratchDir dir;
    const DoorConfig marked = LoadOk(dir, SampleLines());
    EXPECT_TRUE(marked.mandatoryListed);
    EXPECT_EQ(BoothFileName(marked.booths[1]), "SEASON");
    EXPECT_EQ(BoothFileName(marked.booths[2]), "COLOUR");

    EXPECT_FALSE(LoadOk(dir, WithLine(9, "SEASON")).mandatoryListed);

    EXPECT_EQ(BoothFileName({"!!TWICE", ""}), "!TWICE");
    EXPECT_EQ(BoothFileName({"!", ""}), "");
    EXPECT_EQ(BoothFileName({"", ""}), "");
}

// Loads into a record that already holds COLOUR as its second booth. The new file promises three
// booths but ends after the first pair, so entries 2 and 3 must come out empty instead of keeping
// old values.
TEST(ConfigFileTest, ShortBoothListReadsEmptyEntriesAndStaleEntriesAreGone) {
    ScratchDir dir;
    DoorConfig config = LoadOk(dir, SampleLines());
    ASSERT_EQ(config.booths[2].fileName, "COLOUR");

    std::vector<std::string> lines = SampleLines();
    lines[8] = "3";
    lines.resize(11);  // only the first pair is there
    dir.WriteLines("BALLOTIX.CFG", lines);
    ASSERT_EQ(LoadConfigFile("BALLOTIX.CFG", config), ConfigProblem::kNone);
    EXPECT_EQ(config.boothCount, 3);
    EXPECT_EQ(config.booths[1].fileName, "!SEASON");
    EXPECT_EQ(config.booths[2], (BoothEntry{"", ""}));
    EXPECT_EQ(config.booths[3], (BoothEntry{"", ""}));

    lines[8] = "1";
    config = LoadOk(dir, lines);
    EXPECT_EQ(config.boothCount, 1);
    EXPECT_EQ(config.booths[2], (BoothEntry{"", ""}));
}

TEST(ConfigFileTest, InvalidBbsTypeIsReportedWithItsNumber) {
    ScratchDir dir;
    const struct {
        std::vector<std::string> lines;
        const char* message;
    } cases[] = {
        {WithLine(0, "7"), "Invalid BBS program type: #7"},
        {{"0", "1", "0"}, "Invalid BBS program type: #0"},
        {{"none", "1", "0"}, "Invalid BBS program type: #0"},
        {{"65537", "1", "0"}, "Invalid BBS program type: #65537"},
        {kCommentBlock, "Invalid BBS program type: #0"},
        {{}, "Invalid BBS program type: #0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dir.WriteRaw("BALLOTIX.CFG", CrlfText(c.lines));
        DoorConfig config;
        std::string message;
        EXPECT_EQ(LoadConfigFile("BALLOTIX.CFG", config, message), ConfigProblem::kInvalidBbsType);
        EXPECT_EQ(message, c.message);
    }
}

// A count above the table is refused instead of cut, and the message names the file that was
// passed in. A negative count is accepted as 0; the pairs are then not read, so even "!SEASON"
// does not set mandatoryListed.
TEST(ConfigFileTest, BoothCountBeyondTheTableIsRejected) {
    ScratchDir dir;
    std::vector<std::string> lines = SampleLines();
    lines[8] = "101";
    dir.WriteLines("MY.CFG", lines);
    DoorConfig config;
    std::string message;
    EXPECT_EQ(LoadConfigFile("MY.CFG", config, message), ConfigProblem::kTooManyBooths);
    EXPECT_EQ(message, "Too many booths in MY.CFG, aborting Ballotix.");

    lines[8] = "-1";
    config = LoadOk(dir, lines);
    EXPECT_EQ(config.boothCount, 0);
    EXPECT_FALSE(config.mandatoryListed);
    EXPECT_EQ(config.booths[1], (BoothEntry{"", ""}));
}

// Lines (0 = line 1) whose text is no number the reader takes: run-time error 106.
struct BadNumberLine {
    size_t line;
    const char* text;
};
// 40000 is above 32767 and fails as a number, before the booth limit is looked at. That is why it
// gives error 106, while 101 gives kTooManyBooths.
constexpr BadNumberLine kBadNumberLines[] = {{2, "high"}, {8, "two"}, {8, "40000"}};

// Error 106 stands for a bad number and error 2 for a file that is not found. Both are thrown, not
// returned as a ConfigProblem.
TEST(ConfigFileTest, BadNumbersAndMissingFileAreRunErrors) {
    ScratchDir dir;
    for (const BadNumberLine& c : kBadNumberLines) {
        SCOPED_TRACE(c.text);
        dir.WriteLines("BALLOTIX.CFG", WithLine(c.line, c.text));
        DoorConfig config;
        try {
            LoadConfigFile("BALLOTIX.CFG", config);
            ADD_FAILURE() << "no run-time error";
        } catch (const RunError& e) {
            EXPECT_EQ(e.number, 106);
        }
    }
    DoorConfig config;
    try {
        LoadConfigFile("NOSUCH.CFG", config);
        ADD_FAILURE() << "no run-time error";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number, 2);
    }
}

// The return value carries only run-time errors. A file that was read but refused returns 0, so a
// caller has to check both the return value and problem before using the configuration.
TEST(ConfigFileTest, TheTryingReadGivesTheSameErrorsBackAndKeepsTheConfiguration) {
    ScratchDir dir;
    DoorConfig before;
    before.sysopName = "Kept";
    for (const BadNumberLine& c : kBadNumberLines) {
        SCOPED_TRACE(c.text);
        dir.WriteLines("BALLOTIX.CFG", WithLine(c.line, c.text));
        DoorConfig config = before;
        std::string message;
        // Starts at a wrong value on purpose, so the check below shows that the call resets it to
        // kNone even when it returns an error.
        ConfigProblem problem = ConfigProblem::kTooManyBooths;
        EXPECT_EQ(TryLoadConfigFile("BALLOTIX.CFG", config, message, problem), 106);
        EXPECT_EQ(config, before);
        EXPECT_EQ(problem, ConfigProblem::kNone);
    }
    DoorConfig config = before;
    std::string message;
    ConfigProblem problem = ConfigProblem::kNone;
    EXPECT_EQ(TryLoadConfigFile("NOSUCH.CFG", config, message, problem), 2);
    EXPECT_EQ(config, before);

    dir.WriteLines("BALLOTIX.CFG", WithLine(0, "9"));
    EXPECT_EQ(TryLoadConfigFile("BALLOTIX.CFG", config, message, problem), 0);
    EXPECT_EQ(problem, ConfigProblem::kInvalidBbsType);
    EXPECT_EQ(message, "Invalid BBS program type: #9");

    dir.WriteLines("BALLOTIX.CFG", SampleLines());
    EXPECT_EQ(TryLoadConfigFile("BALLOTIX.CFG", config, message, problem), 0);
    EXPECT_EQ(problem, ConfigProblem::kNone);
    EXPECT_EQ(config.sysopName, "Sam Sysop");
    EXPECT_EQ(config.boothCount, 2);
}

// Error 3 means the path was not found. The save must not create the missing directory.
TEST(ConfigFileTest, FailedWriteIsARunErrorAndLeavesNoFile) {
    ScratchDir dir;
    DoorConfig config;
    config.bbsType = 2;
    try {
        SaveConfigFile("NODIR\\BALLOTIX.CFG", config);
        ADD_FAILURE() << "no run-time error";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number, 3);
    }
    EXPECT_FALSE(dir.Exists("NODIR"));
}

// The door stops with the message on the local screen and exit code 2.
TEST(ConfigFileTest, DoorStopsOnAnInvalidConfiguration) {
    const struct {
        size_t line;
        const char* text;
        const char* message;
    } cases[] = {
        {0, "7", "Invalid BBS program type: #7"},
        {8, "101", "Too many booths in BALLOTIX.CFG, aborting Ballotix."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        test::SessionHarness h;
        h.dir.WriteLines("BALLOTIX.CFG", WithLine(c.line, c.text));
        // The same name as in the expected message, since the text for too many booths quotes the
        // configured file name.
        h.ctx.options.configFile = "BALLOTIX.CFG";
        // Call runs the code so that the door's halt comes back as an exit code instead of ending
        // the test program.
        EXPECT_EQ(h.Call([&] { LoadConfig(h.ctx); }), 2);
        EXPECT_NE(h.ScreenText().find(c.message), std::string::npos) << h.ScreenText();
    }
}

TEST(ConfigFileTest, DoorLoadsAndSavesItsConfigurationFile) {
    test::SessionHarness h;
    h.dir.WriteLines("OTHER.CFG", SampleLines());
    h.ctx.options.configFile = "OTHER.CFG";
    LoadConfig(h.ctx);
    EXPECT_EQ(h.ctx.config.bbsName, "The BBS");
    EXPECT_EQ(h.ctx.config.boothCount, 2);

    h.ctx.config.boothCount = 1;
    SaveConfigFile(h.ctx.options.configFile, h.ctx.config);
    DoorConfig reread;
    ASSERT_EQ(LoadConfigFile("OTHER.CFG", reread), ConfigProblem::kNone);
    EXPECT_EQ(reread.boothCount, 1);
    EXPECT_EQ(reread.booths[1].fileName, "!SEASON");
    EXPECT_EQ(reread.booths[2], (BoothEntry{"", ""}));
}

}  // namespace
}  // namespace ballotix
