#include "serial/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ballotix {
namespace {

// Bytes by their values, so the tables read like the protocol.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// Ints, not chars, so that they fit the initializer_list<int> of Bytes beside characters and plain
// numbers; Bytes narrows 255 to the single byte 0xFF.
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr int NOP = 241, AYT = 246, GA = 249;
constexpr int ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31, LINEMODE = 34;

struct DecodeCase {
    const char* name;
    std::string received;
    std::string keys;
    std::string replies;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be dumped as raw bytes, pointers included.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class TelnetDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

const DecodeCase kDecodeCases[] = {
    {"PlainText", "Vote 1\r", "Vote 1\r", ""},
    {"DoubledIacIsOneByte", Bytes({'a', IAC, IAC, 'b'}), Bytes({'a', 255, 'b'}), ""},
    {"CrNulIsCr", Bytes({'1', 13, 0, '2'}), "1\r2", ""},
    {"CrLfIsCr", "1\r\n2", "1\r2", ""},
    {"CrCrLfIsTwoCr", "\r\r\n", "\r\r", ""},
    {"LoneLfStays", "\n", "\n", ""},
    {"TwoByteCommandsRemoved", Bytes({'a', IAC, NOP, IAC, GA, IAC, AYT, 'b'}), "ab", ""},
    {"UnknownCommandByteRemoved", Bytes({'a', IAC, 7, 'b'}), "ab", ""},
    {"SubnegotiationRemoved", Bytes({'x', IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE, 'y'}), "xy", ""},
    {"IacIacInsideSubnegotiation", Bytes({IAC, SB, NAWS, 0, IAC, IAC, 0, 25, IAC, SE, 'k'}), "k",
     ""},
    {"MalformedIacInsideSubnegotiationKeepsWaitingForSe",
     Bytes({IAC, SB, TTYPE, IAC, 'q', 'z', IAC, SE, 'k'}), "k", ""},
    {"DoEchoAndSgaAreAgreedOnce", Bytes({IAC, DO, ECHO, IAC, DO, SGA, IAC, DO, ECHO}), "",
     Bytes({IAC, WILL, ECHO, IAC, WILL, SGA})},
    {"DoUnknownIsRefused", Bytes({IAC, DO, LINEMODE}), "", Bytes({IAC, WONT, LINEMODE})},
    {"WillTerminalTypeIsRefusedWillWindowSizeAccepted", Bytes({IAC, WILL, TTYPE, IAC, WILL, NAWS}),
     "", Bytes({IAC, DONT, TTYPE, IAC, DO, NAWS})},
    {"WillSuppressGoAheadIsAccepted", Bytes({IAC, WILL, SGA}), "", Bytes({IAC, DO, SGA})},
    {"ClientsAnswerToOurRefusalIsNotAnswered", Bytes({IAC, WILL, TTYPE, IAC, WONT, TTYPE}), "",
     Bytes({IAC, DONT, TTYPE})},
    // A client that repeats a refused request (or floods with it) gets one answer.
    {"RepeatedDoIsRefusedOnce", Bytes({IAC, DO, TTYPE, IAC, DO, TTYPE, IAC, DO, TTYPE}), "",
     Bytes({IAC, WONT, TTYPE})},
    {"RepeatedWillIsRefusedOnce", Bytes({IAC, WILL, LINEMODE, IAC, WILL, LINEMODE}), "",
     Bytes({IAC, DONT, LINEMODE})},
    {"RequestAgainAfterTakingItBackIsRefusedAgain",
     Bytes({IAC, DO, TTYPE, IAC, DONT, TTYPE, IAC, DO, TTYPE}), "",
     Bytes({IAC, WONT, TTYPE, IAC, WONT, TTYPE})},
    {"UnterminatedSubnegotiationIsDroppedAtItsLimit",
     Bytes({IAC, SB, TTYPE}) + std::string(600, 'x') + "k",
     std::string(600 - (kMaxSubnegotiation - 1), 'x') + "k", ""},
    {"SubnegotiationAtItsLimitStillEnds",
     Bytes({IAC, SB, TTYPE}) + std::string(kMaxSubnegotiation - 3, 'x') + Bytes({IAC, SE}) + "k",
     "k", ""},
    {"DontEchoTurnsItOffOnce", Bytes({IAC, DO, ECHO, IAC, DONT, ECHO, IAC, DONT, ECHO}), "",
     Bytes({IAC, WILL, ECHO, IAC, WONT, ECHO})},
    {"DontUnknownWhileOffIsNotAnswered", Bytes({IAC, DONT, LINEMODE, IAC, WONT, TTYPE}), "", ""},
    {"NegotiationBetweenKeys", Bytes({'V', IAC, DO, TTYPE, '1', '\r', 0}), "V1\r",
     Bytes({IAC, WONT, TTYPE})},
};

TEST_P(TelnetDecodeTest, InOneRead) {
    const DecodeCase& c = GetParam();
    TelnetState state = NewTelnetState();
    std::string keys, replies;
    TelnetDecodeInput(state, c.received, keys, replies);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(replies, c.replies);
}

// A telnet command can be cut anywhere by the network: every split must give the same result.
TEST_P(TelnetDecodeTest, SplitAcrossTwoReadsAtEveryPosition) {
    const DecodeCase& c = GetParam();
    // Cut 0 and cut size() leave one of the two reads empty, which must change nothing. For IAC DO
    // LINEMODE the cuts are 0 to 3, and at 1 the first read ends in a bare IAC.
    for (size_t cut = 0; cut <= c.received.size(); ++cut) {
        TelnetState state = NewTelnetState();
        std::string keys, replies;
        TelnetDecodeInput(state, std::string_view(c.received).substr(0, cut), keys, replies);
        // Same state and same strings as the first call: the decoder has to append, or the part
        // before the cut would be lost.
        TelnetDecodeInput(state, std::string_view(c.received).substr(cut), keys, replies);
        EXPECT_EQ(keys, c.keys) << "cut at " << cut;
        EXPECT_EQ(replies, c.replies) << "cut at " << cut;
    }
}

// Cuts the stream at all positions at once, so a command such as IAC WILL NAWS has to survive two
// call boundaries, and a CR has to be remembered until the LF or NUL after it.
TEST_P(TelnetDecodeTest, OneByteAtATime) {
    const DecodeCase& c = GetParam();
    TelnetState state = NewTelnetState();
    std::string keys, replies;
    for (char byte : c.received) TelnetDecodeInput(state, std::string(1, byte), keys, replies);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(replies, c.replies);
}

INSTANTIATE_TEST_SUITE_P(Streams, TelnetDecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                             return std::string(info.param.name);
                         });

// The client's window size, as NAWS gives it (a 255 doubled inside it).
TEST(TelnetWindowSizeTest, NawsSetsTheWindowWhateverTheSplit) {
    struct Case {
        const char* what;
        std::string received;
        int columns, rows;
    };
    // A side is two bytes, high byte first: 1, 44 gives 1 * 256 + 44 = 300 columns. A result of 0
    // by 0 means that no size was taken, as for a body of two bytes instead of four.
    const Case cases[] = {
        {"132 by 50", Bytes({IAC, SB, NAWS, 0, 132, 0, 50, IAC, SE}), 132, 50},
        {"255 columns", Bytes({IAC, SB, NAWS, 0, IAC, IAC, 0, 25, IAC, SE}), 255, 25},
        {"wide", Bytes({IAC, SB, NAWS, 1, 44, 0, 60, IAC, SE}), 300, 60},
        {"too short: none", Bytes({IAC, SB, NAWS, 0, 132, IAC, SE}), 0, 0},
        {"another option: none", Bytes({IAC, SB, TTYPE, 0, 132, 0, 50, IAC, SE}), 0, 0},
    };
    for (const Case& c : cases) {
        for (size_t cut = 0; cut <= c.received.size(); ++cut) {
            TelnetState state = NewTelnetState();
            std::string keys, replies;
            TelnetDecodeInput(state, std::string_view(c.received).substr(0, cut), keys, replies);
            TelnetDecodeInput(state, std::string_view(c.received).substr(cut), keys, replies);
            EXPECT_EQ(state.windowColumns, c.columns) << c.what << ", cut at " << cut;
            EXPECT_EQ(state.windowRows, c.rows) << c.what << ", cut at " << cut;
            EXPECT_EQ(keys, "") << c.what;
        }
    }
}

// A plain telnet client, with no BBS in front to negotiate, echoes locally and sends lines
// until the server offers character mode: the door offers it when the connection opens,
// takes the client's yes without answering it, and a no without insisting. A client that has
// already agreed is not asked again.
TEST(TelnetCharacterModeTest, DoorOffersEchoAndSgaUnlessAgreed) {
    TelnetState state = NewTelnetState();
    std::string requests;
    TelnetStartRequests(state, requests);
    EXPECT_EQ(requests, Bytes({IAC, WILL, ECHO, IAC, WILL, SGA, IAC, DO, NAWS}));
    std::string keys, replies;
    TelnetDecodeInput(state, Bytes({IAC, DO, ECHO, IAC, DO, SGA, IAC, WILL, NAWS}), keys, replies);
    EXPECT_EQ(replies, "");
    EXPECT_TRUE(state.ours[ECHO] && state.ours[SGA]);
    std::string again;
    TelnetStartRequests(state, again);
    EXPECT_EQ(again, "");

    TelnetState refusing = NewTelnetState();
    std::string offered, answer;
    TelnetStartRequests(refusing, offered);
    TelnetDecodeInput(refusing, Bytes({IAC, DONT, ECHO, IAC, DONT, ECHO}), keys, answer);
    EXPECT_EQ(answer, "");
    EXPECT_FALSE(refusing.ours[ECHO]);

    TelnetState agreed = NewTelnetState();
    std::string early, start;
    TelnetDecodeInput(agreed, Bytes({IAC, DO, ECHO}), keys, early);
    EXPECT_EQ(early, Bytes({IAC, WILL, ECHO}));
    TelnetStartRequests(agreed, start);
    EXPECT_EQ(start, Bytes({IAC, WILL, SGA, IAC, DO, NAWS}));
}

// The door asks for the window size once; the client's yes to it needs no answer back, and
// a later new offer after a no is agreed to.
TEST(TelnetWindowSizeTest, DoorAsksOnceAndTheClientsYesIsNotAnswered) {
    TelnetState state = NewTelnetState();
    std::string requests;
    TelnetStartRequests(state, requests);
    TelnetStartRequests(state, requests);
    EXPECT_EQ(requests, Bytes({IAC, WILL, ECHO, IAC, WILL, SGA, IAC, DO, NAWS}));
    std::string keys, replies;
    TelnetDecodeInput(state, Bytes({IAC, WILL, NAWS}), keys, replies);
    EXPECT_EQ(replies, "");
    TelnetDecodeInput(state, Bytes({IAC, WONT, NAWS, IAC, WILL, NAWS}), keys, replies);
    EXPECT_EQ(replies, Bytes({IAC, DONT, NAWS, IAC, DO, NAWS}));

    TelnetState refusing = NewTelnetState();
    std::string asked, refusal;
    TelnetStartRequests(refusing, asked);
    TelnetDecodeInput(refusing, Bytes({IAC, WONT, NAWS}), keys, refusal);
    EXPECT_EQ(refusal, "");  // the answer to our request, no change of state
}

TEST(TelnetEncodeTest, DoublesEveryFfAndNothingElse) {
    struct Case {
        std::string text;
        std::string sent;
    };
    const Case cases[] = {
        {"", ""},
        {"Hello\r\n", "Hello\r\n"},
        {Bytes({255}), Bytes({255, 255})},
        {Bytes({'a', 255, 255, 'b', 254, 0}), Bytes({'a', 255, 255, 255, 255, 'b', 254, 0})},
    };
    for (const Case& c : cases) {
        // Starting from a filled string shows that the encoder appends and leaves what is there
        // alone.
        std::string out = "prefix";
        TelnetEncodeOutput(c.text, out);
        EXPECT_EQ(out, "prefix" + c.sent);
    }
}

// What the door sends, read back by a telnet decoder, is what the door meant to send.
TEST(TelnetEncodeTest, EncodedOutputDecodesToTheSameBytes) {
    // Holds 255 bytes, all values but 13. The encoder doubles the 255, and the command values 240
    // to 254 have to come back as plain bytes, since no IAC stands before them.
    std::string all;
    for (int b = 0; b < 256; ++b) {
        if (b != 13) all.push_back(static_cast<char>(b));  // a CR would swallow the NUL after it
    }
    std::string wire;
    TelnetEncodeOutput(all, wire);
    TelnetState state = NewTelnetState();
    std::string keys, replies;
    TelnetDecodeInput(state, wire, keys, replies);
    EXPECT_EQ(keys, all);
    EXPECT_EQ(replies, "");
}

}  // namespace
}  // namespace ballotix
