#include "term/key_decoder.h"

#include "base/cp437.h"

namespace ballotix {

namespace {

constexpr uint8_t kEsc = 27;
// No key sends a longer sequence; a longer one is noise and is dropped whole.
constexpr size_t kMaxSequence = 32;

// PC scan codes.
constexpr uint8_t kScanCtrlAt = 3;
constexpr uint8_t kScanShiftTab = 15;
constexpr uint8_t kScanF1 = 59;
constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanPgUp = 73;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanPgDn = 81;
constexpr uint8_t kScanIns = 82;
constexpr uint8_t kScanDel = 83;
constexpr uint8_t kScanF11 = 133;
constexpr uint8_t kScanF12 = 134;
constexpr uint8_t kScanAlt1 = 120;  // Alt-1 .. Alt-9, Alt-0, Alt-minus, Alt-equals: 120..131

// Alt + letter, A to Z, as the PC keyboard reports them.
constexpr uint8_t kAltLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

uint16_t PlainKey(uint8_t b) {
    if (b == 0) return ExtendedKey(kScanCtrlAt);
    if (b == 127) return 8;
    return b;
}

bool IsLetter(uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// 0 when the byte has no Alt key of its own.
uint8_t AltScan(uint8_t b) {
    if (IsLetter(b)) return kAltLetter[(b | 0x20) - 'a'];
    if (b >= '1' && b <= '9') return static_cast<uint8_t>(kScanAlt1 + (b - '1'));
    if (b == '0') return kScanAlt1 + 9;
    if (b == '-') return kScanAlt1 + 10;
    if (b == '=') return kScanAlt1 + 11;
    return 0;
}

// Keys named by a letter after ESC [ or ESC O, whatever parameters came before it.
uint8_t LetterKey(uint8_t last) {
    switch (last) {
        case 'A':
            return kScanUp;
        case 'B':
            return kScanDown;
        case 'C':
            return kScanRight;
        case 'D':
            return kScanLeft;
        case 'H':
            return kScanHome;
        case 'F':
            return kScanEnd;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return static_cast<uint8_t>(kScanF1 + (last - 'P'));
        default:
            return 0;
    }
}

// Keys named by a number before "~" (rxvt's "^", "@" and "$" carry modifiers).
uint8_t NumberKey(int n) {
    switch (n) {
        case 1:
        case 7:
            return kScanHome;
        case 2:
            return kScanIns;
        case 3:
            return kScanDel;
        case 4:
        case 8:
            return kScanEnd;
        case 5:
            return kScanPgUp;
        case 6:
            return kScanPgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return static_cast<uint8_t>(kScanF1 + (n - 11));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return static_cast<uint8_t>(kScanF1 + 5 + (n - 17));
        case 23:
            return kScanF11;
        case 24:
            return kScanF12;
        default:
            return 0;
    }
}

// The scan code of a complete ESC [ or ESC O sequence (pending holds all but the final
// byte), 0 when it names no key.
uint8_t SequenceKey(const std::string& pending, uint8_t last) {
    const bool csi = pending[1] == '[';
    const std::string_view params = std::string_view(pending).substr(2);
    if (!params.empty() &&
        (params[0] == '<' || params[0] == '=' || params[0] == '>' || params[0] == '?')) {
        return 0;  // private reports (mouse, device attributes), never keys
    }
    if (csi && last == 'Z') return kScanShiftTab;
    if (csi && (last == '~' || last == '^' || last == '@' || last == '$')) {
        int n = 0;
        size_t i = 0;
        for (; i < params.size() && params[i] >= '0' && params[i] <= '9' && n < 1000; ++i) {
            n = n * 10 + (params[i] - '0');
        }
        return i == 0 ? 0 : NumberKey(n);
    }
    return LetterKey(last);
}

void Clear(KeyDecoder& d) {
    d.pending.clear();
    d.overlong = false;
    d.character = Utf8Decoder{};
}

void Begin(KeyDecoder& d, uint8_t b, int64_t nowMs) {
    d.pending.assign(1, static_cast<char>(b));
    d.pendingSinceMs = nowMs;
    d.overlong = false;
}

void FeedByte(KeyDecoder& d, uint8_t b, int64_t nowMs, std::vector<uint16_t>& keys);

void FeedIdle(KeyDecoder& d, uint8_t b, int64_t nowMs, std::vector<uint16_t>& keys) {
    if (b == kEsc) {
        Begin(d, b, nowMs);
    } else if (d.utf8 && b >= 0x80) {
        // A character begins (a stray continuation byte is dropped).
        char32_t ignored = 0;
        if (FeedUtf8(d.character, b, ignored) == Utf8Step::kMore) d.pendingSinceMs = nowMs;
    } else {
        keys.push_back(PlainKey(b));
    }
}

void FeedCharacter(KeyDecoder& d, uint8_t b, int64_t nowMs, std::vector<uint16_t>& keys) {
    char32_t cp = 0;
    switch (FeedUtf8(d.character, b, cp)) {
        case Utf8Step::kMore:
        case Utf8Step::kStrayByte:
            return;
        case Utf8Step::kChar:
            if (const int ch = UnicodeToCp437(cp); ch >= 0)
                keys.push_back(static_cast<uint16_t>(ch));
            return;
        case Utf8Step::kBroken:
            // The character broke off; what came is dropped and the new byte stands on its own.
            FeedByte(d, b, nowMs, keys);
            return;
    }
}

void FeedAfterEsc(KeyDecoder& d, uint8_t b, int64_t nowMs, std::vector<uint16_t>& keys) {
    if (b == '[' || b == 'O') {
        d.pending += static_cast<char>(b);
        return;
    }
    if (b == kEsc) {
        keys.push_back(kEsc);  // Esc pressed twice: the first is a key of its own
        Begin(d, b, nowMs);
        return;
    }
    Clear(d);
    if (const uint8_t scan = AltScan(b)) {
        keys.push_back(ExtendedKey(scan));
    } else if (b < 32 || b == 127) {
        keys.push_back(kEsc);  // Esc followed quickly by Enter, Tab, Backspace ...
        FeedByte(d, b, nowMs, keys);
    }
    // Alt with any other byte is no PC key: dropped.
}

void AddClick(KeyDecoder& d, int button, int x, int y) {
    // Only a plain press of the left button: no release, motion, wheel or other button.
    if ((button & 0x63) != 0 || x < 1 || y < 1) return;
    if (d.clicks.size() < kMaxPendingClicks) d.clicks.push_back(MouseClick{x, y});
}

// ESC [ < b ; x ; y M (press) or m (release), pending holding all but the final byte.
void SgrMouseReport(KeyDecoder& d, uint8_t last) {
    if (last != 'M') return;
    int values[3] = {0, 0, 0};
    size_t n = 0;
    for (size_t i = 3; i < d.pending.size(); ++i) {
        const char c = d.pending[i];
        if (c == ';') {
            if (++n >= 3) return;
        } else if (c >= '0' && c <= '9') {
            if (values[n] < 100000) values[n] = values[n] * 10 + (c - '0');
        } else {
            return;
        }
    }
    if (n == 2) AddClick(d, values[0], values[1], values[2]);
}

bool InX10Mouse(const KeyDecoder& d) {
    return d.mouseReports && d.pending.size() >= 3 && d.pending.compare(0, 3, "\x1b[M") == 0;
}

// The three bytes after ESC [ M: button, column and row, each plus 32.
void FeedX10Mouse(KeyDecoder& d, uint8_t b) {
    d.pending += static_cast<char>(b);
    if (d.pending.size() < 6) return;
    const int button = static_cast<uint8_t>(d.pending[3]) - 32;
    const int x = static_cast<uint8_t>(d.pending[4]) - 32;
    const int y = static_cast<uint8_t>(d.pending[5]) - 32;
    Clear(d);
    if (button >= 0) AddClick(d, button, x, y);
}

void FeedSequence(KeyDecoder& d, uint8_t b, int64_t nowMs, std::vector<uint16_t>& keys) {
    const bool csi = d.pending[1] == '[';
    if (csi && d.mouseReports && d.pending.size() == 2 && b == 'M') {
        d.pending += static_cast<char>(b);
        return;
    }
    // The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
    if (csi && d.pending.size() == 2 && b == '[') {
        d.pending += static_cast<char>(b);
        return;
    }
    if (csi && d.pending.size() == 3 && d.pending[2] == '[') {
        Clear(d);
        if (b >= 'A' && b <= 'E') {
            keys.push_back(ExtendedKey(static_cast<uint8_t>(kScanF1 + (b - 'A'))));
        } else if (b < 32 || b >= 127) {
            FeedByte(d, b, nowMs, keys);
        }
        return;
    }
    if (b < 32 || b >= 127) {
        // No sequence contains these: it broke off. Drop it; the byte counts as typed.
        Clear(d);
        FeedByte(d, b, nowMs, keys);
        return;
    }
    const bool isFinal = b >= 0x40 || (csi && b == '$');
    if (!isFinal) {
        if (d.pending.size() < kMaxSequence) {
            d.pending += static_cast<char>(b);
        } else {
            d.overlong = true;
        }
        return;
    }
    if (csi && d.mouseReports && !d.overlong && d.pending.size() > 2 && d.pending[2] == '<') {
        SgrMouseReport(d, b);
        Clear(d);
        return;
    }
    const uint8_t scan = d.overlong ? 0 : SequenceKey(d.pending, b);
    Clear(d);
    if (scan != 0) keys.push_back(ExtendedKey(scan));
}

void FeedByte(KeyDecoder& d, uint8_t b, int64_t nowMs, std::vector<uint16_t>& keys) {
    if (Utf8Pending(d.character)) {
        FeedCharacter(d, b, nowMs, keys);
    } else if (d.pending.empty()) {
        FeedIdle(d, b, nowMs, keys);
    } else if (d.pending.size() == 1) {
        FeedAfterEsc(d, b, nowMs, keys);
    } else if (InX10Mouse(d)) {
        FeedX10Mouse(d, b);
    } else {
        FeedSequence(d, b, nowMs, keys);
    }
}

}  // namespace

void DecodeKeyBytes(KeyDecoder& d, std::string_view bytes, int64_t nowMs,
                    std::vector<uint16_t>& keys) {
    // What waited too long was finished before these bytes came: ESC then, much later, "x" is
    // Esc and x, not Alt-X.
    DecodeKeyTimeout(d, nowMs, keys);
    for (char c : bytes) FeedByte(d, static_cast<uint8_t>(c), nowMs, keys);
}

void DecodeKeyTimeout(KeyDecoder& d, int64_t nowMs, std::vector<uint16_t>& keys) {
    if (!DecoderHasPending(d) || nowMs - d.pendingSinceMs < kLoneEscMs) return;
    if (d.pending == "\x1b") {
        keys.push_back(kEsc);
    } else if (d.pending == "\x1bO") {
        keys.push_back(ExtendedKey(AltScan('O')));  // ESC O alone is Alt-O, not a sequence start
    }
    // Anything else unfinished is dropped.
    Clear(d);
}

bool DecoderHasPending(const KeyDecoder& d) {
    return !d.pending.empty() || Utf8Pending(d.character);
}

size_t DecoderPendingBytes(const KeyDecoder& d) {
    return d.pending.size() + d.character.taken;
}

}  // namespace ballotix
