#pragma once
// Texts that hold a time or a date, compared with their shape.
#include <cctype>
#include <string_view>

namespace ballotix::test {

// '#' in the shape stands for a digit, '@' for a letter; everything else for itself.
inline bool LooksLike(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool ok = shape[i] == '#'   ? std::isdigit(c) != 0
                        : shape[i] == '@' ? std::isalpha(c) != 0
                                          : text[i] == shape[i];
        if (!ok) return false;
    }
    return true;
}

}  // namespace ballotix::test
