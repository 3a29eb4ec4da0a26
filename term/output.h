#pragma once
// The output channel: every byte the door shows goes to the local ANSI emulation (when
// LocalDisplay is on) and to the caller's port (unless LocalMode, while carrier is present).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "term/terminal.h"

namespace ballotix {

// Colour-code texts: the escape sequence with ANSI on, empty text with ANSI off.
std::string CodeRed(const Terminal& t);
std::string CodeLRed(const Terminal& t);
std::string CodeLWhite(const Terminal& t);
std::string CodeWhite(const Terminal& t);
std::string CodeLMagenta(const Terminal& t);
std::string CodeLCyan(const Terminal& t);
std::string CodeLBlue(const Terminal& t);
std::string CodeLGreen(const Terminal& t);
std::string CodeLYellow(const Terminal& t);
std::string CodeBackBlack(const Terminal& t);
std::string CodeFieldBlue(const Terminal& t);

void SendChar(Terminal& t, int16_t channel, uint8_t ch);
void SendText(Terminal& t, int16_t channel, std::string_view text);
void SendLine(Terminal& t, int16_t channel, std::string_view text);
// Keyword of the colour table, any case. Nothing with ANSI off or for an unknown keyword.
void SetColor(Terminal& t, int16_t channel, std::string_view keyword);
void ClearScreen(Terminal& t);
void ShowDisplayFile(Terminal& t, std::string_view fileName, bool pause);

bool KeyWaiting(Terminal& t, int16_t channel);
// Leaves ch unchanged when nothing was read.
void ReadKeyIfAny(Terminal& t, int16_t channel, uint8_t& ch);
// ReadKeyIfAny that also tells whether a key was read.
bool TakeKeyIfAny(Terminal& t, int16_t channel, uint8_t& ch);

bool CarrierPresent(Terminal& t, int16_t channel);
void HangUp(Terminal& t, int16_t channel);
bool IsChannelOpen(const Terminal& t, int16_t channel);
// Installs the driver behind the port table: the connection driver on standard input and
// output with useInt14 ("/IM"), otherwise the serial-device driver (t.PortDriverSelector
// replaces both, for tests).
void SelectPortDriver(Terminal& t, bool useInt14);
void SetPortResources(Terminal& t, int16_t channel, uint16_t baseAddress, uint8_t irq);
bool OpenChannel(Terminal& t, int16_t channel);
void FlushChannelInput(Terminal& t, int16_t channel);
void CloseChannel(Terminal& t, int16_t channel, bool dropDtr);
// Runs a child program with the port suspended and the local console in cooked mode.
// Returns the DOS error number of a failed start, 0 otherwise.
int RunExternal(Terminal& t, int16_t channel, bool useShell, std::string_view program,
                std::string_view parameters);
// Runs the program at path (never searched for, never through a shell) with these arguments
// after its name, on the local console in cooked mode, and waits for its end. Returns the DOS
// error number of a failed start, 0 otherwise.
int RunProgram(Terminal& t, const std::string& path, const std::vector<std::string>& args);

// Writes first on the local screen only, then blanks up to width, then second.
void LocalWritePadded(Terminal& t, std::string_view first, std::string_view second, int width);

}  // namespace ballotix
