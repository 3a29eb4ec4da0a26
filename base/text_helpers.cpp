/*
 * Converts, cuts and formats short byte strings and turns clock readings into display text.
 * Nothing is remembered between calls: text comes in as a view or a number and leaves as a new
 * string. Character tests compare with fixed ASCII ranges, so the locale plays no part and
 * UpperCase leaves bytes above 127 as they are. The date and time forms share TwoDigits for their
 * padded fields.
 */
#include "base/text_helpers.h"

#include <array>
#include <cstdio>

namespace ballotix {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Two digits with a leading zero; values outside 0..99 keep their own digits.
std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

std::string IntToStr(int32_t n) {
    return std::to_string(n);
}

// Signs and separators are skipped rather than ending the number: "-12" gives 12 and "1-05-94"
// gives 10594.
int32_t DigitsToLong(std::string_view text) {
    // Unsigned arithmetic: an over-long digit string wraps instead of overflowing.
    uint32_t value = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(value);
}

int16_t DigitsToInt(std::string_view text) {
    // Keeps the low 16 bits of the long result, so "40000" gives -25536.
    return static_cast<int16_t>(DigitsToLong(text));
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

uint8_t UpperKey(uint8_t key) {
    return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
}

bool IsDigit(uint8_t c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string AddBackslash(std::string_view path) {
    // An empty path stays empty; a lone separator would name the root instead.
    std::string out(path);
    // On Linux a path may be written with "/" too; it already ends in a separator then.
    if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
    return out;
}

std::string CopyText(std::string_view text, int start, int count) {
    if (count <= 0) return {};
    // A start below 1 moves to 1 without shortening count: start -1, count 2 of "ABC" gives "AB".
    if (start < 1) start = 1;
    const size_t from = static_cast<size_t>(start - 1);
    // substr throws when its position lies past the end, so such a start returns here.
    if (from >= text.size()) return {};
    return std::string(text.substr(from, static_cast<size_t>(count)));
}

std::string JoinNameWords(std::string_view field) {
    const size_t firstEnd = field.find(' ');
    std::string out(field.substr(0, firstEnd));
    // The blank is added even when no second word follows: "ANN" gives "ANN ".
    out += ' ';
    if (firstEnd == std::string_view::npos) return out;
    const std::string_view rest = field.substr(firstEnd + 1);
    // The explicit length 2 puts the NUL into the set; a plain literal would end before it.
    const size_t secondEnd = rest.find_first_of(std::string_view(" \0", 2));
    out += rest.substr(0, secondEnd);
    return out;
}

std::string CutText(std::string_view text, size_t maxLen) {
    return std::string(text.substr(0, maxLen));
}

std::string StripControlChars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 128 up would compare as negative and be dropped.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 32 && b != 127) out += c;
    }
    return out;
}

bool IsPlainFileName(std::string_view name) {
    return name.find_first_of("\\/:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::string TimeText(const LocalDateTime& now) {
    // Hours 0 and 12 both show as 12; 13 shows as 01.
    const int hour12 = now.hour % 12 == 0 ? 12 : now.hour % 12;
    return TwoDigits(hour12) + ":" + TwoDigits(now.minute) + (now.hour < 12 ? " am" : " pm");
}

std::string TimeText(Clock& clock) {
    return TimeText(clock.Now());
}

std::string DateText(const LocalDateTime& now) {
    const char* month = now.month >= 1 && now.month <= 12 ? kMonthNames[now.month - 1] : "???";
    char year[16];
    std::snprintf(year, sizeof year, "%04d", now.year);
    return TwoDigits(now.day) + " " + month + " " + year;
}

std::string ShortDateText(const LocalDateTime& now) {
    // The remainder of a negative year is negative; adding 100 brings it back into 0..99.
    const int yy = ((now.year % 100) + 100) % 100;
    return std::to_string(now.month) + "-" + TwoDigits(now.day) + "-" + TwoDigits(yy);
}

}  // namespace ballotix
