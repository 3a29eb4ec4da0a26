#pragma once
// The results as one self-contained web page (UTF-8): no script, nothing loaded from
// elsewhere, readable without colour and by a screen reader, fit for a phone, in the
// reader's light or dark scheme.
#include <string>

#include "bulletin/web_results.h"

namespace ballotix {

std::string ResultsPage(const WebResults& results);

}  // namespace ballotix
