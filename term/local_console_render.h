#pragma once
// The renderer of the local console: the screen model drawn to the SysOp's terminal in
// batches, with ANSI colours and cursor moves.
#include <string>
#include <vector>

#include "term/screen_model.h"

namespace ballotix {

struct LocalConsole;

// Draws what changed since the last call in one write.
void RenderScreen(LocalConsole& c, const ScreenModel& screen, int bellCount);
// The next drawing draws the whole screen, whatever the terminal shows now.
void RedrawLocalConsole(LocalConsole& c);
// Clears the terminal and shows these lines from its top left instead of the screen (for when
// the screen cannot be drawn); the next drawing draws the whole screen again.
void ShowLocalNotice(LocalConsole& c, const std::vector<std::string>& lines);

enum class CursorVisibility { kHidden, kShown };
// The cursor of the local screen, shown or hidden on the terminal at the next drawing.
void SetCursorVisible(ScreenModel& screen, CursorVisibility visibility);

}  // namespace ballotix
