#pragma once
// An input form of typed fields bound to variables: whole numbers (16 or 32 bits) with a
// picture of "#" and a range, texts with a picture of "*". Each field names its neighbours
// above, below, left and right for cursor movement, and may carry a message for row 24.
// A hook runs when the cursor leaves a field (it may name the next field, or define the
// fields anew), another for every key (F1, F10 ...). Esc ends the form; so may the key hook.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/text_window.h"

namespace ballotix {

enum class FieldKind { kNone, kWhole, kLong, kText };

struct FormField {
    FieldKind kind = FieldKind::kNone;
    int up = 0, down = 0, left = 0, right = 0;  // field numbers
    int x = 1, y = 1;                           // screen column and row of the input
    int16_t* whole = nullptr;
    int32_t* longValue = nullptr;
    std::string* text = nullptr;
    int width = 0;      // the picture's length: the digits a number may be typed with
    int cells = 0;      // the cells shown: the picture's, or more for a wider value
    int maxLength = 0;  // characters a text may hold (scrolls when longer than the cells)
    int32_t low = 0, high = 0;
    std::string message;
};

// How the cursor leaves a field: by a key (arrows, Enter, Tab) or by a mouse click.
enum class FieldMove { kKey, kClick };
enum class KeyHookResult { kNotHandled, kHandled, kFinish };
enum class FormEnd { kEscape, kFinish };

struct InputForm {
    std::vector<FormField> fields;  // field n at index n - 1
    uint8_t fieldFg = kWhite, fieldBg = kBlue;
    uint8_t activeFg = kBlack, activeBg = kLightGray;
    uint8_t messageFg = kWhite, messageBg = kBlue;
    int messageRow = 24;
    int messageLeft = 2, messageRight = 79;  // the span of the message row that is cleared
    // Called with the field being left and the proposed next field, which it may change.
    std::function<void(InputForm&, int leaving, int& next, FieldMove how)> leaveHook;
    // Called for every key before the form acts on it.
    std::function<KeyHookResult(InputForm&, uint16_t key)> keyHook;
    // Called when the key hook finishes the form and every field holds what it may (the
    // variables hold what was typed): false keeps the form open, in the same field.
    std::function<bool(InputForm&)> finishHook;
};

void CreateFields(InputForm& form, int count);
void AddField(InputForm& form, int number, int up, int down, int left, int right, int x, int y);
void FieldWhole(InputForm& form, int number, int16_t& value, std::string_view picture, int16_t low,
                int16_t high);
void FieldLong(InputForm& form, int number, int32_t& value, std::string_view picture, int32_t low,
               int32_t high);
// maxLength 0: as many characters as the picture has.
void FieldText(InputForm& form, int number, std::string& value, std::string_view picture,
               int maxLength = 0);
void AddMessage(InputForm& form, int number, std::string_view text);
// Shows the field in this many cells (never fewer than its picture), so that a value from a
// file that is wider than the picture is seen whole and can be mended.
void WidenField(InputForm& form, int number, int cells);
void DisposeFields(InputForm& form);
int FieldCount(const InputForm& form);

// Whether a number typed so far may stand in the field: no more digits than the picture,
// never above the highest value, and the lowest still reachable by typing more digits.
bool NumberTextAcceptable(std::string_view text, int width, int32_t low, int32_t high);

// Draws every field and takes input from startField until Esc or the key hook finishes.
// A number field whose text is no number in its range cannot be left: the form beeps and says
// on the message row what the field accepts (as it does on entering a field that holds such a
// value); the key hook cannot finish the form while any number field holds one.
FormEnd ProcessForm(TextUi& ui, InputForm& form, int startField);

// Draws one field as it stands (inactive colours); for hooks that redefine fields.
void DrawField(TextUi& ui, const InputForm& form, int number);

}  // namespace ballotix
