#include "term/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/caller_line.h"

namespace ballotix {
namespace {

// F1, scan code 59, becomes 0x3B00. The zero low byte keeps it apart from the plain keys, whose
// codes stay below 256.
constexpr uint16_t Ext(int scan) {
    return static_cast<uint16_t>(scan << 8);
}

// Feeds each chunk as one read at the same moment, then lets the lone-ESC time run out.
std::vector<uint16_t> Decode(const std::vector<std::string>& chunks,
                             LineEncoding encoding = LineEncoding::kCp437) {
    KeyDecoder d;
    d.utf8 = encoding == LineEncoding::kUtf8;
    std::vector<uint16_t> keys;
    // Every chunk carries the same time, so an ESC that ends one chunk is still waiting when the
    // next arrives.
    for (const std::string& chunk : chunks) DecodeKeyBytes(d, chunk, 1000, keys);
    DecodeKeyTimeout(d, 1000 + kLoneEscMs, keys);
    // After the time-out even an unfinished sequence or character must be gone, or it would
    // swallow the start of the next key.
    EXPECT_FALSE(DecoderHasPending(d));
    return keys;
}

struct Case {
    const char* name;
    std::vector<std::string> chunks;
    // All the keys expected, in order. A letter at the end of a case's input shows that the
    // decoder has found the end of the sequence before it.
    std::vector<uint16_t> keys;
};

void RunCases(const std::vector<Case>& cases, LineEncoding encoding = LineEncoding::kCp437) {
    for (const Case& c : cases) EXPECT_EQ(Decode(c.chunks, encoding), c.keys) << c.name;
}

TEST(KeyDecoder, PlainBytes) {
    // Both 0x7F and 0x08 come out as 8, and NUL becomes an extended code, so no key has the code
    // 0.
    RunCases({
        {"letters and Enter", {"ab\r"}, {'a', 'b', 13}},
        {"Ctrl-C is a key", {"\x03"}, {3}},
        {"Backspace key of a Linux terminal", {"\x7f"}, {8}},
        {"Ctrl-H", {"\x08"}, {8}},
        {"NUL is Ctrl-@", {std::string(1, '\0')}, {Ext(3)}},
        {"high bytes without UTF-8", {"\xc3\xa9"}, {0xC3, 0xA9}},
    });
}

TEST(KeyDecoder, FunctionKeys) {
    // F1 to F10 have the scan codes 59 to 68 in a row, but the numbers in the sequences skip 16:
    // 15 is F5 and 17 is F6. F11 and F12 lie apart at 133 and 134. A modifier is read and ignored,
    // so Ctrl-F1 equals F1.
    RunCases({
        {"xterm F1", {"\x1bOP"}, {Ext(59)}},
        {"xterm F4", {"\x1bOS"}, {Ext(62)}},
        {"xterm F5", {"\x1b[15~"}, {Ext(63)}},
        {"xterm F6", {"\x1b[17~"}, {Ext(64)}},
        {"xterm F10", {"\x1b[21~"}, {Ext(68)}},
        {"rxvt F1", {"\x1b[11~"}, {Ext(59)}},
        {"Linux console F1", {"\x1b[[A"}, {Ext(59)}},
        {"Linux console F5", {"\x1b[[E"}, {Ext(63)}},
        {"Ctrl-F1 with a modifier", {"\x1b[1;5P"}, {Ext(59)}},
        {"old xterm modifier form", {"\x1bO5Q"}, {Ext(60)}},
        {"F11 and F12", {"\x1b[23~\x1b[24~"}, {Ext(133), Ext(134)}},
        {"no F-key 16", {"\x1b[16~x"}, {'x'}},
    });
}

TEST(KeyDecoder, CursorKeys) {
    // Different terminals' forms meet in one code: ESC [ H, ESC O H, ESC [ 1 ~ and ESC [ 7 ~ are
    // all Home.
    RunCases({
        {"arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {Ext(72), Ext(80), Ext(77), Ext(75)}},
        {"application arrows", {"\x1bOA\x1bOD"}, {Ext(72), Ext(75)}},
        {"Ctrl-Up", {"\x1b[1;5A"}, {Ext(72)}},
        {"xterm Home and End", {"\x1b[H\x1b[F"}, {Ext(71), Ext(79)}},
        {"application Home and End", {"\x1bOH\x1bOF"}, {Ext(71), Ext(79)}},
        {"Linux Home and End", {"\x1b[1~\x1b[4~"}, {Ext(71), Ext(79)}},
        {"rxvt Home and End", {"\x1b[7~\x1b[8~"}, {Ext(71), Ext(79)}},
        {"Ins Del PgUp PgDn",
         {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
         {Ext(82), Ext(83), Ext(73), Ext(81)}},
        {"Ctrl-Del", {"\x1b[3;5~"}, {Ext(83)}},
        {"rxvt Shift-Del", {"\x1b[3$"}, {Ext(83)}},
        {"Shift-Tab", {"\x1b[Z"}, {Ext(15)}},
    });
}

TEST(KeyDecoder, AltLetters) {
    // The PC keyboard's Alt scan codes, upper and lower case alike.
    const char* table =
        "Q16W17E18R19T20Y21U22I23O24P25A30S31D32F33G34H35J36K37L38Z44X45C46V47B48N49M50";
    int count = 0;
    // Each entry is a letter and two digits, so the step is three: "Q16" gives the letter Q and 1
    // * 10 + 6 = 16.
    for (const char* p = table; *p != 0; p += 3, ++count) {
        const int scan = (p[1] - '0') * 10 + (p[2] - '0');
        const char upper[] = {'\x1b', p[0], 0};
        // Setting bit 0x20 turns an ASCII capital into its small letter, 0x51 'Q' into 0x71 'q'.
        const char lower[] = {'\x1b', static_cast<char>(p[0] | 0x20), 0};
        EXPECT_EQ(Decode({upper}), std::vector<uint16_t>{Ext(scan)}) << p[0];
        EXPECT_EQ(Decode({lower}), std::vector<uint16_t>{Ext(scan)}) << p[0];
    }
    // Guards the table itself, since a dropped letter would otherwise go untested unnoticed.
    EXPECT_EQ(count, 26);
    // The literals are split because a hex escape takes in every hex digit that follows: "\x1b1"
    // would be read as one number.
    RunCases({
        {"Alt-1 and Alt-0",
         {"\x1b"
          "1\x1b"
          "0"},
         {Ext(120), Ext(129)}},
        {"Alt with punctuation is no key", {"\x1b!x"}, {'x'}},
    });
}

TEST(KeyDecoder, EscapeAndBrokenSequences) {
    // At the time-out ESC O still counts as Alt-O, while ESC [ yields nothing. A control byte or a
    // new ESC ends the sequence before it and is then handled itself. Overlong sequences are
    // swallowed up to their final byte, and a number too large for an int must not wrap round to
    // that of a real key.
    RunCases({
        {"lone ESC after the timeout", {"\x1b"}, {27}},
        {"ESC ESC", {"\x1b\x1b"}, {27, 27}},
        {"ESC then a sequence", {"\x1b\x1b[A"}, {27, Ext(72)}},
        {"ESC then Enter", {"\x1b\r"}, {27, 13}},
        {"ESC O alone is Alt-O", {"\x1bO"}, {Ext(24)}},
        {"unfinished CSI is dropped", {"\x1b["}, {}},
        {"unknown number", {"\x1b[99~a"}, {'a'}},
        {"device report", {"\x1b[?1;2cb"}, {'b'}},
        {"mouse report", {"\x1b[<0;12;5Mc"}, {'c'}},
        {"bracketed paste mark", {"\x1b[200~d"}, {'d'}},
        {"unknown SS3", {"\x1bOxe"}, {'e'}},
        {"Linux console unknown", {"\x1b[[Zf"}, {'f'}},
        {"control byte breaks a sequence", {"\x1b[1\r"}, {13}},
        {"ESC restarts a sequence", {"\x1b[1\x1b[B"}, {Ext(80)}},
        {"overlong sequence", {"\x1b[" + std::string(100, '1') + "Az"}, {'z'}},
        {"huge number", {"\x1b[99999999999999999999~g"}, {'g'}},
    });
}

TEST(KeyDecoder, SequencesSplitOverReads) {
    RunCases(
        {
            {"F10 in three reads", {"\x1b[", "2", "1~"}, {Ext(68)}},
            {"F1 after the ESC", {"\x1b", "OP"}, {Ext(59)}},
            {"Alt-X in two", {"\x1b", "x"}, {Ext(45)}},
            {"Linux F2 byte by byte", {"\x1b", "[", "[", "B"}, {Ext(60)}},
            {"UTF-8 in two", {"\xe2\x94", "\x80"}, {0xC4}},
        },
        LineEncoding::kUtf8);
}

TEST(KeyDecoder, LoneEscWaitsForItsTime) {
    KeyDecoder d;
    std::vector<uint16_t> keys;
    DecodeKeyBytes(d, "\x1b", 5000, keys);
    // One millisecond before the time is up the ESC is still held; at the exact time below it is
    // released.
    DecodeKeyTimeout(d, 5000 + kLoneEscMs - 1, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(DecoderHasPending(d));
    DecodeKeyTimeout(d, 5000 + kLoneEscMs, keys);
    EXPECT_EQ(keys, std::vector<uint16_t>{27});
    EXPECT_FALSE(DecoderHasPending(d));
}

TEST(KeyDecoder, LateByteAfterEscIsNoAltKey) {
    // ESC, and a letter long after it in a later read: Esc and the letter, never Alt-X.
    KeyDecoder d;
    std::vector<uint16_t> keys;
    DecodeKeyBytes(d, "\x1b", 0, keys);
    // No time-out call comes between the two reads, so DecodeKeyBytes must itself notice that the
    // ESC is 500 ms old. This holds only while kLoneEscMs is not above 500.
    DecodeKeyBytes(d, "x", 500, keys);
    EXPECT_EQ(keys, (std::vector<uint16_t>{27, 'x'}));
}

TEST(KeyDecoder, Utf8TerminalTypesCodePage437) {
    RunCases(
        {
            {"e acute", {"\xc3\xa9"}, {0x82}},
            {"box drawing", {"\xe2\x94\x80\xe2\x96\x88"}, {0xC4, 0xDB}},
            {"no such character",
             {"\xe2\x82\xac"
              "a"},
             {'a'}},
            {"emoji",
             {"\xf0\x9f\x98\x80"
              "b"},
             {'b'}},
            {"broken character",
             {"\xc3"
              "c"},
             {'c'}},
            {"stray continuation",
             {"\xa9"
              "d"},
             {'d'}},
            {"overlong form",
             {"\xe0\x82\xa2"
              "e"},
             {'e'}},
            {"surrogate half",
             {"\xed\xa0\x80"
              "f"},
             {'f'}},
            {"ASCII unchanged", {"Az\r"}, {'A', 'z', 13}},
            {"unfinished at the timeout", {"\xe2\x94"}, {}},
        },
        LineEncoding::kUtf8);
}

}  // namespace
}  // namespace ballotix
