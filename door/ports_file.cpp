#include <string>
#include <string_view>

#include "base/halt.h"
#include "base/number_reader.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/ports_file.h"
#include "term/channel.h"

namespace ballotix {

namespace {

constexpr std::string_view kPortsFile = "BXPORTS.INF";
// One line for each port, a device path the widest field, with as many comment lines again
// and more; a larger file is damaged.
constexpr size_t kDeviceLength = 255;
constexpr size_t kMaxPortsFileBytes =
    TextLinesBound(size_t{4} * kMaxChannels, kDeviceLength) + kFileTailSlack;
constexpr int kBadNumber = 106;

std::string_view NextToken(std::string_view line, size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !IsBlank(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

// A number field of the line; a missing one reads as 0, as a number read at a line end does.
int32_t NumberField(std::string_view token, int32_t maxValue) {
    if (token.empty()) return 0;
    const auto value = ParseNumberToken(token, 0, maxValue);
    if (!value) RaiseRunError(kBadNumber, OsPath("BXPORTS.INF"), 0);
    return *value;
}

void ApplyPortsLine(Terminal& t, std::string_view line) {
    if (line.empty() || line[0] == ';') return;  // a comment
    size_t pos = 0;
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    if (pos >= line.size() || line[pos] < '1' || line[pos] > '9') return;

    // The port number is the whole run of digits, so that ports past COM9 can be named too;
    // the two numbers follow it, and whatever stands there is read as them.
    int32_t port = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        if (port <= kMaxChannels) port = port * 10 + (line[pos] - '0');
        ++pos;
    }
    if (port != t.CurrentChannel || !IsValidChannel(t.CurrentChannel)) return;

    // The device the serial-device driver opens for this port: a later line overrides an
    // earlier one, and a line with a base address goes back to the port's usual device.
    std::string& device = t.ports.devicePath[static_cast<size_t>(port - 1)];
    const std::string_view first = NextToken(line, pos);
    if (first.starts_with('/')) {
        // A Linux device named in place of the UART's base address and IRQ.
        device = std::string(first);
        return;
    }
    const auto base = static_cast<uint16_t>(NumberField(first, UINT16_MAX));
    const auto irq = static_cast<uint8_t>(NumberField(NextToken(line, pos), UINT8_MAX));
    device.clear();
    SetPortResources(t, t.CurrentChannel, base, irq);
}

}  // namespace

void ReadPortsFile(Terminal& t) {
    ReadPortsFile(t, kPortsFile);
}

void ReadPortsFile(Terminal& t, std::string_view dosName) {
    if (!FileExists(dosName)) return;
    TextInFile file;
    OpenTextInOrFail(file, dosName, kMaxPortsFileBytes);
    while (!AtEof(file)) ApplyPortsLine(t, ReadTextLine(file));
}

}  // namespace ballotix
