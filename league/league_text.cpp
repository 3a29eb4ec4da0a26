#include "league/league_text.h"

#include <sodium.h>

#include "base/cp437.h"
#include "base/text_helpers.h"
#include "base/utf8.h"

namespace ballotix {

namespace {

// One number of an address: decimal digits, at most five (FTN's numbers are 16-bit).
std::optional<uint32_t> AddressNumber(std::string_view text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    uint32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    if (n > 65535) return std::nullopt;
    return n;
}

}  // namespace

bool LeagueCryptoReady() {
    return sodium_init() >= 0;
}

std::string NormalBoardAddress(std::string_view text) {
    const size_t colon = text.find(':');
    const size_t slash = text.find('/');
    if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) {
        return {};
    }
    const size_t dot = text.find('.', slash);
    const auto zone = AddressNumber(text.substr(0, colon));
    const auto net = AddressNumber(text.substr(colon + 1, slash - colon - 1));
    const auto node = AddressNumber(
        text.substr(slash + 1, (dot == std::string_view::npos ? text.size() : dot) - slash - 1));
    std::optional<uint32_t> point = 0;
    if (dot != std::string_view::npos) point = AddressNumber(text.substr(dot + 1));
    if (!zone || !net || !node || !point || *zone == 0) return {};
    std::string out =
        std::to_string(*zone) + ":" + std::to_string(*net) + "/" + std::to_string(*node);
    if (*point != 0) {
        out += '.';  // appended, not "." + ...: g++ 12 at -O3 warns of that (-Wrestrict)
        out += std::to_string(*point);
    }
    return out;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    for (;;) {
        const size_t tab = line.find('\t', at);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(at));
            return fields;
        }
        fields.push_back(line.substr(at, tab - at));
        at = tab + 1;
    }
}

std::optional<int64_t> ParseCount(std::string_view text, int64_t maxValue) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > maxValue) return std::nullopt;
    return n;
}

std::string Base64Encode(std::string_view bytes) {
    constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), kVariant);
    out.resize(out.size() - 1);  // the terminating zero
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text, size_t size) {
    std::string out(size + 3, '\0');
    size_t got = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &got, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || got != size) {
        return std::nullopt;
    }
    out.resize(got);
    return out;
}

std::string PacketTextOf(std::string_view cp437) {
    return Cp437TextToUtf8(StripControlChars(cp437));
}

ArrivedText StoredTextOf(std::string_view utf8, size_t maxChars, std::string& cp437) {
    cp437.clear();
    Utf8Decoder decoder;
    size_t chars = 0;
    for (unsigned char byte : utf8) {
        char32_t cp = 0;
        const Utf8Step step = FeedUtf8(decoder, byte, cp);
        if (step == Utf8Step::kMore) continue;
        if (step != Utf8Step::kChar) return ArrivedText::kNotUtf8;
        if (++chars > maxChars) return ArrivedText::kOverLong;
        if (cp < 32 || cp == 127) continue;
        const int ch = UnicodeToCp437(cp);
        if (ch >= 0) cp437 += static_cast<char>(ch);
    }
    if (Utf8Pending(decoder)) return ArrivedText::kNotUtf8;
    return ArrivedText::kStored;
}

std::string ChoiceKey(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    std::string key(text.substr(begin, end - begin));
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

}  // namespace ballotix
