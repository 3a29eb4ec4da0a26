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

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr int NOP = 241, AYT = 246, GA = 249;
constexpr int ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31, LINEMODE = 34;

struct DecodeCase {
    const char* name;
    std::string received;
    std::string keys;
    std::string replies;
};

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
    {"DoEchoAlreadyOnIsNotAnswered", Bytes({IAC, DO, ECHO, IAC, DO, SGA}), "", ""},
    {"DoUnknownIsRefused", Bytes({IAC, DO, LINEMODE}), "", Bytes({IAC, WONT, LINEMODE})},
    {"WillTerminalTypeIsRefused", Bytes({IAC, WILL, TTYPE, IAC, WILL, NAWS}), "",
     Bytes({IAC, DONT, TTYPE, IAC, DONT, NAWS})},
    {"WillSuppressGoAheadIsAccepted", Bytes({IAC, WILL, SGA}), "", Bytes({IAC, DO, SGA})},
    {"ClientsAnswerToOurRefusalIsNotAnswered", Bytes({IAC, WILL, NAWS, IAC, WONT, NAWS}), "",
     Bytes({IAC, DONT, NAWS})},
    {"DontEchoTurnsItOffOnce", Bytes({IAC, DONT, ECHO, IAC, DONT, ECHO}), "",
     Bytes({IAC, WONT, ECHO})},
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
    for (size_t cut = 0; cut <= c.received.size(); ++cut) {
        TelnetState state = NewTelnetState();
        std::string keys, replies;
        TelnetDecodeInput(state, std::string_view(c.received).substr(0, cut), keys, replies);
        TelnetDecodeInput(state, std::string_view(c.received).substr(cut), keys, replies);
        EXPECT_EQ(keys, c.keys) << "cut at " << cut;
        EXPECT_EQ(replies, c.replies) << "cut at " << cut;
    }
}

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
        std::string out = "prefix";
        TelnetEncodeOutput(c.text, out);
        EXPECT_EQ(out, "prefix" + c.sent);
    }
}

// What the door sends, read back by a telnet decoder, is what the door meant to send.
TEST(TelnetEncodeTest, EncodedOutputDecodesToTheSameBytes) {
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
