#include "serial/telnet.h"

namespace ballotix {

namespace {

constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kNul = 0;

bool DoorImplements(uint8_t option) {
    return option == kTelnetOptionEcho || option == kTelnetOptionSuppressGoAhead;
}

bool DoorWantsOfClient(uint8_t option) {
    return option == kTelnetOptionSuppressGoAhead || option == kTelnetOptionWindowSize;
}

void Reply(std::string& replies, uint8_t verb, uint8_t option) {
    replies.push_back(static_cast<char>(kTelnetIac));
    replies.push_back(static_cast<char>(verb));
    replies.push_back(static_cast<char>(option));
}

// One WILL/WONT/DO/DONT with its option. Only a change of state is answered, and a refusal
// once until the client takes its request back.
void Negotiate(TelnetState& state, uint8_t verb, uint8_t option, std::string& replies) {
    switch (verb) {
        case kTelnetDo:  // the client asks the door to enable an option
            if (state.ours[option]) return;
            if (DoorImplements(option)) {
                state.ours[option] = true;
                // The client's yes to the door's own offer needs no answer back.
                if (!state.offered[option]) Reply(replies, kTelnetWill, option);
                state.offered[option] = false;
            } else if (!state.refusedOurs[option]) {
                state.refusedOurs[option] = true;
                Reply(replies, kTelnetWont, option);
            }
            return;
        case kTelnetDont:
            state.refusedOurs[option] = false;
            state.offered[option] = false;
            if (!state.ours[option]) return;
            state.ours[option] = false;
            Reply(replies, kTelnetWont, option);
            return;
        case kTelnetWill:  // the client offers to enable an option on its side
            if (state.theirs[option]) return;
            if (DoorWantsOfClient(option)) {
                state.theirs[option] = true;
                // The answer to the door's own request needs no answer back.
                if (!state.asked[option]) Reply(replies, kTelnetDo, option);
                state.asked[option] = false;
            } else if (!state.refusedTheirs[option]) {
                state.refusedTheirs[option] = true;
                Reply(replies, kTelnetDont, option);
            }
            return;
        case kTelnetWont:
            state.refusedTheirs[option] = false;
            state.asked[option] = false;
            if (!state.theirs[option]) return;
            state.theirs[option] = false;
            Reply(replies, kTelnetDont, option);
            return;
        default:
            return;
    }
}

// A complete subnegotiation: the window size is the one the door reads.
void EndSubnegotiation(TelnetState& state) {
    const std::string& sb = state.subnegotiation;
    if (sb.size() == 5 && static_cast<uint8_t>(sb[0]) == kTelnetOptionWindowSize) {
        const auto at = [&](size_t i) { return static_cast<int>(static_cast<uint8_t>(sb[i])); };
        state.windowColumns = at(1) * 256 + at(2);
        state.windowRows = at(3) * 256 + at(4);
    }
}

void AddToSubnegotiation(TelnetState& state, uint8_t byte) {
    // NAWS, the longest one the door reads, has five bytes with its option.
    constexpr size_t kKept = 8;
    if (state.subnegotiation.size() < kKept)
        state.subnegotiation.push_back(static_cast<char>(byte));
}

void PassKey(TelnetState& state, uint8_t byte, std::string& keys) {
    if (state.afterCr) {
        state.afterCr = false;
        if (byte == kNul || byte == kLf) return;
    }
    keys.push_back(static_cast<char>(byte));
    if (byte == kCr) state.afterCr = true;
}

}  // namespace

TelnetState NewTelnetState() {
    return TelnetState{};
}

void TelnetDecodeInput(TelnetState& state, std::string_view received, std::string& keys,
                       std::string& replies) {
    using Phase = TelnetState::Phase;
    for (const char c : received) {
        const auto byte = static_cast<uint8_t>(c);
        const bool inSubnegotiation =
            state.phase == Phase::kSubnegotiation || state.phase == Phase::kSubnegotiationCommand;
        if (inSubnegotiation && ++state.subnegotiationLength > kMaxSubnegotiation) {
            // Never ended: dropped, and the client's bytes are input again from here.
            state.phase = Phase::kData;
        }
        switch (state.phase) {
            case Phase::kData:
                if (byte == kTelnetIac) {
                    state.phase = Phase::kCommand;
                } else {
                    PassKey(state, byte, keys);
                }
                break;
            case Phase::kCommand:
                if (byte == kTelnetIac) {
                    PassKey(state, byte, keys);  // IAC IAC is the data byte 255
                    state.phase = Phase::kData;
                } else if (byte >= kTelnetWill && byte <= kTelnetDont) {
                    state.verb = byte;
                    state.phase = Phase::kOption;
                } else if (byte == kTelnetSb) {
                    state.phase = Phase::kSubnegotiation;
                    state.subnegotiationLength = 0;
                    state.subnegotiation.clear();
                } else {
                    // NOP, GA, AYT, interrupts, and bytes that are no command: nothing to type.
                    state.phase = Phase::kData;
                }
                break;
            case Phase::kOption:
                Negotiate(state, state.verb, byte, replies);
                state.phase = Phase::kData;
                break;
            case Phase::kSubnegotiation:
                if (byte == kTelnetIac) {
                    state.phase = Phase::kSubnegotiationCommand;
                } else {
                    AddToSubnegotiation(state, byte);
                }
                break;
            case Phase::kSubnegotiationCommand:
                // IAC SE ends it; IAC IAC is a 255 inside it; anything else is malformed and
                // the subnegotiation goes on until a proper end.
                if (byte == kTelnetSe) {
                    EndSubnegotiation(state);
                    state.phase = Phase::kData;
                } else {
                    if (byte == kTelnetIac) AddToSubnegotiation(state, byte);
                    state.phase = Phase::kSubnegotiation;
                }
                break;
        }
    }
}

void TelnetStartRequests(TelnetState& state, std::string& requests) {
    // Character mode: the door echoes and sends no go-ahead, so a plain telnet client neither
    // echoes itself nor waits for a line. A client that already agreed is not asked again; one
    // whose BBS agreed before the hand-over takes the offer as the state it is in.
    for (const uint8_t option : {kTelnetOptionEcho, kTelnetOptionSuppressGoAhead}) {
        if (state.ours[option] || state.offered[option]) continue;
        state.offered[option] = true;
        Reply(requests, kTelnetWill, option);
    }
    if (state.theirs[kTelnetOptionWindowSize] || state.asked[kTelnetOptionWindowSize]) return;
    state.asked[kTelnetOptionWindowSize] = true;
    Reply(requests, kTelnetDo, kTelnetOptionWindowSize);
}

void TelnetEncodeOutput(std::string_view text, std::string& out) {
    out.reserve(out.size() + text.size());
    for (const char c : text) {
        out.push_back(c);
        if (static_cast<uint8_t>(c) == kTelnetIac) out.push_back(c);
    }
}

std::shared_ptr<ConnectionFilter> MakeTelnetFilter() {
    auto state = std::make_shared<TelnetState>(NewTelnetState());
    auto filter = std::make_shared<ConnectionFilter>();
    filter->filterInput = [state](std::string_view fromLine, std::string& toDoor,
                                  std::string& toLine) {
        TelnetDecodeInput(*state, fromLine, toDoor, toLine);
    };
    filter->filterOutput = [](std::string_view fromDoor, std::string& toLine) {
        TelnetEncodeOutput(fromDoor, toLine);
    };
    filter->start = [state](std::string& toLine) { TelnetStartRequests(*state, toLine); };
    filter->windowColumns = [state] { return state->windowColumns; };
    return filter;
}

}  // namespace ballotix
