#pragma once
#include <cstdint>

namespace ballotix {
struct DoorContext;

struct ResultStyle {
    bool showChart = false;
    bool showGraph = false;
};

void ResultsCommand(DoorContext& ctx);
void ShowResults(DoorContext& ctx, int16_t booth, bool all);
void AskResultStyle(DoorContext& ctx, ResultStyle& style);
void ShowStatistics(DoorContext& ctx);
// ShowStatistics, an empty line, then what ends one booth's results: in the walk through all
// booths the question whether to go on (a no ends the walk), otherwise a key.
void ShowStatisticsAndPause(DoorContext& ctx, bool& all);
void AnsiGotoXY(DoorContext& ctx, int column, int row);
bool ContinueAtBottom(DoorContext& ctx, bool defaultYes);
// Rounded to nearest, halves up: votes * 100 / total, and 40 columns for 100 %.
int32_t ResultPercent(int32_t votes, int32_t total);
int32_t BarLength(int32_t votes, int32_t total);

// The two displays of the current booth (number booth), which has votes. `all` is the walk
// through all booths; a "no" to the closing question ends it.
void ShowResultChart(DoorContext& ctx, int16_t booth, bool showGraph, bool& all);
void ShowResultGraph(DoorContext& ctx, int16_t booth, bool& all);

}  // namespace ballotix
