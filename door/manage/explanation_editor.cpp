#include "door/manage/explanation_editor.h"

#include "door/door_context.h"

namespace ballotix {

void EnterExplanationText(DoorContext&, ExplanationText& text, EntryMode, int16_t) {
    text.count = 0;
}
void LoadExplanation(DoorContext&, std::string_view, ExplanationText&) {}
void ExplanationEditor(DoorContext&, std::string_view, ExplanationText&, NumberMessages) {}
void EditLineCommand(DoorContext&, ExplanationText&, NumberMessages) {}
void DeleteLineCommand(DoorContext&, ExplanationText&, NumberMessages) {}
void ReplaceLineCommand(DoorContext&, ExplanationText&, NumberMessages) {}
void InsertLineCommand(DoorContext&, ExplanationText&, NumberMessages) {}
bool ReplaceInLine(DoorContext&, ExplanationText&, int16_t, std::string_view, std::string_view) {
    return false;
}
void RemoveLine(ExplanationText&, int16_t) {}

}  // namespace ballotix
