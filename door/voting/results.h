#pragma once
// The R command and the results of one booth or of all booths in turn.
#include <cstdint>

#include "term/caller_io.h"
#include "term/prompts.h"

namespace ballotix {
struct DoorContext;

struct ResultStyle {
    bool showChart = false;
    bool showGraph = false;
};

// One booth's results, or the walk through that booth and all after it.
enum class ResultsWalk { kOneBooth, kAllBooths };
// What the end of one booth's results says about the walk: a "no" to its closing question
// ends it.
enum class WalkOn { kNextBooth, kEndWalk };

void ResultsCommand(DoorContext& ctx);
void ShowResults(DoorContext& ctx, int16_t booth, ResultsWalk walk);
void AskResultStyle(CallerIo io, ResultStyle& style);
void AnsiGotoXY(CallerIo io, int column, int row);
bool ContinueAtBottom(CallerIo io, DefaultAnswer defaultAnswer);
// Rounded to nearest, halves up: votes * 100 / total, and 40 columns for 100 %.
int32_t ResultPercent(int32_t votes, int32_t total);
int32_t BarLength(int32_t votes, int32_t total);

}  // namespace ballotix
