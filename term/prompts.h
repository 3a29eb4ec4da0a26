#pragma once
// All waiting for the caller: the key-wait loop and the line editors and fixed questions on
// top of it. Everything typed is echoed through the output channel.
#include <cstdint>
#include <string>
#include <string_view>

#include "term/terminal.h"

namespace ballotix {

uint8_t PromptKey(Terminal& t, int16_t channel, std::string_view prompt);
// Whether InputLine draws the field of maxLen places to type in.
enum class InputField { kNone, kShown };
std::string InputLine(Terminal& t, int16_t channel, std::string_view prompt, int16_t maxLen,
                      InputField field);
std::string InputLineAlt(Terminal& t, int16_t channel, std::string_view prompt, int width);
void DrawInputField(Terminal& t, int16_t channel, int width);
// The answer Enter gives to a yes-or-no question.
enum class DefaultAnswer { kNo, kYes };
bool AskYesNo(Terminal& t, std::string_view prompt, DefaultAnswer defaultAnswer);
// The answers of AskYesNoQuit; the default answer (Enter) is one of them too.
enum class YesNoQuit { kNo, kYes, kQuit };
YesNoQuit AskYesNoQuit(Terminal& t, std::string_view prompt, YesNoQuit defaultAnswer);
bool AskContinue(Terminal& t, DefaultAnswer defaultAnswer);
void PressAnyKey(Terminal& t);
// Whether AskAbort asks "Abort ... this booth?" or aborts without a question.
enum class AbortQuestion { kSkip, kAsk };
bool AskAbort(Terminal& t, std::string_view verb, AbortQuestion question);

}  // namespace ballotix
