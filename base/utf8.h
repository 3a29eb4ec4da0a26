#pragma once
// UTF-8 as a stream: one decoder step per byte, so input split anywhere across reads decodes
// the same, and the encoder for one code point.
#include <cstdint>
#include <string>

namespace ballotix {

struct Utf8Decoder {
    char32_t codePoint = 0;
    uint8_t needed = 0;  // continuation bytes still to come
    uint8_t taken = 0;   // bytes of the character so far (lead included)
    // The range the next continuation byte must lie in: narrower after E0, ED, F0 and F4,
    // so over-long forms and surrogates break at their second byte.
    uint8_t low = 0x80, high = 0xBF;
};

enum class Utf8Step {
    kMore,       // the byte belongs to a character not yet complete
    kChar,       // a character is complete (codePoint); ASCII comes out at once
    kBroken,     // the character begun before this byte is broken: its bytes are no text,
                 // and this byte was not taken (feed it again)
    kStrayByte,  // this byte starts nothing (a lone continuation, C0, C1, F5 to FF)
};

// Feeds one byte. After kChar, `out` holds the character.
Utf8Step FeedUtf8(Utf8Decoder& d, uint8_t byte, char32_t& out);
// Whether a character is begun and not complete.
inline bool Utf8Pending(const Utf8Decoder& d) {
    return d.needed != 0;
}

// Appends the UTF-8 form of a code point (U+10FFFF at most).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace ballotix
