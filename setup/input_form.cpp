#include "setup/input_form.h"

#include <algorithm>
#include <cstdint>

#include "base/text_helpers.h"
#include "setup/ui_input.h"

namespace ballotix {

namespace {

// The field being edited: its text as typed, the cursor in it, the first character shown.
struct EditState {
    int field = 0;
    std::string text;
    int at = 0;
    int offset = 0;
    bool fresh = true;  // the first character typed replaces what the field held
    bool insert = true;
};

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

bool IsNumber(const FormField& f) {
    return f.kind == FieldKind::kWhole || f.kind == FieldKind::kLong;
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

std::string RangeMessage(const FormField& f) {
    return "This field accepts a number from " + IntToStr(f.low) + " to " + IntToStr(f.high);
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

void ShowMessage(TextUi& ui, const InputForm& form, std::string_view message) {
    ScreenModel& s = ui.term.screen;
    FillBox(s, form.messageLeft, form.messageRow, form.messageRight, form.messageRow,
            form.messageFg, form.messageBg, ' ');
    WriteCentered(s, form.messageRow, form.messageFg, form.messageBg, message);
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

// The first number field other than the one being edited whose value does not fit it, or 0.
int UnfitField(const InputForm& form, int editing) {
    for (int n = 1; n <= FieldCount(form); ++n) {
        if (n == editing || !Defined(form, n)) continue;
        const FormField& f = FieldAt(form, n);
        if (!TextFits(f, ValueText(f))) return n;
    }
    return 0;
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

int ClickedField(const InputForm& form, const MouseClick& click) {
    for (int n = 1; n <= FieldCount(form); ++n) {
        if (!Defined(form, n)) continue;
        const FormField& f = FieldAt(form, n);
        if (click.y == f.y && click.x >= f.x && click.x < f.x + f.cells) return n;
    }
    return 0;
}

}  // namespace

void CreateFields(InputForm& form, int count) {
    form.fields.assign(static_cast<size_t>(std::max(count, 0)), FormField{});
}

int FieldCount(const InputForm& form) {
    return static_cast<int>(form.fields.size());
}

void AddField(InputForm& form, int number, int up, int down, int left, int right, int x, int y) {
    if (number < 1 || number > FieldCount(form)) return;
    FormField& f = FieldAt(form, number);
    f.up = up;
    f.down = down;
    f.left = left;
    f.right = right;
    f.x = x;
    f.y = y;
}

void FieldWhole(InputForm& form, int number, int16_t& value, std::string_view picture, int16_t low,
                int16_t high) {
    if (number < 1 || number > FieldCount(form)) return;
    FormField& f = FieldAt(form, number);
    f.kind = FieldKind::kWhole;
    f.whole = &value;
    f.width = static_cast<int>(picture.size());
    f.cells = f.width;
    f.maxLength = f.width;
    f.low = low;
    f.high = high;
}

void FieldLong(InputForm& form, int number, int32_t& value, std::string_view picture, int32_t low,
               int32_t high) {
    if (number < 1 || number > FieldCount(form)) return;
    FormField& f = FieldAt(form, number);
    f.kind = FieldKind::kLong;
    f.longValue = &value;
    f.width = static_cast<int>(picture.size());
    f.cells = f.width;
    f.maxLength = f.width;
    f.low = low;
    f.high = high;
}

void FieldText(InputForm& form, int number, std::string& value, std::string_view picture,
               int maxLength) {
    if (number < 1 || number > FieldCount(form)) return;
    FormField& f = FieldAt(form, number);
    f.kind = FieldKind::kText;
    f.text = &value;
    f.width = static_cast<int>(picture.size());
    f.cells = f.width;
    f.maxLength = std::max(maxLength, f.width);
}

void AddMessage(InputForm& form, int number, std::string_view text) {
    if (number < 1 || number > FieldCount(form)) return;
    FieldAt(form, number).message = std::string(text);
}

void WidenField(InputForm& form, int number, int cells) {
    if (number < 1 || number > FieldCount(form)) return;
    FormField& f = FieldAt(form, number);
    f.cells = std::max(cells, f.width);
    f.maxLength = std::max(f.maxLength, f.cells);
}

void DisposeFields(InputForm& form) {
    form.fields.clear();
}

bool NumberTextAcceptable(std::string_view text, int width, int32_t low, int32_t high) {
    if (static_cast<int>(text.size()) > width) return false;
    if (text.empty() || text == "-") return true;
    int64_t value = 0;
    if (!ParseNumber(text, value)) return false;
    const int room = width - static_cast<int>(text.size());
    if (value < 0) {
        // More digits only make it smaller.
        return value >= low && (value <= high || room > 0);
    }
    // Appending k digits gives a value between value * 10^k and value * 10^k + 10^k - 1.
    int64_t scale = 1;
    for (int k = 0; k <= room; ++k, scale *= 10) {
        const int64_t least = value * scale;
        const int64_t most = least + scale - 1;
        if (least > high) return false;
        if (most >= low) return true;
    }
    return false;
}

void DrawField(TextUi& ui, const InputForm& form, int number) {
    if (!Defined(form, number)) return;
    const FormField& f = FieldAt(form, number);
    DrawText(ui, f, ValueText(f), 0, false, form);
}

FormEnd ProcessForm(TextUi& ui, InputForm& form, int startField) {
    for (int n = 1; n <= FieldCount(form); ++n) DrawField(ui, form, n);
    int first = startField;
    if (!Defined(form, first)) {
        first = 0;
        for (int n = 1; n <= FieldCount(form) && first == 0; ++n) {
            if (Defined(form, n)) first = n;
        }
        if (first == 0) return FormEnd::kEscape;  // nothing to edit
    }
    EditState e;
    Begin(ui, form, e, first);

    auto moveTo = [&](int next, FieldMove how) {
        if (!Commit(form, e)) {
            Refuse(ui, form, e);
            return;
        }
        const int leaving = e.field;
        DrawField(ui, form, leaving);
        if (form.leaveHook) form.leaveHook(form, leaving, next, how);
        if (!Defined(form, next)) next = Defined(form, leaving) ? leaving : 1;
        const bool insert = e.insert;
        Begin(ui, form, e, next);
        e.insert = insert;
    };

    for (;;) {
        ShowActive(ui, form, e);
        const InputEvent event = WaitInput(ui);
        if (event.kind == InputKind::kClick) {
            const int n = ClickedField(form, event.click);
            if (n != 0 && n != e.field) moveTo(n, FieldMove::kClick);
            continue;
        }
        const uint16_t key = event.key;
        if (form.keyHook) {
            const KeyHookResult r = form.keyHook(form, key);
            if (r == KeyHookResult::kHandled) continue;
            if (r == KeyHookResult::kFinish) {
                if (!Commit(form, e)) {
                    Refuse(ui, form, e);
                    continue;
                }
                DrawField(ui, form, e.field);
                if (const int unfit = UnfitField(form, e.field)) {
                    // A value from the file that no field may hold is not saved unseen.
                    const bool insert = e.insert;
                    Begin(ui, form, e, unfit);
                    e.insert = insert;
                    Beep(ui);
                    continue;
                }
                if (form.finishHook && !form.finishHook(form)) {
                    Begin(ui, form, e, e.field);  // the field as it now holds
                    continue;
                }
                return FormEnd::kFinish;
            }
        }
        const FormField& f = FieldAt(form, e.field);
        const int length = static_cast<int>(e.text.size());
        switch (key) {
            case kKeyEsc:
                DrawField(ui, form, e.field);
                return FormEnd::kEscape;
            case kKeyUp:
            case kKeyShiftTab:
                moveTo(f.up, FieldMove::kKey);
                break;
            case kKeyDown:
            case kKeyEnter:
            case kKeyTab:
                moveTo(f.down, FieldMove::kKey);
                break;
            case kKeyLeft:
                if (e.at > 0) {
                    --e.at;
                    e.fresh = false;
                } else {
                    moveTo(f.left, FieldMove::kKey);
                }
                break;
            case kKeyRight:
                if (e.at < length) {
                    ++e.at;
                    e.fresh = false;
                } else {
                    moveTo(f.right, FieldMove::kKey);
                }
                break;
            case kKeyHome:
                e.at = 0;
                e.fresh = false;
                break;
            case kKeyEnd:
                e.at = length;
                e.fresh = false;
                break;
            case kKeyBackspace:
                e.fresh = false;
                if (e.at > 0) e.text.erase(static_cast<size_t>(--e.at), 1);
                break;
            case kKeyDel:
                e.fresh = false;
                if (e.at < length) e.text.erase(static_cast<size_t>(e.at), 1);
                break;
            case kKeyIns:
                e.insert = !e.insert;
                break;
            default:
                if (IsPrintableKey(key)) TypeChar(ui, f, e, static_cast<uint8_t>(key));
                break;
        }
    }
}

}  // namespace ballotix
