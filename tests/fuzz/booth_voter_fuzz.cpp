// Arbitrary bytes as a booth file and as a voter file. A run-time error (a bad number) is an
// expected outcome; any other failure, a crash, a record outside its tables, or a file that
// does not read back the same after it was written is a bug.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/records/voter_file.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

using namespace ballotix;

constexpr const char* kCaller = "Fuzz Caller";

// The bytes as a file on disk, opened as the door opens it.
TextInFile OpenInput(const char* name, std::string_view bytes) {
    const std::string path = fuzz::WriteScratchFile(name, bytes);
    TextInFile file;
    if (OpenTextIn(file, path) != 0) std::abort();
    return file;
}

TextInFile FromText(const std::string& data) {
    TextInFile file;
    file.data = data;
    return file;
}

void CheckBooth(std::string_view bytes) {
    TextInFile file = OpenInput("IN.VTE", bytes);
    BoothRecord booth;
    try {
        LoadBooth(file, booth);
    } catch (const RunError&) {
        return;
    }
    if (booth.ChoiceCount < 0 || booth.ChoiceCount > kMaxChoices) std::abort();
    for (int k = booth.ChoiceCount + 1; k <= kMaxChoices; ++k) {
        if (!(booth.Choices[k] == ChoiceEntry{})) std::abort();
    }
    TextOutFile out{"OUT.VTE", {}};
    SaveBooth(out, booth);
    TextInFile written = FromText(out.data);
    BoothRecord again;
    LoadBooth(written, again);
    if (!(again == booth)) std::abort();
    TextOutFile second{"OUT.VTE", {}};
    SaveBooth(second, again);
    if (second.data != out.data) std::abort();
}

void CheckVoters(std::string_view bytes) {
    TextInFile file = OpenInput("IN.DAT", bytes);
    auto voters = std::make_unique<VoterList>();
    CallerVote vote;
    bool withinLimit = false;
    try {
        withinLimit = LoadVoterFile(file, kCaller, *voters, vote);
    } catch (const RunError&) {
        return;
    }
    if (voters->count < 0 || voters->count > kMaxVoters) std::abort();
    if (vote.HasVoted && (vote.VoterIndex < 1 || vote.VoterIndex > voters->count)) std::abort();
    if (!withinLimit) return;

    const int count = voters->count;
    const bool changed = vote.HasVoted;
    if (!changed && count == kMaxVoters) return;  // the door refuses this vote
    const int32_t total = changed ? count : count + 1;
    const int16_t choice = static_cast<int16_t>(count % 7);
    vote.CurrentChoice = choice;
    auto before = std::make_unique<VoterList>(*voters);
    TextOutFile out{"OUT.DAT", {}};
    SaveVoterFile(out, changed ? CallerEntry::kChanged : CallerEntry::kAppended, kCaller, total,
                  *voters, vote);

    // Read back: the same voters in the same places, names in upper case, the caller's
    // entry holding the new choice.
    TextInFile written = FromText(out.data);
    auto again = std::make_unique<VoterList>();
    CallerVote found;
    if (!LoadVoterFile(written, kCaller, *again, found)) std::abort();
    if (again->count != total || !found.HasVoted || found.CurrentChoice != choice) std::abort();
    const int callerAt = changed ? vote.VoterIndex : total;
    if (found.VoterIndex < callerAt) std::abort();
    for (int i = 1; i <= count; ++i) {
        const VoterEntry& was = before->entries[i];
        const VoterEntry& now = again->entries[i];
        if (now.VoterName != UpperCase(was.VoterName)) std::abort();
        if (now.ChoiceNumber != (i == callerAt ? choice : was.ChoiceNumber)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        CheckBooth(bytes);
        CheckVoters(bytes);
    } catch (const RunError&) {
    } catch (const ProgramHalt&) {
    }
    return 0;
}
