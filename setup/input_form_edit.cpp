// The field being edited in an input form: its text, cursor and scrolling, the characters
// typed into it, and its text stored in the variable when it fits.
#include "setup/input_form_edit.h"

#include <algorithm>

#include "base/text_helpers.h"

namespace ballotix {

namespace {

bool IsNumber(const FormField& f) {
    return f.kind == FieldKind::kWhole || f.kind == FieldKind::kLong;
}

std::string RangeMessage(const FormField& f) {
    return "This field accepts a number from " + IntToStr(f.low) + " to " + IntToStr(f.high);
}

void ShowMessage(TextUi& ui, const InputForm& form, std::string_view message) {
    ScreenModel& s = ui.term.screen;
    FillBox(s, form.messageLeft, form.messageRow, form.messageRight, form.messageRow,
            form.messageFg, form.messageBg, ' ');
    WriteCentered(s, form.messageRow, form.messageFg, form.messageBg, message);
}

}  // namespace

bool Defined(const InputForm& form, int number) {
    return number >= 1 && number <= FieldCount(form) &&
           form.fields[static_cast<size_t>(number - 1)].kind != FieldKind::kNone;
}

FormField& FieldAt(InputForm& form, int number) {
    return form.fields[static_cast<size_t>(number - 1)];
}
const FormField& FieldAt(const InputForm& form, int number) {
    return form.fields[static_cast<size_t>(number - 1)];
}

std::string ValueText(const FormField& f) {
    switch (f.kind) {
        case FieldKind::kWhole:
            return IntToStr(*f.whole);
        case FieldKind::kLong:
            return IntToStr(*f.longValue);
        case FieldKind::kText:
            return *f.text;
        case FieldKind::kNone:
            break;
    }
    return {};
}

// The number of a field's text, false when it is none.
bool ParseNumber(std::string_view text, int64_t& value) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 10) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    return true;
}

void Beep(TextUi& ui) {
    ++ui.term.bellCount;
}

// Whether a field's text may be stored: a number field's must be a number in its range.
bool TextFits(const FormField& f, std::string_view text) {
    if (!IsNumber(f)) return true;
    int64_t value = 0;
    return ParseNumber(text, value) && value >= f.low && value <= f.high;
}

void DrawText(TextUi& ui, const FormField& f, std::string_view text, int offset, bool active,
              const InputForm& form) {
    const uint8_t fg = active ? form.activeFg : form.fieldFg;
    const uint8_t bg = active ? form.activeBg : form.fieldBg;
    std::string shown(static_cast<size_t>(f.cells), ' ');
    for (int i = 0; i < f.cells && offset + i < static_cast<int>(text.size()); ++i) {
        shown[static_cast<size_t>(i)] = text[static_cast<size_t>(offset + i)];
    }
    WriteAt(ui.term.screen, f.x, f.y, fg, bg, shown);
}

void Begin(TextUi& ui, const InputForm& form, EditState& e, int number) {
    const FormField& f = FieldAt(form, number);
    e.field = number;
    e.text = ValueText(f);
    e.at = 0;
    e.offset = 0;
    e.fresh = true;
    ShowMessage(ui, form, TextFits(f, e.text) ? f.message : RangeMessage(f));
}

// The text refused: a beep, and the message row says what the field accepts.
void Refuse(TextUi& ui, const InputForm& form, const EditState& e) {
    Beep(ui);
    ShowMessage(ui, form, RangeMessage(FieldAt(form, e.field)));
}

void ShowActive(TextUi& ui, const InputForm& form, EditState& e) {
    const FormField& f = FieldAt(form, e.field);
    // A full field keeps the cursor on its last character rather than past it.
    const int at = e.at >= f.maxLength ? std::max(f.maxLength - 1, 0) : e.at;
    if (at < e.offset) e.offset = at;
    if (at >= e.offset + f.cells) e.offset = at - f.cells + 1;
    DrawText(ui, f, e.text, e.offset, true, form);
    PlaceCursor(ui.term.screen, f.x + at - e.offset, f.y);
}

// Puts the typed text into the field's variable; false (nothing stored) when a number field
// holds no number in its range.
bool Commit(InputForm& form, const EditState& e) {
    FormField& f = FieldAt(form, e.field);
    if (f.kind == FieldKind::kText) {
        *f.text = e.text;
        return true;
    }
    if (!TextFits(f, e.text)) return false;
    int64_t value = 0;
    ParseNumber(e.text, value);
    if (f.kind == FieldKind::kWhole) {
        *f.whole = static_cast<int16_t>(value);
    } else {
        *f.longValue = static_cast<int32_t>(value);
    }
    return true;
}

void TypeChar(TextUi& ui, const FormField& f, EditState& e, uint8_t ch) {
    std::string candidate = e.fresh ? std::string() : e.text;
    const int at = e.fresh ? 0 : e.at;
    if (e.insert || at >= static_cast<int>(candidate.size())) {
        candidate.insert(static_cast<size_t>(at), 1, static_cast<char>(ch));
    } else {
        candidate[static_cast<size_t>(at)] = static_cast<char>(ch);
    }
    bool ok = false;
    if (IsNumber(f)) {
        const bool digit = ch >= '0' && ch <= '9';
        const bool sign = ch == '-' && at == 0 && f.low < 0;
        ok = (digit || sign) && NumberTextAcceptable(candidate, f.width, f.low, f.high);
    } else {
        ok = static_cast<int>(candidate.size()) <= f.maxLength;
    }
    if (!ok) {
        Beep(ui);
        return;
    }
    e.text = std::move(candidate);
    e.at = at + 1;
    e.fresh = false;
}

}  // namespace ballotix
