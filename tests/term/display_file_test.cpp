// Display files as the SysOp may leave them: special files that must not stop the door, big
// files that are sent as they are read, and files saved as UTF-8.
#include "term/display_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "term/display_file_reader.h"
#include "term/terminal.h"
#include "tests/harness/session_harness.h"
#include "tests/harness/term_test_util.h"
#include "tests/harness/terminal_harness.h"

namespace ballotix {
namespace {

using test::Esc;
using test::ScratchDir;
using test::TerminalHarness;
using test::Visible;

struct SpecialCase {
    const char* name;
    void (*make)(const std::string& path);
};

void PrintTo(const SpecialCase& c, std::ostream* os) {
    *os << c.name;
}

const SpecialCase kSpecialCases[] = {
    {"Fifo", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"Directory", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
    {"LinkToDevZero",
     [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }},
    {"LinkToAFifo",
     [](const std::string& path) {
         ASSERT_EQ(mkfifo((path + ".fifo").c_str(), 0600), 0);
         ASSERT_EQ(symlink((path + ".fifo").c_str(), path.c_str()), 0);
     }},
    {"DanglingLink",
     [](const std::string& path) { ASSERT_EQ(symlink("nowhere", path.c_str()), 0); }},
};

class SpecialDisplayFileTest : public ::testing::TestWithParam<SpecialCase> {};

// Answered at once as a missing display file: nothing is sent, nothing waits. (Opening a FIFO
// for reading used to wait for a writer for good; reading /dev/zero, for all memory.)
TEST_P(SpecialDisplayFileTest, IsShownAsAMissingFile) {
    ScratchDir dir;
    GetParam().make(dir.path() + "/BXMENU.ANS");
    TerminalHarness h;
    ShowDisplayFile(h.term, "BXMENU.ANS", Paging::kPause);
    EXPECT_EQ(Visible(h.TakeSent()), "");
    EXPECT_TRUE(h.script.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialDisplayFileTest, ::testing::ValuesIn(kSpecialCases),
                         [](const ::testing::TestParamInfo<SpecialCase>& info) {
                             return std::string(info.param.name);
                         });

// A file far bigger than one read goes out whole, read piece by piece, up to its DOS end.
TEST(DisplayFileStreamTest, BigFileIsSentWholeUpToItsEndOfFileMark) {
    ScratchDir dir;
    std::string text;
    while (text.size() < 3 * DisplayFileReader::kChunk + 100) text += "0123456789abcdef";
    dir.WriteRaw("BIG.TXT", text + "\x1a" + "SAUCE record");
    TerminalHarness h;
    ShowDisplayFile(h.term, "BIG.TXT", Paging::kNone);
    EXPECT_EQ(h.TakeSent(), Esc("1;37") + text);
}

// A caller who hangs up during a long file is not sent the rest: the door goes on at once.
TEST(DisplayFileStreamTest, StopsWhenTheCallerHangsUp) {
    ScratchDir dir;
    std::string text;
    while (text.size() < 40 * DisplayFileReader::kChunk) text += "A line of a long bulletin\r\n";
    dir.WriteRaw("LONG.TXT", text);
    TerminalHarness h;
    h.term.hooks.statusKeyCheck = [&h] { h.port.carrier = false; };  // gone after the first line
    ShowDisplayFile(h.term, "LONG.TXT", Paging::kNone);
    const std::string sent = h.TakeSent();
    EXPECT_EQ(sent, Esc("1;37") + "A line of a long bulletin\r\n");
}

struct KindCase {
    const char* name;
    std::string start;
    DisplayTextKind kind;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

const KindCase kKindCases[] = {
    {"AsciiIsCp437", "Welcome\r\n", DisplayTextKind::kCp437},
    {"BoxBytesAreCp437", "\xC9\xCD\xBB\r\n", DisplayTextKind::kCp437},
    {"Utf8BoxIsUtf8", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r\n", DisplayTextKind::kUtf8},
    {"Utf8WithABrokenByteIsCp437", "\xC3\xA9 \x82", DisplayTextKind::kCp437},
    {"CharacterCutAtTheEndStillUtf8", "\xC3\xA9 \xE2\x95", DisplayTextKind::kUtf8},
    {"Cp437PairThatLooksLikeUtf8", "\xC3\xB3", DisplayTextKind::kUtf8},
    {"OverlongIsCp437", "\xC0\xAF", DisplayTextKind::kCp437},
    {"EmptyIsCp437", "", DisplayTextKind::kCp437},
};

class DisplayTextKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(DisplayTextKindTest, ClassifiesTheStartOfTheFile) {
    EXPECT_EQ(ClassifyDisplayText(GetParam().start), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Starts, DisplayTextKindTest, ::testing::ValuesIn(kKindCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                             return std::string(info.param.name);
                         });

// A menu saved as UTF-8: the local screen and a CP437 caller get CP437 (a character CP437
// lacks as "?"), a UTF-8 caller the file's own bytes. A CP437 file reaches a UTF-8 caller
// translated.
TEST(Utf8DisplayFileTest, EachSideGetsItsEncoding) {
    ScratchDir dir;
    const std::string utf8File =
        "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 caf\xC3\xA9 \xE2\x82\xAC\r\n";
    const std::string cp437File = "\xC9\xCD\xBB caf\x82\r\n";
    dir.WriteRaw("UTF8.ANS", utf8File);
    dir.WriteRaw("CP437.ANS", cp437File);
    struct Case {
        const char* what;
        const char* file;
        LineEncoding encoding;
        std::string sent;
    };
    const Case cases[] = {
        {"UTF-8 file, CP437 caller", "UTF8.ANS", LineEncoding::kCp437,
         cp437File.substr(0, 8) + " ?\r\n"},
        {"UTF-8 file, UTF-8 caller", "UTF8.ANS", LineEncoding::kUtf8, utf8File},
        {"CP437 file, UTF-8 caller", "CP437.ANS", LineEncoding::kUtf8,
         utf8File.substr(0, utf8File.size() - 6) + "\r\n"},
        {"CP437 file, CP437 caller", "CP437.ANS", LineEncoding::kCp437, cp437File},
    };
    for (const Case& c : cases) {
        TerminalHarness h;
        h.term.callerLine.encoding = c.encoding;
        ShowDisplayFile(h.term, c.file, Paging::kNone);
        EXPECT_EQ(Visible(h.TakeSent()), Visible(Esc("1;37") + c.sent)) << c.what;
        const auto& cells = h.term.screen.cells;
        EXPECT_EQ(cells[0].ch, 0xC9) << c.what;
        EXPECT_EQ(cells[7].ch, 0x82) << c.what;
        if (c.file == std::string_view("UTF8.ANS")) {
            EXPECT_EQ(cells[9].ch, '?') << c.what;
        }
    }
}

// A file an editor saved as UTF-8 with a byte order mark: the mark is shown to nobody, so
// line 1 starts in column 1 on every side; behind the mark even a plain ASCII start is UTF-8.
TEST(Utf8DisplayFileTest, ByteOrderMarkIsLeftOut) {
    ScratchDir dir;
    dir.WriteRaw("BOX.ANS", "\xEF\xBB\xBF\xE2\x95\x94 caf\xC3\xA9\r\n");
    std::string plainStart = "\xEF\xBB\xBFWelcome";
    while (plainStart.size() < DisplayFileReader::kChunk + 10) plainStart += '.';
    dir.WriteRaw("PLAIN.ANS", plainStart + "\xC3\xA9\r\n");
    const std::string dots = plainStart.substr(10);
    struct Case {
        const char* what;
        const char* file;
        LineEncoding encoding;
        std::string sent;
        uint8_t firstCell;  // 0: the file scrolled off the screen
    };
    const Case cases[] = {
        {"box, CP437 caller", "BOX.ANS", LineEncoding::kCp437, "\xC9 caf\x82\r\n", 0xC9},
        {"box, UTF-8 caller", "BOX.ANS", LineEncoding::kUtf8, "\xE2\x95\x94 caf\xC3\xA9\r\n", 0xC9},
        {"plain start, CP437 caller", "PLAIN.ANS", LineEncoding::kCp437,
         "Welcome" + dots + "\x82\r\n", 0},
        {"plain start, UTF-8 caller", "PLAIN.ANS", LineEncoding::kUtf8,
         "Welcome" + dots + "\xC3\xA9\r\n", 0},
    };
    for (const Case& c : cases) {
        TerminalHarness h;
        h.term.callerLine.encoding = c.encoding;
        ShowDisplayFile(h.term, c.file, Paging::kNone);
        EXPECT_EQ(Visible(h.TakeSent()), Visible(Esc("1;37") + c.sent)) << c.what;
        if (c.firstCell != 0) {
            EXPECT_EQ(h.term.screen.cells[0].ch, c.firstCell) << c.what;
        }
    }
}

// Bytes that break the UTF-8 of a file found to be UTF-8 are shown as the CP437 they are.
TEST(Utf8DisplayFileTest, BrokenBytesLaterInTheFileCountAsCp437) {
    ScratchDir dir;
    std::string file = "\xC3\xA9";
    while (file.size() < DisplayFileReader::kChunk + 10) file += 'x';
    file += "\xC9\xCD!";  // no UTF-8: C9 begins a character that CD does not continue
    dir.WriteRaw("MIXED.TXT", file);
    TerminalHarness h;
    ShowDisplayFile(h.term, "MIXED.TXT", Paging::kNone);
    const std::string sent = h.TakeSent();
    EXPECT_TRUE(sent.ends_with("x\xC9\xCD!")) << Visible(sent.substr(sent.size() - 8));
    EXPECT_EQ(sent.substr(0, 8), Esc("1;37") + "\x82");
}

}  // namespace
}  // namespace ballotix
