#include "bulletin/results_json.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace ballotix {

namespace {

// A JSON string of UTF-8 text: quotes, backslashes and every control character escaped.
void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char ch : utf8) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; as unsigned they pass through and UTF-8 sequences stay whole.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
}

// The shortest text that reads back as the same double, always with a fraction and never
// with an exponent ("0.0", "1.0", "0.000005"), so every share reads as the same kind of number.
void AppendJsonFraction(std::string& out, double value) {
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    const std::string_view written(text, static_cast<size_t>(result.ptr - text));
    out += written;
    if (written.find('.') == std::string_view::npos) out += ".0";
}

void AppendKey(std::string& out, std::string_view indent, std::string_view key) {
    out += indent;
    AppendJsonString(out, key);
    out += ": ";
}

void AppendTextMember(std::string& out, std::string_view indent, std::string_view key,
                      std::string_view stored) {
    AppendKey(out, indent, key);
    AppendJsonString(out, WebText(stored));
    // The comma is unconditional, so this cannot write the last member of an object.
    out += ",\n";
}

void AppendBoolMember(std::string& out, std::string_view indent, std::string_view key, bool value) {
    AppendKey(out, indent, key);
    out += value ? "true,\n" : "false,\n";
}

void AppendNumberMember(std::string& out, std::string_view indent, std::string_view key,
                        int64_t value) {
    AppendKey(out, indent, key);
    out += std::to_string(value) + ",\n";
}

void AppendChoice(std::string& out, const BulletinChoice& choice, int totalVotes) {
    out += "        {\"text\": ";
    AppendJsonString(out, WebText(choice.Text));
    out += ", \"votes\": " + std::to_string(choice.Votes) + ", \"share\": ";
    AppendJsonFraction(out, ChoiceShare(choice.Votes, totalVotes));
    out += '}';
}

// A league booth's league and the boards counted in its totals, after its choices.
void AppendLeague(std::string& out, const LeagueTotals& league) {
    constexpr std::string_view kIndent = "      ";
    out += ",\n";
    AppendKey(out, kIndent, "league");
    out += "{\"name\": ";
    AppendJsonString(out, WebText(league.leagueName));
    out += ", \"boothId\": ";
    AppendJsonString(out, WebText(league.boothId));
    out += "},\n";
    AppendKey(out, kIndent, "boards");
    out += "[\n";
    for (size_t i = 0; i < league.boards.size(); ++i) {
        const LeagueBoardTotal& board = league.boards[i];
        out += "        {\"address\": ";
        AppendJsonString(out, WebText(board.address));
        out += ", \"bbsName\": ";
        AppendJsonString(out, WebText(board.bbsName));
        out += ", \"totalVotes\": " + std::to_string(board.totalVotes) + "}";
        out += i + 1 < league.boards.size() ? ",\n" : "\n";
    }
    out += "      ]";
}

void AppendBooth(std::string& out, const WebBooth& booth) {
    constexpr std::string_view kIndent = "      ";
    out += "    {\n";
    AppendNumberMember(out, kIndent, "number", booth.number);
    AppendTextMember(out, kIndent, "file", booth.file);
    AppendTextMember(out, kIndent, "name", booth.summary.BoothName);
    AppendTextMember(out, kIndent, "description", booth.entry.description);
    AppendTextMember(out, kIndent, "question", booth.summary.Question);
    AppendTextMember(out, kIndent, "creator", booth.summary.Creator);
    AppendTextMember(out, kIndent, "created", booth.summary.CreatedOn);
    AppendBoolMember(out, kIndent, "mandatory", booth.entry.mandatory);
    AppendNumberMember(out, kIndent, "minAccess", booth.options.minAccess);
    AppendBoolMember(out, kIndent, "addChoices", booth.options.addChoices);
    AppendBoolMember(out, kIndent, "changeVotes", booth.options.changeVotes);
    AppendNumberMember(out, kIndent, "totalVotes", booth.summary.TotalVotes);
    AppendKey(out, kIndent, "choices");
    if (booth.choices.empty()) {
        out += "[]";
    } else {
        out += "[\n";
        for (size_t i = 0; i < booth.choices.size(); ++i) {
            AppendChoice(out, booth.choices[i], booth.summary.TotalVotes);
            out += i + 1 < booth.choices.size() ? ",\n" : "\n";
        }
        out += "      ]";
    }
    if (booth.league.found == LeagueTotalsFound::kTotals) AppendLeague(out, booth.league);
    out += "\n    }";
}

}  // namespace

std::string ResultsJson(const WebResults& results) {
    std::string out = "{\n";
    AppendNumberMember(out, "  ", "version", kResultsJsonVersion);
    AppendTextMember(out, "  ", "bbs", results.bbsName);
    AppendKey(out, "  ", "generated");
    AppendJsonString(out, results.made.iso);
    out += ",\n";
    AppendKey(out, "  ", "booths");
    if (results.booths.empty()) {
        out += "[]\n";
    } else {
        out += "[\n";
        for (size_t i = 0; i < results.booths.size(); ++i) {
            AppendBooth(out, results.booths[i]);
            out += i + 1 < results.booths.size() ? ",\n" : "\n";
        }
        out += "  ]\n";
    }
    out += "}\n";
    return out;
}

}  // namespace ballotix
