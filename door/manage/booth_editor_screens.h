#pragma once
// The booth editor's screens: the booth's fields, the command help and the results table.
#include <cstdint>

#include "door/manage/booth_editor.h"
#include "term/caller_io.h"

namespace ballotix {
struct BoothRecord;

void ShowEditorScreen(CallerIo io, const BoothRecord& booth, const EditorPass& pass);
void ShowEditorHelp(CallerIo io);
void ShowEditorResults(CallerIo io, const BoothRecord& booth, int16_t boothNumber);
// votes * 100 / total rounded to nearest, halves away from zero; 0 when total is 0.
int32_t EditorPercent(int32_t votes, int32_t total);

}  // namespace ballotix
