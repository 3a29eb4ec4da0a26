#pragma once
// The telnet protocol on a caller's socket: what the client sends is turned into plain key
// bytes (commands and negotiation removed, CR NUL and CR LF read as one CR), and what the door
// sends has every 0xFF doubled so that the client shows CP437 character 255.
//
// When the connection opens the door offers character mode (WILL ECHO, WILL SGA), which a
// client whose BBS negotiated it before the hand-over is already in and a plain telnet client
// needs, and asks for the client's window size (NAWS), to fit its lines; a request to enable
// anything else is refused, once until the client changes its mind, a request about
// echo, suppress-go-ahead or the window size is agreed to, and nothing is answered that would
// only confirm the state already in force, so two peers never negotiate in a loop. A
// subnegotiation that does not end within kMaxSubnegotiation bytes is dropped and what follows
// is input again.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "serial/connection_driver.h"

namespace ballotix {

constexpr uint8_t kTelnetIac = 255;
constexpr uint8_t kTelnetDont = 254;
constexpr uint8_t kTelnetDo = 253;
constexpr uint8_t kTelnetWont = 252;
constexpr uint8_t kTelnetWill = 251;
constexpr uint8_t kTelnetSb = 250;
constexpr uint8_t kTelnetSe = 240;
constexpr uint8_t kTelnetOptionEcho = 1;
constexpr uint8_t kTelnetOptionSuppressGoAhead = 3;
constexpr uint8_t kTelnetOptionWindowSize = 31;
constexpr size_t kMaxSubnegotiation = 512;

struct TelnetState {
    enum class Phase { kData, kCommand, kOption, kSubnegotiation, kSubnegotiationCommand };
    Phase phase = Phase::kData;
    uint8_t verb = 0;                // WILL, WONT, DO or DONT awaiting its option byte
    bool afterCr = false;            // a CR was passed on; a NUL or LF right after it is dropped
    std::array<bool, 256> ours{};    // options enabled on the door's side
    std::array<bool, 256> theirs{};  // options enabled on the client's side
    // Requests refused and not asked again since: a repeated request gets no new answer.
    std::array<bool, 256> refusedOurs{};
    std::array<bool, 256> refusedTheirs{};
    std::array<bool, 256> asked{};    // the door sent DO and waits for the client's answer
    std::array<bool, 256> offered{};  // the door sent WILL and waits for the client's answer
    size_t subnegotiationLength = 0;
    std::string subnegotiation;  // its first bytes (the option first), as far as they matter
    int windowColumns = 0;       // by the client's NAWS; 0 unknown
    int windowRows = 0;
};

// A fresh state: nothing agreed yet.
TelnetState NewTelnetState();

// Takes the bytes that arrived from the client, in any split across reads. Key bytes are
// appended to `keys`, answers to the client's negotiation to `replies` (to be sent as they are,
// without TelnetEncodeOutput).
void TelnetDecodeInput(TelnetState& state, std::string_view received, std::string& keys,
                       std::string& replies);

// What the door asks of the client when the connection opens: character mode (the door's
// echo and suppress-go-ahead) unless already agreed, and the window size.
void TelnetStartRequests(TelnetState& state, std::string& requests);

// Appends `text` to `out` with every 0xFF doubled.
void TelnetEncodeOutput(std::string_view text, std::string& out);

// The telnet layer as the connection driver's filter, with a state of its own.
std::shared_ptr<ConnectionFilter> MakeTelnetFilter();

}  // namespace ballotix
