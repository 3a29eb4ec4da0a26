#pragma once
// The booth editor's screens: the booth's fields, the command help and the results table.
#include <cstdint>

#include "door/manage/booth_editor.h"

namespace ballotix {
struct DoorContext;

void ShowEditorScreen(DoorContext& ctx, const EditorPass& pass);
void ShowEditorHelp(DoorContext& ctx);
void ShowEditorResults(DoorContext& ctx, int16_t booth);
// votes * 100 / total rounded to nearest, halves away from zero; 0 when total is 0.
int32_t EditorPercent(int32_t votes, int32_t total);

}  // namespace ballotix
