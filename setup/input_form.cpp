// Input forms: defining their fields, and running a form, from field to field by key or
// click, with the hooks, until Esc or the key hook finishes it.
#include "setup/input_form.h"

#include <algorithm>

#include "setup/input_form_edit.h"
#include "setup/ui_input.h"

namespace ballotix {

namespace {

// The first number field other than the one being edited whose value does not fit it, or 0.
int UnfitField(const InputForm& form, int editing) {
    for (int n = 1; n <= FieldCount(form); ++n) {
        // The field being edited is left out because Commit has just accepted it.
        if (n == editing || !Defined(form, n)) continue;
        const FormField& f = FieldAt(form, n);
        if (!TextFits(f, ValueText(f))) return n;
    }
    return 0;
}

int ClickedField(const InputForm& form, const MouseClick& click) {
    for (int n = 1; n <= FieldCount(form); ++n) {
        if (!Defined(form, n)) continue;
        const FormField& f = FieldAt(form, n);
        // The test uses cells, not the picture's width, so a widened number can be clicked over
        // its full length. The right end is exclusive: a one-cell field at column 29 answers to
        // column 29 alone.
        if (click.y == f.y && click.x >= f.x && click.x < f.x + f.cells) return n;
    }
    return 0;
}

}  // namespace

void CreateFields(InputForm& form, int count) {
    // Replaces the whole vector, so references to earlier fields become invalid. This can happen
    // while a form is running, when a leave hook defines the fields anew.
    form.fields.assign(static_cast<size_t>(std::max(count, 0)), FormField{});
}

int FieldCount(const InputForm& form) {
    return static_cast<int>(form.fields.size());
}

void AddField(InputForm& form, int number, int up, int down, int left, int right, int x, int y) {
    // Numbers count from 1; one outside the created range is ignored, here and in the other
    // defining functions.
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
    // The field keeps a pointer to the caller's variable, which must therefore live as long as the
    // field does.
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
    // The text may be longer than the cells that show it: a picture of 51 with a maxLength of 80
    // takes 80 characters. It is never held to fewer than the picture has.
    f.maxLength = std::max(maxLength, f.width);
}

void AddMessage(InputForm& form, int number, std::string_view text) {
    if (number < 1 || number > FieldCount(form)) return;
    FieldAt(form, number).message = std::string(text);
}

void WidenField(InputForm& form, int number, int cells) {
    if (number < 1 || number > FieldCount(form)) return;
    FormField& f = FieldAt(form, number);
    // Must come after the call that sets the field's kind, since that call resets cells to the
    // picture's width. The picture's width is kept, and fewer cells than that are not accepted.
    f.cells = std::max(cells, f.width);
    f.maxLength = std::max(f.maxLength, f.cells);
}

void DisposeFields(InputForm& form) {
    form.fields.clear();
}

bool NumberTextAcceptable(std::string_view text, int width, int32_t low, int32_t high) {
    if (static_cast<int>(text.size()) > width) return false;
    // An empty text and a lone minus sign pass whatever the range, as the beginnings of a number.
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
    // With width 2 and a range of 10 to 50, the text 3 passes because one more digit gives 30 to
    // 39. The text 6 fails: alone it is below 10, and with one more digit it is at least 60.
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
        // Falls back to the lowest-numbered defined field when the requested one does not exist.
        first = 0;
        for (int n = 1; n <= FieldCount(form) && first == 0; ++n) {
            if (Defined(form, n)) first = n;
        }
        if (first == 0) return FormEnd::kEscape;  // nothing to edit
    }
    EditState e;
    Begin(ui, form, e, first);

    auto moveTo = [&](int next, FieldMove how) {
        // The order matters: the value is committed before the hook runs, so the hook sees the new
        // value, and a refused value keeps the user in the field without calling the hook.
        if (!Commit(form, e)) {
            Refuse(ui, form, e);
            return;
        }
        const int leaving = e.field;
        DrawField(ui, form, leaving);
        // The hook may change next as well as the fields. In the configuration form, going from
        // BBS type 1 to 2 removes the COM port field, so a click on old field 3 must land on field
        // 2.
        if (form.leaveHook) form.leaveHook(form, leaving, next, how);
        // Checked after the hook, because the target, or even the field just left, may no longer
        // exist.
        if (!Defined(form, next)) next = Defined(form, leaving) ? leaving : 1;
        // Insert mode belongs to the form rather than to one field, so it is carried over the
        // start of the next edit.
        const bool insert = e.insert;
        Begin(ui, form, e, next);
        e.insert = insert;
    };

    for (;;) {
        ShowActive(ui, form, e);
        const InputEvent event = WaitInput(ui);
        if (event.kind == InputKind::kClick) {
            const int n = ClickedField(form, event.click);
            // A click outside the fields or on the active one changes nothing; the cursor stays
            // where it is.
            if (n != 0 && n != e.field) moveTo(n, FieldMove::kClick);
            continue;
        }
        const uint16_t key = event.key;
        if (form.keyHook) {
            // The hook gets every key before the form does, so it can take over even Esc or the
            // arrows.
            const KeyHookResult r = form.keyHook(form, key);
            if (r == KeyHookResult::kHandled) continue;
            if (r == KeyHookResult::kFinish) {
                // Finishing has three gates: the active field must commit, the other fields must
                // fit, and the finish hook must agree. A failure at any of them keeps the form
                // open.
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
        // Fetched again for each key, since a leave hook may have replaced the fields. For the
        // same reason f must not be used after moveTo.
        const FormField& f = FieldAt(form, e.field);
        const int length = static_cast<int>(e.text.size());
        switch (key) {
            case kKeyEsc:
                // Esc does not commit, so neither a refused value nor the finish hook can keep the
                // user in the form.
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
                // The cursor moves within the text first; only at its start does the key go to the
                // neighbouring field. Right does the same at the end, where the cursor may stand
                // one past the last character.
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
                // The decrement both moves the cursor and names the character to erase: with the
                // cursor at 3, index 2 goes and the cursor ends at 2.
                if (e.at > 0) e.text.erase(static_cast<size_t>(--e.at), 1);
                break;
            case kKeyDel:
                e.fresh = false;
                if (e.at < length) e.text.erase(static_cast<size_t>(e.at), 1);
                break;
            case kKeyIns:
                // Unlike moving and deleting, switching the insert mode leaves fresh as it was.
                e.insert = !e.insert;
                break;
            default:
                if (IsPrintableKey(key)) TypeChar(ui, f, e, static_cast<uint8_t>(key));
                break;
        }
    }
}

}  // namespace ballotix
