/*
 * Works out a choice's share of the votes in integers, as text and as a bar of fixed length.
 * BulletinBar draws what FilledBarCount finds by climbing the thresholds until Reaches fails.
 * PercentText does its own rounding, independent of the bar.
 */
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
    // A negative total turns the comparison round; FilledBarCount has already dealt with zero.
    return votes * 100 <= threshold * totalVotes;
}

}  // namespace

std::string PercentText(int32_t votes, int32_t totalVotes) {
    // Hundredths of a percent, votes * 10000 / totalVotes, with its sign kept apart; no
    // overflow for 32-bit operands.
    int64_t num = int64_t{votes} * 10000;
    int64_t den = totalVotes;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    if (negative) num = -num;
    // Adding den before dividing by 2 * den rounds halves up: 1 of 32 gives (20000 + 32) / 64 =
    // 313.
    const int64_t hundredths = den == 0 ? 0 : (num * 2 + den) / (2 * den);
    // A negative share that rounds to zero gets no sign.
    std::string text = negative && hundredths != 0 ? "-" : "";
    text += std::to_string(hundredths / 100);
    text += '.';
    text += static_cast<char>('0' + hundredths % 100 / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

int FilledBarCount(int32_t votes, int32_t totalVotes) {
    if (totalVotes == 0) return 0;  // the percentage is 0 then
    // 1 of 3 passes 1, 5, 10, 15, 20, 25 and 30 but not 35, so 7 are filled.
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
