// The caller's line between the terminal layer and the port: encoding, the 80-column line end
// on wider windows, and the keys as the caller's terminal sends them.
#include "term/caller_line.h"

#include <algorithm>

#include "base/cp437.h"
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
// The longest cursor report: ESC [ row ; column R with five digits each.
constexpr size_t kMaxReport = 14;
// A report begun is held this long for the rest of it; then its bytes are keys after all
// (a lone Esc key, typed while a report was owed).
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

// A byte the caller's terminal sent, as keys: decoded from UTF-8 when that is the line's
// encoding (a character CP437 lacks, and a broken sequence, make no key).
void DecodeKeyByte(CallerLine& l, uint8_t byte) {
    if (l.encoding != LineEncoding::kUtf8) {
        QueueKey(l, byte);
        return;
    }
    for (;;) {
        char32_t cp = 0;
        const Utf8Step step = FeedUtf8(l.decoder, byte, cp);
        if (step == Utf8Step::kBroken) continue;  // the sequence is dropped, the byte read anew
        if (step == Utf8Step::kChar) {
            if (cp < 0x80) {
                QueueKey(l, static_cast<uint8_t>(cp));
            } else if (const int ch = UnicodeToCp437(cp); ch >= 0) {
                QueueKey(l, static_cast<uint8_t>(ch));
            }
        }
        return;
    }
}

enum class ReportShape { kPrefix, kComplete, kNone };

// Whether bytes are a cursor report (ESC [ row ; column R), the start of one, or neither.
ReportShape ShapeOf(std::string_view b, CursorReport& report) {
    if (b.empty() || static_cast<uint8_t>(b[0]) != kEsc) return ReportShape::kNone;
    if (b.size() == 1) return ReportShape::kPrefix;
    if (b[1] != '[') return ReportShape::kNone;
    int values[2] = {0, 0};
    int field = 0;
    bool digits[2] = {false, false};
    for (size_t i = 2; i < b.size(); ++i) {
        const char c = b[i];
        if (c >= '0' && c <= '9') {
            values[field] = std::min(values[field] * 10 + (c - '0'), 99999);
            digits[field] = true;
        } else if (c == ';' && field == 0 && digits[0]) {
            field = 1;
        } else if (c == 'R' && field == 1 && digits[1] && i + 1 == b.size()) {
            report = CursorReport{values[0], values[1]};
            return ReportShape::kComplete;
        } else {
            return ReportShape::kNone;
        }
    }
    return b.size() < kMaxReport ? ReportShape::kPrefix : ReportShape::kNone;
}

bool ReportsOwed(const CallerLine& l, int64_t nowMs) {
    return l.reportsOwed > 0 && nowMs < l.reportsDueUntilMs;
}

void ReleaseHeld(CallerLine& l) {
    const std::string bytes = std::move(l.held);
    l.held.clear();
    for (const char c : bytes) DecodeKeyByte(l, static_cast<uint8_t>(c));
}

// One byte from the port. While the probe's cursor reports are owed, a report is taken out
// of the input wherever it falls, also split across reads.
void TakeLineByte(CallerLine& l, uint8_t byte, int64_t nowMs) {
    if (l.held.empty() && (byte != kEsc || !ReportsOwed(l, nowMs))) {
        DecodeKeyByte(l, byte);
        return;
    }
    if (l.held.empty()) l.heldSinceMs = nowMs;
    l.held.push_back(static_cast<char>(byte));
    CursorReport report;
    switch (ShapeOf(l.held, report)) {
        case ReportShape::kPrefix:
            return;
        case ReportShape::kComplete:
            l.held.clear();
            if (l.reportsOwed > 0) --l.reportsOwed;
            if (l.collecting && l.reportCount < static_cast<int>(l.reports.size())) {
                l.reports[static_cast<size_t>(l.reportCount++)] = report;
            }
            return;
        case ReportShape::kNone: {
            // Not a report: the bytes before this one are keys, and this one is looked at
            // anew (it may begin a report itself).
            l.held.pop_back();
            ReleaseHeld(l);
            TakeLineByte(l, byte, nowMs);
            return;
        }
    }
}

}  // namespace

void ResetCallerLine(CallerLine& line) {
    CallerLine fresh;
    fresh.encoding = line.encoding;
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
    if (line.lineColumns > 0) return line.lineColumns;
    if (line.probedColumns > 0) return line.probedColumns;
    return kTerminalColumns;
}

void RefreshWindowColumns(Terminal& t, int port) {
    CallerLine& l = t.callerLine;
    const auto& columns = t.ports.driver.portWindowColumns;
    l.lineColumns = columns ? std::max(columns(port), 0) : 0;
    l.endLinesAt80 = CallerWindowColumns(l) > kTerminalColumns;
}

}  // namespace ballotix
