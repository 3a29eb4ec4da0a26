// Arbitrary bytes as a bulletin maker's configuration and as a booth file. A run-time error
// (a bad number line) is an expected outcome; a crash, a choice line that breaks the
// bulletin's layout, or a booth text that becomes markup of the web page, is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/halt.h"
#include "bulletin/bulletin_bar.h"
#include "bulletin/bulletin_lines.h"
#include "bulletin/bulletin_readers.h"
#include "bulletin/results_json.h"
#include "bulletin/results_page.h"

namespace {

using namespace ballotix;

void CheckChoiceLine(const BulletinChoice& choice, int16_t totalVotes) {
    const std::string line = AsciiChoiceLine(choice, totalVotes);
    if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) std::abort();
    // The bar is the last 20 characters before the line end: filled, then empty.
    const std::string bar = line.substr(line.size() - 22, 20);
    const int filled = FilledBarCount(choice.Votes, totalVotes);
    if (filled < 0 || filled > 20) std::abort();
    for (int i = 0; i < 20; ++i) {
        if (bar[static_cast<size_t>(i)] != static_cast<char>(i < filled ? 177 : 179)) std::abort();
    }
    AnsiChoiceLine(choice, totalVotes);
}

size_t CountOf(const std::string& text, char ch) {
    size_t n = 0;
    for (const char c : text) n += c == ch ? 1 : 0;
    return n;
}

// A booth text adds no markup: the page holds as many "<" and quotes as the same page with
// every text empty. And every control byte of the data is escaped.
void CheckWebOutputs(const WebBooth& booth) {
    WebResults results;
    results.booths.push_back(booth);
    WebResults bare;
    WebBooth& empty = bare.booths.emplace_back();
    empty.number = booth.number;
    empty.choices.resize(booth.choices.size());
    const std::string page = ResultsPage(results);
    if (CountOf(page, '<') != CountOf(ResultsPage(bare), '<')) std::abort();
    if (CountOf(page, '"') != CountOf(ResultsPage(bare), '"')) std::abort();
    for (const char c : ResultsJson(results)) {
        if (static_cast<unsigned char>(c) < 32 && c != '\n') std::abort();
    }
}

void ReadAsBooth(const std::string& bytes) {
    TextInFile booth;
    booth.data = bytes;
    try {
        const BoothSummary summary = ReadBoothSummary(booth);
        if (summary.Question.size() > 70) std::abort();
        AsciiBoothHeader(summary, 1);
        AnsiBoothHeader(summary, 1);
        WebBooth web;
        web.number = 1;
        web.summary = summary;
        BulletinChoice choice;
        while (ReadNextChoice(booth, choice)) {
            if (choice.Text.size() > 70) std::abort();
            CheckChoiceLine(choice, summary.TotalVotes);
            web.choices.push_back(choice);
        }
        CheckWebOutputs(web);
    } catch (const RunError& e) {
        if (e.number != 106) std::abort();
    }
}

void ReadAsConfig(const std::string& bytes) {
    TextInFile config;
    config.data = bytes;
    try {
        const BulletinConfig settings = ReadBulletinConfig(config);
        for (int k = 1; k <= settings.boothCount; ++k) ReadBoothFileName(config, settings.dataPath);
    } catch (const RunError& e) {
        if (e.number != 106) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadAsBooth(bytes);
    ReadAsConfig(bytes);
    return 0;
}
