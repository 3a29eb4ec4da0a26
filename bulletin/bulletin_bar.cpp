#include "bulletin/bulletin_bar.h"

namespace ballotix {

namespace {

constexpr int kBarLength = 20;
constexpr char kFilledChar = static_cast<char>(177);
constexpr char kEmptyChar = static_cast<char>(179);

int Threshold(int index) {
    return index == 0 ? 1 : 5 * index;
}

// votes / totalVotes * 100 >= threshold, without division.
bool Reaches(int64_t votes, int64_t totalVotes, int64_t threshold) {
    if (totalVotes > 0) return votes * 100 >= threshold * totalVotes;
    return votes * 100 <= threshold * totalVotes;
}

}  // namespace

double ChoicePercentage(int32_t votes, int32_t totalVotes) {
    if (totalVotes == 0) return 0.0;
    return static_cast<double>(votes) / static_cast<double>(totalVotes) * 100.0;
}

int FilledBarCount(int32_t votes, int32_t totalVotes) {
    if (totalVotes == 0) return 0;  // the percentage is 0 then
    int filled = 0;
    while (filled < kBarLength && Reaches(votes, totalVotes, Threshold(filled))) ++filled;
    return filled;
}

std::string BulletinBar(int32_t votes, int32_t totalVotes, std::string_view restCode) {
    const int filled = FilledBarCount(votes, totalVotes);
    std::string bar(static_cast<size_t>(filled), kFilledChar);
    if (filled < kBarLength) {
        bar += restCode;
        bar.append(static_cast<size_t>(kBarLength - filled), kEmptyChar);
    }
    return bar;
}

}  // namespace ballotix
