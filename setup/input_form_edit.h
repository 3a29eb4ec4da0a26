#pragma once
// The field being edited in an input form: its text as typed, the cursor in it, typing, and
// storing the text; with the field helpers that the form's navigation shares.
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/input_form.h"
#include "setup/text_window.h"

namespace ballotix {

// The field being edited: its text as typed, the cursor in it, the first character shown.
struct EditState {
    int field = 0;
    std::string text;
    int at = 0;
    int offset = 0;
    bool fresh = true;  // the first character typed replaces what the field held
    bool insert = true;
};

// Whether the field number is in the form and defined.
bool Defined(const InputForm& form, int number);
FormField& FieldAt(InputForm& form, int number);
const FormField& FieldAt(const InputForm& form, int number);
// The field's variable as text.
std::string ValueText(const FormField& f);
// The number of a field's text, false when it is none.
bool ParseNumber(std::string_view text, int64_t& value);
void Beep(TextUi& ui);
// Whether a field's text may be stored: a number field's must be a number in its range.
bool TextFits(const FormField& f, std::string_view text);
// The field's cells showing text from offset, in the active or the inactive colours.
void DrawText(TextUi& ui, const FormField& f, std::string_view text, int offset, bool active,
              const InputForm& form);
// Starts editing field number: its value, the cursor at its start, its message shown.
void Begin(TextUi& ui, const InputForm& form, EditState& e, int number);
// The text refused: a beep, and the message row says what the field accepts.
void Refuse(TextUi& ui, const InputForm& form, const EditState& e);
// The field being edited drawn active, scrolled to keep the cursor in view.
void ShowActive(TextUi& ui, const InputForm& form, EditState& e);
// Puts the typed text into the field's variable; false (nothing stored) when a number field
// holds no number in its range.
bool Commit(InputForm& form, const EditState& e);
// A typed character into the text, or a beep when the field may not take it.
void TypeChar(TextUi& ui, const FormField& f, EditState& e, uint8_t ch);

}  // namespace ballotix
