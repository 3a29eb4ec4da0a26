// Arbitrary bytes as a bulletin maker's configuration and as a booth file. A run-time error
// (a bad number line) is an expected outcome; a crash, or a choice line that breaks the
// bulletin's layout, is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/halt.h"
#include "bulletin/bulletin_bar.h"
#include "bulletin/bulletin_lines.h"
#include "bulletin/bulletin_readers.h"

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

void ReadAsBooth(const std::string& bytes) {
    TextInFile booth;
    booth.data = bytes;
    try {
        const BoothSummary summary = ReadBoothSummary(booth);
        if (summary.Question.size() > 70) std::abort();
        AsciiBoothHeader(summary, 1);
        AnsiBoothHeader(summary, 1);
        BulletinChoice choice;
        while (ReadNextChoice(booth, choice)) {
            if (choice.Text.size() > 70) std::abort();
            CheckChoiceLine(choice, summary.TotalVotes);
        }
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
