#include "bulletin/web_results.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/cp437.h"
#include "base/text_helpers.h"
#include "bulletin/bulletin_bar.h"

namespace ballotix {

WebStamp MakeWebStamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    const long offset = local.tm_gmtoff;
    char zone[8];
    // An offset of -12600 seconds gives "-03:30": the sign is written apart, so the digits come
    // from the absolute value.
    std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+',
                  std::labs(offset) / 3600 % 100, std::labs(offset) / 60 % 60);
    // The C locale's month names: the page is in English whatever the SysOp's locale.
    char iso[32];
    char shown[32];
    std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(shown, sizeof shown, "%d %b %Y %H:%M", &local);
    return {std::string(iso) + zone, std::string(shown) + " " + zone};
}

std::string WebText(std::string_view stored) {
    return Cp437TextToUtf8(StripControlChars(stored));
}

double ChoiceShare(int votes, int totalVotes) {
    if (totalVotes <= 0) return 0.0;
    // The cast avoids integer division, under which 1 of 3 would be 0; 7 of 5 is cut to 1.
    return std::clamp(static_cast<double>(votes) / totalVotes, 0.0, 1.0);
}

std::string ShareText(int votes, int totalVotes) {
    if (totalVotes <= 0) return PercentText(0, 1);
    return PercentText(std::clamp(votes, 0, totalVotes), totalVotes);
}

}  // namespace ballotix
