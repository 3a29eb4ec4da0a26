#include "bulletin/bulletin_maker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/halt.h"
#include "tests/bulletin/bulletin_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

namespace fs = std::filesystem;

const std::string kBlue = "\x1b[0;34;40;1m";
const std::string kRed = "\x1b[0;31;40;1m";
// Follows the red error line in both kinds of usage exit, a missing parameter and a missing config
// file. It is compared in full, so the program's help text and this copy have to change together.
const std::string kUsage =
    "\n\x1b[0;37;40;1mSyntax: PROGRAM CONFIGFILE BULLETIN COLORBULLETIN\n"
    "\n"
    "EXAMPLE;  BLOXBULL BALLOTIX.CFG C:\\GAMES\\BLT21 C:\\GAMES\\BLT21G\n"
    "\n"
    "This above will read ballotix.cfg and write out BLT21 mono\n"
    "and BLT21G for the color version.\n"
    "\n"
    "Line 4 of the config file must be a valid path with a trailing \\.\n"
    "It can also be blank if your .VTE files are in the Ballotix Directory.\n"
    "\n"
    "Example;  C:\\BALLOTIX\\SUBJECT1\\\n";
// The entire ASCII bulletin when no booth could be shown. Tests compare for equality with it, so a
// stray line from a missing booth would be noticed.
const std::string kTitleAscii = "\r\n                   Ballotix 3.50 Statistics by Booth\r\n\r\n";

// The message opens with a line break because the progress dots leave the cursor in the middle of
// a line, and it returns to blue for the dots that follow. k is the place in the booth list
// counted from 1, not an index from 0.
std::string BoothMissing(int k) {
    return "\n" + kRed + "Error, Booth " + std::to_string(k) + " vote file does not exist!" +
           kBlue + "\n";
}

// The run-time error number of the run, 0 when it ends in order.
int RunErrorOfRun(BulletinContext& ctx, const std::vector<std::string>& params) {
    try {
        // A run that throws nothing must also return 0. Without this check a usage exit, which
        // returns 1, would be reported as a run without error.
        EXPECT_EQ(RunBulletinMaker(ctx, params), 0);
    } catch (const RunError& e) {
        return e.number;
    }
    return 0;
}

// Copies what is inside the named fixture directory, subdirectories included. That brings the
// expected bulletins along, so they can be read through the same ScratchDir as the new ones.
void CopyFixture(const test::ScratchDir& dir, const std::string& name) {
    fs::copy(fs::path(SOURCE_DIR) / "tests/bulletin/data" / name, dir.path(),
             fs::copy_options::recursive);
}

TEST(BulletinMakerTest, ThreeBoothsWithTheSecondMissing) {
    // Booth 1 is ONE.VTE, booth 2 has no file, booth 3 is "!THREE" stored as three.vte and
    // has no choices.
    test::ScratchDir dir;
    CopyFixture(dir, "three_booths");
    BulletinContext ctx;
    EXPECT_EQ(RunBulletinMaker(ctx, {"ballotix.cfg", "OUT.TXT", "OUT.ANS"}), 0);
    // One dot belongs to the configuration and one to each booth in the list, printed before the
    // booth is looked up. With three booths that is ".." for the configuration and booth 1, "."
    // and the message for booth 2, then "." for booth 3.
    EXPECT_EQ(ctx.console, test::kBulletinBanner + ".." + "." + BoothMissing(2) + "." + "Done!");
    EXPECT_EQ(dir.Read("OUT.TXT"), dir.Read("expected/BULLETIN.TXT"));
    EXPECT_EQ(dir.Read("OUT.ANS"), dir.Read("expected/BULLETIN.ANS"));
}

TEST(BulletinMakerTest, DataPathIsUsedAsWritten) {
    struct Case {
        std::string dataPath;
        bool found;
    } cases[] = {{"votes\\", true}, {"VOTES/", true}, {"votes", false}, {"", false}};
    // The first two cases show that either slash separates and that the directory is found
    // whatever its case. "votes" makes the name votesSEASONS.vte, and an empty path looks beside
    // the configuration, where no booth file lies.
    for (const Case& c : cases) {
        test::ScratchDir dir;
        dir.WriteLines("votes/SEASONS.VTE", {"Seasons", "ME", "1-02-94", "no", "no", "1", "0",
                                             "Which?", "1", "1", "Summer"});
        dir.WriteLines("BALLOTIX.CFG", {"2", "1", "100", c.dataPath, "", "", "", "0", "2",
                                        "SEASONS", "Seasons", "!SEASONS", "Seasons again"});
        BulletinContext ctx;
        EXPECT_EQ(RunBulletinMaker(ctx, {"BALLOTIX.CFG", "B.TXT", "B.ANS"}), 0);
        const std::string ascii = dir.Read("B.TXT");
        if (c.found) {
            EXPECT_EQ(ctx.console, test::kBulletinBanner + "...Done!") << c.dataPath;
            EXPECT_NE(ascii.find("Booth 1 Created by ME"), std::string::npos) << c.dataPath;
            EXPECT_NE(ascii.find("Booth 2 Created by ME"), std::string::npos) << c.dataPath;
        } else {
            // Without the trailing backslash the path and the name run together.
            EXPECT_EQ(ctx.console, test::kBulletinBanner + ".." + BoothMissing(1) + "." +
                                       BoothMissing(2) + "Done!")
                << c.dataPath;
            EXPECT_EQ(ascii, kTitleAscii) << c.dataPath;
        }
    }
}

// A booth list entry is a name in the data directory: one that is a path is a missing booth,
// and the booth file it reaches outside the directory is not read.
TEST(BulletinMakerTest, EntriesThatArePathsAreMissingBooths) {
    test::ScratchDir dir;
    const std::vector<std::string> booth = {"Seasons", "ME",     "1-02-94", "no", "no",    "1",
                                            "0",       "Which?", "1",       "1",  "Summer"};
    // The same readable booth is put at every place the entries point to. An entry that was
    // followed as a path would therefore succeed and show up, instead of being missing merely
    // because no file was there.
    dir.WriteLines("votes/SEASONS.VTE", booth);
    dir.WriteLines("OUT/E.VTE", booth);
    dir.WriteLines("votes/SUB/E.VTE", booth);
    // Where a colon is allowed in file names this is a plain file in the data directory, so "C:E"
    // has to be refused for its form and not because the lookup fails.
    dir.WriteLines("votes/C:E.VTE", booth);
    dir.WriteLines("BALLOTIX.CFG", {"2", "1", "100", "votes\\", "", "", "", "0", "5", "SEASONS",
                                    "Plain", "..\\OUT\\E", "Up and out", "!../OUT/E",
                                    "Up and out, mandatory", "SUB\\E", "Below", "C:E", "Drive"});
    BulletinContext ctx;
    EXPECT_EQ(RunBulletinMaker(ctx, {"BALLOTIX.CFG", "B.TXT", "B.ANS"}), 0);
    // Entry 1 is found; entries 2 to 5 go up with backslashes, up with slashes behind a "!", down
    // into a subdirectory, and to a drive. A refused entry does not end the run: the next ones
    // still get their dots and the run returns 0.
    EXPECT_EQ(ctx.console, test::kBulletinBanner + ".." + "." + BoothMissing(2) + "." +
                               BoothMissing(3) + "." + BoothMissing(4) + "." + BoothMissing(5) +
                               "Done!");
    const std::string ascii = dir.Read("B.TXT");
    EXPECT_NE(ascii.find("Booth 1 Created by ME"), std::string::npos) << ascii;
    EXPECT_EQ(ascii.find("Booth 2 Created by ME"), std::string::npos) << ascii;
}

TEST(BulletinMakerTest, NoBoothsGivesTitleOnly) {
    // A negative count is not an error: it gives the same bulletins as 0, with the one dot of the
    // configuration and no booth dots.
    for (const std::string& count : {std::string("0"), std::string("-5")}) {
        test::ScratchDir dir;
        dir.WriteLines("B.CFG", {"2", "1", "100", "", "", "", "", "0", count});
        BulletinContext ctx;
        EXPECT_EQ(RunBulletinMaker(ctx, {"B.CFG", "B.TXT", "B.ANS"}), 0);
        EXPECT_EQ(ctx.console, test::kBulletinBanner + ".Done!");
        EXPECT_EQ(dir.Read("B.TXT"), kTitleAscii);
        // The colour sequence comes after the first line break, not at the very start of the file.
        EXPECT_EQ(
            dir.Read("B.ANS"),
            "\r\n\x1b[0;35;40;1m                   Ballotix 3.50 Statistics by Booth\r\n\r\n");
    }
}

TEST(BulletinMakerTest, MissingParametersShowUsageAndCreateNothing) {
    struct Case {
        std::vector<std::string> params;
        std::string message;
    } cases[] = {
        {{}, "Error, Config file missing or invalid."},
        {{"", "A.TXT", "A.ANS"}, "Error, Config file missing or invalid."},
        {{"B.CFG"}, "Error, Specify an ascii bulletin file."},
        {{"B.CFG", "", "A.ANS"}, "Error, Specify an ascii bulletin file."},
        {{"B.CFG", "A.TXT"}, "Error, Specify an ansi bulletin file."},
        {{"B.CFG", "A.TXT", ""}, "Error, Specify an ansi bulletin file."},
    };
    // An empty parameter counts as one left out, and the first one lacking is the one reported:
    // {"B.CFG"} lacks both bulletins but names just the ascii one.
    for (const Case& c : cases) {
        test::ScratchDir dir;
        // A valid configuration without booths, so the parameters alone can be the cause of the
        // failure.
        dir.WriteLines("B.CFG", {"2", "1", "100", "", "", "", "", "0", "0"});
        BulletinContext ctx;
        EXPECT_EQ(RunBulletinMaker(ctx, c.params), 1);
        // No banner here: the parameters are checked before anything else is printed.
        EXPECT_EQ(ctx.console, kRed + c.message + "\n" + kUsage);
        EXPECT_EQ(test::DirectoryEntries(dir.path()), std::vector<std::string>{"B.CFG"});
    }
}

TEST(BulletinMakerTest, MissingConfigShowsUsageAndCreatesNothing) {
    // ADIR exists but is a directory, and must be reported just like a name that does not exist.
    for (const std::string& config : {std::string("NOPE.CFG"), std::string("ADIR")}) {
        test::ScratchDir dir;
        fs::create_directory(fs::path(dir.path()) / "ADIR");
        BulletinContext ctx;
        EXPECT_EQ(RunBulletinMaker(ctx, {config, "A.TXT", "A.ANS"}), 1);
        // Unlike the parameter errors, this one comes after the banner and the first dot.
        EXPECT_EQ(ctx.console, test::kBulletinBanner + "." + kRed +
                                   "Error, Config file does not exist!\n" + kUsage);
        EXPECT_EQ(test::DirectoryEntries(dir.path()), std::vector<std::string>{"ADIR"});
    }
}

TEST(BulletinMakerTest, RunErrorsNameTheFileAndLeaveOldBulletinsWhole) {
    const std::vector<std::string> goodBooth = {"T", "ME", "1-02-94", "no", "no", "2",
                                                "0", "Q?", "1",       "2",  "A"};
    std::vector<std::string> badTotal = goodBooth;
    badTotal[5] = "two";
    std::vector<std::string> badVotes = goodBooth;
    badVotes[9] = "2147483648";  // beyond the 32 bits of a count
    struct Case {
        std::string boothCount;
        std::vector<std::string> secondBooth;
        std::vector<std::string> params;
        int number;
        std::string file;
    } cases[] = {
        {"2", badTotal, {"B.CFG", "OLD.TXT", "OLD.ANS"}, 106, "SECOND.VTE"},
        {"2", badVotes, {"B.CFG", "OLD.TXT", "OLD.ANS"}, 106, "SECOND.VTE"},
        {"two", goodBooth, {"B.CFG", "OLD.TXT", "OLD.ANS"}, 106, "B.CFG"},
        // A bulletin that cannot be created: its directory is missing, or it is a directory.
        {"2", goodBooth, {"B.CFG", "OLD.TXT", "NODIR\\OLD.ANS"}, 3, "NODIR\\OLD.ANS"},
        {"2", goodBooth, {"B.CFG", "ADIR", "OLD.ANS"}, 5, "ADIR"},
    };
    for (const Case& c : cases) {
        test::ScratchDir dir;
        fs::create_directory(fs::path(dir.path()) / "ADIR");
        dir.WriteLines("FIRST.VTE", goodBooth);
        dir.WriteLines("SECOND.VTE", c.secondBooth);
        dir.WriteLines("B.CFG", {"2", "1", "100", "", "", "", "", "0", c.boothCount, "FIRST", "1",
                                 "SECOND", "2"});
        dir.WriteRaw("OLD.TXT", "old ascii bulletin\r\n");
        dir.WriteRaw("OLD.ANS", "old ansi bulletin\r\n");
        const std::vector<std::string> before = test::DirectoryEntries(dir.path());
        BulletinContext ctx;
        EXPECT_EQ(RunErrorOfRun(ctx, c.params), c.number) << c.file;
        EXPECT_EQ(ctx.currentFile, c.file);
        EXPECT_EQ(dir.Read("OLD.TXT"), "old ascii bulletin\r\n") << c.file;
        EXPECT_EQ(dir.Read("OLD.ANS"), "old ansi bulletin\r\n") << c.file;
        EXPECT_EQ(test::DirectoryEntries(dir.path()), before)
            << c.file;  // no temporary file left behind
    }
}

TEST(BulletinMakerTest, RunErrorMessageNamesTheError) {
    // The wording is chosen by the number, while the file name is put in unchanged, backslashes
    // included.
    EXPECT_EQ(RunErrorMessage(106, "C:\\X\\VOTE.VTE"),
              "BLOXBULL: Error in numeric format (run-time error 106) in C:\\X\\VOTE.VTE");
    EXPECT_EQ(RunErrorMessage(3, "NODIR\\B.ANS"),
              "BLOXBULL: Path not found (run-time error 3) in NODIR\\B.ANS");
    EXPECT_EQ(RunErrorMessage(100, "A.VTE"),
              "BLOXBULL: Disk read error (run-time error 100) in A.VTE");
}

}  // namespace
}  // namespace ballotix
