#pragma once
// The configuration form of the setup utility.
#include <string>

#include "setup/setup_context.h"

namespace ballotix {

void ConfigForm(SetupContext& ctx);
// The 27-character label of a BBS type (1..6); blanks for any other value.
std::string BbsTypeLabel(int bbsType);

}  // namespace ballotix
