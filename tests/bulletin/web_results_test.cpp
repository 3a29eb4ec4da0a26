// The web page and data made in process: the bulletins beside them unchanged, exact data for a
// small booth, and counts of a hand-edited file that do not add up.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/halt.h"
#include "base/utf8.h"
#include "bulletin/bulletin_maker.h"
#include "bulletin/results_json.h"
#include "bulletin/results_page.h"
#include "bulletin/web_readers.h"
#include "bulletin/web_results.h"
#include "tests/bulletin/bulletin_test_util.h"
#include "tests/harness/session_harness.h"
#include "tests/shim/file_faults.h"

namespace ballotix {
namespace {

namespace fs = std::filesystem;

// The escape byte goes but the printable "[2J" after it stays as plain text. High bytes are read
// as code page 437, so 0x82 becomes an e with an acute accent, two bytes in UTF-8, and the line
// and block characters become three bytes each.
TEST(WebTextTest, ControlBytesGoAndTheRestBecomesUtf8) {
    EXPECT_EQ(WebText("Caf\x82 \x1b[2J\xc4\xb3\xdb\x7f\x01!"),
              "Caf\xc3\xa9 [2J\xe2\x94\x80\xe2\x94\x82\xe2\x96\x88!");
    std::string four;
    // Tested directly because a code point above 0xFFFF needs the four-byte form, which no
    // character of the text above reaches.
    AppendUtf8(four, 0x1F600);
    EXPECT_EQ(four, "\xf0\x9f\x98\x80");
}

TEST(WebResultsTest, ShareStaysWithinZeroAndOne) {
    struct Case {
        int votes, total;
        double share;
    } cases[] = {{1, 4, 0.25}, {0, 0, 0.0}, {3, 0, 0.0}, {5, -2, 0.0}, {9, 3, 1.0}, {-1, 3, 0.0}};
    // A total of zero or less gives 0 without dividing. Otherwise the quotient is held to the
    // range: 9 of 3 is 3.0 and becomes 1, and -1 of 3 becomes 0. The expected values are exact in
    // binary, so plain equality will do.
    for (const Case& c : cases) {
        EXPECT_EQ(ChoiceShare(c.votes, c.total), c.share) << c.votes << " of " << c.total;
    }
}

TEST(WebResultsTest, DataOfOneBoothExactly) {
    WebResults results;
    results.bbsName = "Back\\slash \"Board\"";
    results.made = {"2026-12-25T18:30:05-03:30", "25 Dec 2026 18:30 -03:30"};
    WebBooth& booth = results.booths.emplace_back();
    booth.number = 7;
    booth.file = "SEASONS";
    booth.entry = {true, "Seasons for the caf\x82"};
    booth.summary = {"Seasons", "ME", "3-05-94", 3, "Which \x82t\x82?"};
    booth.options = {true, false, 20};
    booth.choices = {{2, "Summer"}, {1, "Tab\there"}, {0, "Never"}};
    WebBooth& empty = results.booths.emplace_back();
    empty.number = 8;
    empty.file = "EMPTY";
    empty.summary = {"E", "", "", 0, ""};
    empty.options = {false, true, -5};
    EXPECT_EQ(ResultsJson(results),
              "{\n"
              "  \"version\": 2,\n"
              "  \"bbs\": \"Back\\\\slash \\\"Board\\\"\",\n"
              "  \"generated\": \"2026-12-25T18:30:05-03:30\",\n"
              "  \"booths\": [\n"
              "    {\n"
              "      \"number\": 7,\n"
              "      \"file\": \"SEASONS\",\n"
              "      \"name\": \"Seasons\",\n"
              "      \"description\": \"Seasons for the caf\xc3\xa9\",\n"
              "      \"question\": \"Which \xc3\xa9t\xc3\xa9?\",\n"
              "      \"creator\": \"ME\",\n"
              "      \"created\": \"3-05-94\",\n"
              "      \"mandatory\": true,\n"
              "      \"minAccess\": 20,\n"
              "      \"addChoices\": true,\n"
              "      \"changeVotes\": false,\n"
              "      \"totalVotes\": 3,\n"
              "      \"choices\": [\n"
              "        {\"text\": \"Summer\", \"votes\": 2, \"share\": 0.6666666666666666},\n"
              "        {\"text\": \"Tabhere\", \"votes\": 1, \"share\": 0.3333333333333333},\n"
              "        {\"text\": \"Never\", \"votes\": 0, \"share\": 0.0}\n"
              "      ]\n"
              "    },\n"
              "    {\n"
              "      \"number\": 8,\n"
              "      \"file\": \"EMPTY\",\n"
              "      \"name\": \"E\",\n"
              "      \"description\": \"\",\n"
              "      \"question\": \"\",\n"
              "      \"creator\": \"\",\n"
              "      \"created\": \"\",\n"
              "      \"mandatory\": false,\n"
              "      \"minAccess\": -5,\n"
              "      \"addChoices\": false,\n"
              "      \"changeVotes\": true,\n"
              "      \"totalVotes\": 0,\n"
              "      \"choices\": []\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

// What the data shows beyond the bulletins, read from the lines the bulletins' readers took:
// an option is on only when it is exactly "yes", as the door reads it.
TEST(WebReadersTest, EntryAndBoothOptions) {
    EXPECT_EQ(ReadWebEntry("!SEASONS\r\nSeasons\r\n").mandatory, true);
    EXPECT_EQ(ReadWebEntry("SEASONS\r\nSeasons\r\n").mandatory, false);
    EXPECT_EQ(ReadWebEntry("SEASONS\r\n" + std::string(70, 'd') + "\r\n").description,
              std::string(60, 'd'));
    EXPECT_EQ(ReadWebEntry("SEASONS").description, "");
    struct Case {
        const char* add;
        const char* change;
        const char* level;
        bool addChoices, changeVotes;
        int32_t minAccess;
    } cases[] = {
        {"yes", "no", "20", true, false, 20},
        {"no", "yes", "  -3 callers", false, true, -3},
        {"Yes", "YES", "2147483647", false, false, 2147483647},
        {"", "yes ", "0", false, false, 0},
    };
    for (const Case& c : cases) {
        const std::string head = std::string("T\r\nME\r\n1-04-27\r\n") + c.add + "\r\n" + c.change +
                                 "\r\n7\r\n" + c.level + "\r\nQ?\r\n2\r\n";
        const WebBoothOptions options = ReadWebBoothOptions(head);
        EXPECT_EQ(options.addChoices, c.addChoices) << c.add;
        EXPECT_EQ(options.changeVotes, c.changeVotes) << c.change;
        EXPECT_EQ(options.minAccess, c.minAccess) << c.level;
    }
    int number = 0;
    try {
        ReadWebBoothOptions("T\r\nME\r\n1-04-27\r\nno\r\nno\r\n7\r\nlevel ten\r\n");
    } catch (const RunError& e) {
        number = e.number;
    }
    EXPECT_EQ(number, 106);
}

// Every share has a fraction and no exponent: 1 is 1.0, one vote in two million 0.0000005.
TEST(WebResultsTest, SharesAreWrittenWithAFraction) {
    WebResults results;
    WebBooth& booth = results.booths.emplace_back();
    booth.summary.TotalVotes = 2000000;
    booth.choices = {{2000000, "All"}, {1, "One"}, {0, "None"}, {500000, "Quarter"}};
    const std::string json = ResultsJson(results);
    for (const char* share :
         {"\"share\": 1.0}", "\"share\": 0.0000005}", "\"share\": 0.0}", "\"share\": 0.25}"}) {
        EXPECT_NE(json.find(share), std::string::npos) << share << "\n" << json;
    }
}

TEST(WebResultsTest, NoBoothsToShow) {
    WebResults results;
    results.made = {"2026-12-25T18:30:05+00:00", "25 Dec 2026 18:30 +00:00"};
    EXPECT_EQ(ResultsJson(results),
              "{\n  \"version\": 2,\n  \"bbs\": \"\",\n"
              "  \"generated\": \"2026-12-25T18:30:05+00:00\",\n"
              "  \"booths\": []\n}\n");
    const std::string page = ResultsPage(results);
    EXPECT_NE(page.find("<title>Voting results</title>"), std::string::npos);
    EXPECT_NE(page.find("<p>There are no booths to show.</p>"), std::string::npos);
    EXPECT_EQ(page.find("<nav"), std::string::npos);
}

// Counts of a file edited by hand that do not add up: bars and shares stay within 0 and 100 %,
// as the data's shares do; the counts are shown as the file gives them.
TEST(WebResultsTest, CountsThatDoNotAddUpKeepBarsAndSharesWithinTheirTrack) {
    WebResults results;
    WebBooth& booth = results.booths.emplace_back();
    booth.number = 1;
    booth.summary.TotalVotes = 3;
    booth.choices = {{7, "More than all"}, {-3, "Less than none"}, {1, "A third"}};
    const std::string page = ResultsPage(results);
    EXPECT_NE(page.find("<rect class=\"bar\" width=\"100.0000%\" height=\"100%\"/></svg></th>"
                        "<td class=\"num\">7</td><td class=\"share\">100.00&nbsp;%"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<rect class=\"bar\" width=\"0.0000%\" height=\"100%\"/></svg></th>"
                        "<td class=\"num\">-3</td><td class=\"share\">0.00&nbsp;%"),
              std::string::npos);
    EXPECT_NE(page.find("<rect class=\"bar\" width=\"33.3333%\" height=\"100%\"/></svg></th>"
                        "<td class=\"num\">1</td><td class=\"share\">33.33&nbsp;%"),
              std::string::npos);
    // No inline style, which a strict Content-Security-Policy refuses.
    EXPECT_EQ(page.find("style="), std::string::npos);
}

TEST(WebResultsTest, ShareTextIsTheClampedShare) {
    struct Case {
        int votes, total;
        const char* text;
    } cases[] = {{1, 3, "33.33"}, {2, 3, "66.67"}, {1, 32, "3.13"}, {7, 3, "100.00"},
                 {-1, 3, "0.00"}, {3, 0, "0.00"},  {5, -2, "0.00"}, {3, 3, "100.00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShareText(c.votes, c.total), c.text) << c.votes << " of " << c.total;
    }
}

TEST(WebResultsTest, BulletinsBesideThePageAreAsWithoutIt) {
    test::ScratchDir dir;
    fs::copy(fs::path(SOURCE_DIR) / "tests/bulletin/data/three_booths", dir.path(),
             fs::copy_options::recursive);
    BulletinContext ctx;
    ctx.htmlFile = "OUT.HTM";
    ctx.jsonFile = "web\\OUT.JSN";
    ctx.madeAt = 0;
    // Made before the run so that the path web\OUT.JSN, written with a backslash, has a directory
    // to land in. It is read back below as web/OUT.JSN.
    fs::create_directory(fs::path(dir.path()) / "web");
    EXPECT_EQ(RunBulletinMaker(ctx, {"ballotix.cfg", "OUT.TXT", "OUT.ANS"}), 0);
    // These are the same expected files as for a run without web output, so asking for the page
    // and the data must not change a byte of either bulletin.
    EXPECT_EQ(dir.Read("OUT.TXT"), dir.Read("expected/BULLETIN.TXT"));
    EXPECT_EQ(dir.Read("OUT.ANS"), dir.Read("expected/BULLETIN.ANS"));
    const std::string json = dir.Read("web/OUT.JSN");
    EXPECT_NE(json.find("\"number\": 1,"), std::string::npos);
    EXPECT_EQ(json.find("\"number\": 2,"), std::string::npos);  // no file: left out
    // Booth 3 keeps its place in the configuration's list and does not move up to 2 when the
    // missing booth is left out. The anchors in the page follow the same numbers.
    EXPECT_NE(json.find("\"number\": 3,"), std::string::npos);
    const std::string page = dir.Read("OUT.HTM");
    EXPECT_NE(page.find("id=\"booth-3\""), std::string::npos);
    EXPECT_EQ(page.find("id=\"booth-2\""), std::string::npos);
}

// A write that fails after the checks (the disk fills while the page is written) leaves every
// output as it was, and no temporary file.
TEST(WebResultsTest, AFailingWriteChangesNoOutput) {
    for (int failing = 1; failing <= 4; ++failing) {
        SCOPED_TRACE(failing);
        test::ScratchDir dir;
        fs::copy(fs::path(SOURCE_DIR) / "tests/bulletin/data/three_booths", dir.path(),
                 fs::copy_options::recursive);
        fs::create_directory(fs::path(dir.path()) / "web");
        const std::vector<std::string> names = {"OUT.TXT", "OUT.ANS", "web/OUT.HTM", "web/OUT.JSN"};
        for (const std::string& name : names) dir.WriteRaw(name, "old " + name);
        const std::vector<std::string> before = test::DirectoryEntries(dir.path());
        BulletinContext ctx;
        ctx.htmlFile = "web\\OUT.HTM";
        ctx.jsonFile = "web/OUT.JSN";
        test::FileFaults faults;
        faults.failTempSyncOf = fs::path(names[failing - 1]).filename().string();
        faults.tempSyncError = ENOSPC;
        test::SetFileFaults(faults);
        int number = 0;
        try {
            RunBulletinMaker(ctx, {"ballotix.cfg", "OUT.TXT", "OUT.ANS"});
        } catch (const RunError& e) {
            number = e.number;
        }
        test::ClearFileFaults();
        EXPECT_EQ(number, 101);
        EXPECT_EQ(ctx.currentFile, failing == 3 ? "web\\OUT.HTM" : names[failing - 1]);
        for (const std::string& name : names) EXPECT_EQ(dir.Read(name), "old " + name);
        EXPECT_EQ(test::DirectoryEntries(dir.path()), before);
        EXPECT_EQ(test::DirectoryEntries(dir.path() + "/web"),
                  (std::vector<std::string>{"OUT.HTM", "OUT.JSN"}));
    }
}

}  // namespace
}  // namespace ballotix
