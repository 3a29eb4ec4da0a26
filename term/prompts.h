#pragma once
// All waiting for the caller: the key-wait loop and the line editors and fixed questions on
// top of it. Everything typed is echoed through the output channel.
#include <cstdint>
#include <string>
#include <string_view>

#include "term/caller_io.h"

namespace ballotix {

uint8_t PromptKey(CallerIo io, std::string_view prompt);
// Whether InputLine draws the field of maxLen places to type in.
enum class InputField { kNone, kShown };
std::string InputLine(CallerIo io, std::string_view prompt, int16_t maxLen, InputField field);
std::string InputLineAlt(CallerIo io, std::string_view prompt, int width);
void DrawInputField(CallerIo io, int width);
// The answer Enter gives to a yes-or-no question.
enum class DefaultAnswer { kNo, kYes };
bool AskYesNo(CallerIo io, std::string_view prompt, DefaultAnswer defaultAnswer);
// The answers of AskYesNoQuit; the default answer (Enter) is one of them too.
enum class YesNoQuit { kNo, kYes, kQuit };
YesNoQuit AskYesNoQuit(CallerIo io, std::string_view prompt, YesNoQuit defaultAnswer);
bool AskContinue(CallerIo io, DefaultAnswer defaultAnswer);
void PressAnyKey(CallerIo io);
// Whether AskAbort asks "Abort ... this booth?" or aborts without a question.
enum class AbortQuestion { kSkip, kAsk };
bool AskAbort(CallerIo io, std::string_view verb, AbortQuestion question);

}  // namespace ballotix
