/*
 * Decodes UTF-8 one byte at a time and encodes single code points. A lead byte goes through Begin,
 * which stores its payload bits, the count of bytes to come and the range allowed for the next
 * one; later calls consume that state. Finishing or breaking a character resets the decoder.
 */
#include "base/utf8.h"

namespace ballotix {

namespace {

void Begin(Utf8Decoder& d, char32_t bits, uint8_t needed, uint8_t low, uint8_t high) {
    d.codePoint = bits;
    d.needed = needed;
    d.taken = 1;
    d.low = low;
    d.high = high;
}

}  // namespace

Utf8Step FeedUtf8(Utf8Decoder& d, uint8_t byte, char32_t& out) {
    if (d.needed != 0) {
        // Tested before anything is taken, so the offending byte can start a new character when
        // fed again to the reset decoder.
        if (byte < d.low || byte > d.high) {
            d = Utf8Decoder{};
            return Utf8Step::kBroken;
        }
        // Each continuation adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        d.codePoint = (d.codePoint << 6) | (byte & 0x3Fu);
        ++d.taken;
        // A narrowed range holds for the second byte only; later ones may be anything from 80 to
        // BF.
        d.low = 0x80;
        d.high = 0xBF;
        if (--d.needed != 0) return Utf8Step::kMore;
        out = d.codePoint;
        d = Utf8Decoder{};
        return Utf8Step::kChar;
    }
    if (byte < 0x80) {
        out = byte;
        return Utf8Step::kChar;
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        Begin(d, byte & 0x1Fu, 1, 0x80, 0xBF);
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        // E0 needs A0 and above (no over-long form); ED stops at 9F (no surrogates).
        Begin(d, byte & 0x0Fu, 2, byte == 0xE0 ? 0xA0 : 0x80, byte == 0xED ? 0x9F : 0xBF);
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        // F0 needs 90 and above; F4 stops at 8F (nothing beyond U+10FFFF).
        Begin(d, byte & 0x07u, 3, byte == 0xF0 ? 0x90 : 0x80, byte == 0xF4 ? 0x8F : 0xBF);
    } else {
        return Utf8Step::kStrayByte;
    }
    return Utf8Step::kMore;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace ballotix
