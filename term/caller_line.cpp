// The caller's line between the terminal layer and the port: encoding, the 80-column line end
// on wider windows, and the keys as the caller's terminal sends them.
#include "term/caller_line.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/utf8.h"
#include "serial/port_operations.h"
#include "term/terminal.h"

namespace ballotix {

namespace {

constexpr int kPutTimeoutTicks = 182;  // about ten seconds for a line that will not take more
constexpr int kTerminalColumns = 80;   // what the door's screens are made for
constexpr uint8_t kEsc = 27;
constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kBs = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kNul = 0;
constexpr uint8_t kDel = 127;
// Keys the caller typed ahead while the probe listened; more are dropped, as a full ring's.
constexpr size_t kMaxQueuedKeys = 256;
// No key or report sends a longer sequence; the rest of a longer one is not kept.
constexpr size_t kMaxSequence = 32;
// A sequence or UTF-8 character begun is held this long for the rest of it; then a lone ESC
// is the Esc key and the bytes of a character cut short are CP437 characters.
constexpr int64_t kHoldMs = 500;
// Bytes taken from the port in one look for a key, so a flood of bytes that make no key
// cannot keep the key-wait loop from its watchdog.
constexpr int kMaxBytesPerLook = 4096;

struct Utf8Form {
    std::array<char, 3> bytes;
    uint8_t size;
};

// The UTF-8 form of every CP437 byte from 128 up.
const std::array<Utf8Form, 128>& HighHalfAsUtf8() {
    static const std::array<Utf8Form, 128> table = [] {
        std::array<Utf8Form, 128> forms{};
        for (int i = 0; i < 128; ++i) {
            std::string s;
            AppendUtf8(s, Cp437ToUnicode(static_cast<uint8_t>(128 + i)));
            forms[i].size = static_cast<uint8_t>(s.size());
            std::copy(s.begin(), s.end(), forms[i].bytes.begin());
        }
        return forms;
    }();
    return table;
}

void Put(Terminal& t, int port, uint8_t byte) {
    PortPutCharTimeout(t.ports, port, byte, kPutTimeoutTicks);
}

// The cursor column after an escape sequence's final byte, as an 80-column terminal moves it.
void ApplyCsi(CallerLine& l, uint8_t final) {
    const int first = l.csiCount > 0 && l.csiParams[0] > 0 ? l.csiParams[0] : 1;
    const int second = l.csiCount > 1 && l.csiParams[1] > 0 ? l.csiParams[1] : 1;
    const int last = kTerminalColumns - 1;
    switch (final) {
        case 'H':
        case 'f':
            l.column = std::min(second - 1, last);
            break;
        case 'G':
        case '`':
            l.column = std::min(first - 1, last);
            break;
        case 'C':
        case 'a':
            l.column = std::min(std::min(l.column, last) + first, last);
            break;
        case 'D':
            l.column = std::max(std::min(l.column, last) - first, 0);
            break;
        case 's':
            l.savedColumn = l.column;
            break;
        case 'u':
            l.column = l.savedColumn;
            break;
        default:
            break;  // colours, erasing, rows: the column stays
    }
}

// Follows the cursor's column through one byte; true when the byte is a character that an
// 80-column terminal would put on the next row.
bool TrackColumn(CallerLine& l, uint8_t ch) {
    using Phase = CallerLine::OutPhase;
    if (l.outPhase == Phase::kEscape) {
        if (ch == '[') {
            l.outPhase = Phase::kCsi;
            l.csiParams = {};
            l.csiCount = 0;
            return false;
        }
        l.outPhase = Phase::kText;
        if (ch == '7') l.savedColumn = l.column;
        if (ch == '8') l.column = l.savedColumn;
        return false;
    }
    if (l.outPhase == Phase::kCsi) {
        if (ch >= '0' && ch <= '9') {
            if (l.csiCount == 0) l.csiCount = 1;
            if (l.csiCount <= 2) {
                int& value = l.csiParams[static_cast<size_t>(l.csiCount - 1)];
                value = std::min(value * 10 + (ch - '0'), 9999);
            }
            return false;
        }
        if (ch == ';') {
            if (l.csiCount == 0) l.csiCount = 1;
            ++l.csiCount;
            return false;
        }
        if (ch >= 0x40 && ch <= 0x7E) {
            ApplyCsi(l, ch);
            l.outPhase = Phase::kText;
            return false;
        }
        if (ch >= 0x20 && ch < 0x40) return false;  // intermediates and private markers
        // A control byte inside a sequence acts as it would anywhere; a byte from 128 up
        // ends the sequence and is text.
        if (ch >= 0x80) l.outPhase = Phase::kText;
    }
    if (ch >= 0x20 && ch != kDel) {
        const bool wraps = l.column >= kTerminalColumns;
        l.column = wraps ? 1 : l.column + 1;
        return wraps;
    }
    switch (ch) {
        case kEsc:
            l.outPhase = Phase::kEscape;
            break;
        case kCr:
            l.column = 0;
            break;
        case kBs:
            l.column = std::max(l.column - 1, 0);
            break;
        case kTab:
            l.column = std::min((l.column / 8 + 1) * 8, kTerminalColumns - 1);
            break;
        default:
            break;  // LF, FF and the rest leave the column
    }
    return false;
}

void EndLineIfWrapped(Terminal& t, int port, uint8_t ch) {
    CallerLine& l = t.callerLine;
    if (TrackColumn(l, ch) && l.endLinesAt80) {
        Put(t, port, kCr);
        Put(t, port, kLf);
    }
}

void QueueKey(CallerLine& l, uint8_t key) {
    if (l.afterCr) {
        l.afterCr = false;
        if (key == kNul || key == kLf) return;
    }
    if (key == kCr) l.afterCr = true;
    if (l.keys.size() < kMaxQueuedKeys) l.keys.push_back(key);
}

size_t Utf8Length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// A complete UTF-8 sequence's character; -1 when the bytes are no valid character (an
// overlong form, a surrogate, beyond Unicode).
int32_t Utf8Character(std::string_view bytes) {
    const auto lead = static_cast<uint8_t>(bytes[0]);
    char32_t cp = lead & (bytes.size() == 2 ? 0x1F : bytes.size() == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < bytes.size(); ++i) cp = (cp << 6) | (bytes[i] & 0x3F);
    const char32_t least = bytes.size() == 2 ? 0x80 : bytes.size() == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return static_cast<int32_t>(cp);
}

bool IsCsi(const std::string& held) {
    return held.size() >= 2 && held[1] == '[';
}

bool IsSs3(const std::string& held) {
    return held.size() >= 2 && held[1] == 'O';
}

// ESC [ row ; column R, pending holding all but the final byte.
bool ParseCursorReport(const std::string& held, uint8_t final, CursorReport& report) {
    if (final != 'R') return false;
    int values[2] = {0, 0};
    bool digits[2] = {false, false};
    int field = 0;
    for (size_t i = 2; i < held.size(); ++i) {
        const char c = held[i];
        if (c >= '0' && c <= '9') {
            values[field] = std::min(values[field] * 10 + (c - '0'), 99999);
            digits[field] = true;
        } else if (c == ';' && field == 0 && digits[0]) {
            field = 1;
        } else {
            return false;
        }
    }
    if (field != 1 || !digits[1]) return false;
    report = CursorReport{values[0], values[1]};
    return true;
}

void Forget(CallerLine& l) {
    l.held.clear();
    l.heldOverlong = false;
}

// A complete control sequence: never a key. The probe's cursor reports are counted and, while
// it listens, kept.
void EndSequence(CallerLine& l, uint8_t final) {
    CursorReport report;
    if (IsCsi(l.held) && !l.heldOverlong && ParseCursorReport(l.held, final, report)) {
        if (l.reportsOwed > 0) --l.reportsOwed;
        if (l.collecting && l.reportCount < static_cast<int>(l.reports.size())) {
            l.reports[static_cast<size_t>(l.reportCount++)] = report;
        }
    }
    Forget(l);
}

// Held bytes that will not become more: a lone ESC is the Esc key; the bytes of a UTF-8
// character that never came whole are CP437 characters; an unfinished sequence is dropped.
void ReleaseHeld(CallerLine& l) {
    if (l.held.empty()) return;
    const std::string bytes = l.held;
    Forget(l);
    if (static_cast<uint8_t>(bytes.front()) == kEsc) {
        if (bytes.size() == 1) QueueKey(l, kEsc);
        return;
    }
    for (const char c : bytes) QueueKey(l, static_cast<uint8_t>(c));
}

void TakeLineByte(CallerLine& l, uint8_t byte, int64_t nowMs);

void Begin(CallerLine& l, uint8_t byte, int64_t nowMs) {
    l.held.assign(1, static_cast<char>(byte));
    l.heldSinceMs = nowMs;
    l.heldOverlong = false;
}

void TakeInSequence(CallerLine& l, uint8_t byte, int64_t nowMs) {
    if (l.held.size() == 1) {
        if (byte == '[' || byte == 'O') {
            l.held.push_back(static_cast<char>(byte));
            return;
        }
        // Esc and then a key of its own (Esc pressed twice, Esc and a letter).
        ReleaseHeld(l);
        TakeLineByte(l, byte, nowMs);
        return;
    }
    if (IsSs3(l.held)) {
        if (byte >= 0x20 && byte < kDel) {
            Forget(l);  // a function or keypad key the door does not use
            return;
        }
    } else if (byte >= 0x40 && byte < kDel) {
        EndSequence(l, byte);
        return;
    } else if (byte >= 0x20 && byte < 0x40) {
        // Parameters and intermediates; past any key's length they are counted no more.
        if (l.held.size() < kMaxSequence) {
            l.held.push_back(static_cast<char>(byte));
        } else {
            l.heldOverlong = true;
        }
        return;
    }
    // A byte that no sequence holds: the sequence broke off and is dropped; the byte is read
    // anew.
    Forget(l);
    TakeLineByte(l, byte, nowMs);
}

void TakeInCharacter(CallerLine& l, uint8_t byte, int64_t nowMs) {
    if (byte < 0x80 || byte > 0xBF) {
        // No UTF-8 after all: the bytes so far are CP437 characters.
        ReleaseHeld(l);
        TakeLineByte(l, byte, nowMs);
        return;
    }
    l.held.push_back(static_cast<char>(byte));
    if (l.held.size() < Utf8Length(static_cast<uint8_t>(l.held[0]))) return;
    const int32_t cp = Utf8Character(l.held);
    if (cp < 0) {
        ReleaseHeld(l);
        return;
    }
    Forget(l);
    if (cp < 0x80) {
        QueueKey(l, static_cast<uint8_t>(cp));
    } else if (const int ch = UnicodeToCp437(static_cast<char32_t>(cp)); ch >= 0) {
        QueueKey(l, static_cast<uint8_t>(ch));
    }
}

// One byte from the port, read the same whichever encoding the line sends in, since a BBS
// may translate the door's output and not the caller's keys: a complete, valid UTF-8 sequence
// is its character, any other byte from 128 up its CP437 character. A complete control
// sequence (ESC [ ... final, ESC O x) is never a key: cursor reports, whenever they come, and
// function keys the door has no use for. A lone ESC is the Esc key once the hold is over.
void TakeLineByte(CallerLine& l, uint8_t byte, int64_t nowMs) {
    if (!l.held.empty()) {
        if (static_cast<uint8_t>(l.held[0]) == kEsc) {
            TakeInSequence(l, byte, nowMs);
        } else {
            TakeInCharacter(l, byte, nowMs);
        }
        return;
    }
    if (byte == kEsc || Utf8Length(byte) != 0) {
        Begin(l, byte, nowMs);
        return;
    }
    QueueKey(l, byte);
}

}  // namespace

void ResetCallerLine(CallerLine& line) {
    CallerLine fresh;
    fresh.encoding = line.encoding;
    fresh.lineWidthFrom = line.lineWidthFrom;
    line = std::move(fresh);
}

void CallerLinePut(Terminal& t, int port, uint8_t ch) {
    EndLineIfWrapped(t, port, ch);
    if (ch < 0x80 || t.callerLine.encoding != LineEncoding::kUtf8) {
        Put(t, port, ch);
        return;
    }
    const Utf8Form& form = HighHalfAsUtf8()[ch - 0x80];
    for (uint8_t i = 0; i < form.size; ++i) Put(t, port, static_cast<uint8_t>(form.bytes[i]));
}

void CallerLinePutUnicode(Terminal& t, int port, char32_t cp, uint8_t standIn) {
    if (t.callerLine.encoding != LineEncoding::kUtf8) {
        CallerLinePut(t, port, standIn);
        return;
    }
    EndLineIfWrapped(t, port, standIn);
    std::string bytes;
    AppendUtf8(bytes, cp);
    for (const char c : bytes) Put(t, port, static_cast<uint8_t>(c));
}

void CallerLinePutRaw(Terminal& t, int port, std::string_view bytes) {
    for (const char c : bytes) Put(t, port, static_cast<uint8_t>(c));
}

namespace {

enum class ReadUntil { kFirstKey, kAllThere };

void ReadPort(Terminal& t, int port, ReadUntil until) {
    CallerLine& l = t.callerLine;
    const int64_t now = t.clock->MonotonicMs();
    if (!l.held.empty() && now - l.heldSinceMs >= kHoldMs) ReleaseHeld(l);
    PortDriver& d = t.ports.driver;
    for (int i = 0; i < kMaxBytesPerLook && d.PortCharReady(port); ++i) {
        if (until == ReadUntil::kFirstKey && !l.keys.empty()) return;
        TakeLineByte(l, d.PortGetChar(port), now);
    }
}

}  // namespace

void ReadCallerLine(Terminal& t, int port) {
    ReadPort(t, port, ReadUntil::kAllThere);
}

bool CallerLineKeyReady(Terminal& t, int port) {
    CallerLine& l = t.callerLine;
    if (!l.keys.empty()) return true;
    ReadPort(t, port, ReadUntil::kFirstKey);
    return !l.keys.empty();
}

uint8_t CallerLineTakeKey(Terminal& t) {
    CallerLine& l = t.callerLine;
    if (l.keys.empty()) return 0;
    const uint8_t key = l.keys.front();
    l.keys.pop_front();
    return key;
}

int64_t CallerLineMsUntilRelease(const Terminal& t) {
    const CallerLine& l = t.callerLine;
    if (l.held.empty()) return -1;
    return std::max<int64_t>(l.heldSinceMs + kHoldMs - t.clock->MonotonicMs(), 0);
}

int CallerWindowColumns(const CallerLine& line) {
    if (line.lineColumns > 0 && line.lineWidthFrom == LineWidthFrom::kFarEnd) {
        return line.lineColumns;
    }
    if (line.probedColumns > 0) return line.probedColumns;
    if (line.lineColumns > 0) return line.lineColumns;
    return kTerminalColumns;
}

void RefreshWindowColumns(Terminal& t, int port) {
    CallerLine& l = t.callerLine;
    const auto& columns = t.ports.driver.portWindowColumns;
    l.lineColumns = columns ? std::max(columns(port), 0) : 0;
    l.endLinesAt80 = CallerWindowColumns(l) > kTerminalColumns;
}

}  // namespace ballotix
