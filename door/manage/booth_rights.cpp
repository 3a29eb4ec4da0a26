#include "door/manage/booth_rights.h"

#include "base/text_helpers.h"
#include "door/session/door_context.h"

namespace ballotix {
namespace {

constexpr size_t kCreatorLength = 35;

}  // namespace

std::string CreatorNameOf(const CallerInfo& caller) {
    return CutText(StripControlChars(caller.name), kCreatorLength);
}

bool IsBoothCreator(const CallerInfo& caller, const BoothRecord& booth) {
    return CreatorNameOf(caller) == booth.Creator;
}

bool CountsAsSysOp(const DoorContext& ctx) {
    const SessionOptions& options = ctx.options;
    return ctx.caller.accessLevel >= ctx.config.sysopLevel || options.testMode ||
           options.createOnly || options.editOnly || options.deleteOnly;
}

}  // namespace ballotix
