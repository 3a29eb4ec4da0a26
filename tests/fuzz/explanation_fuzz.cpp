// Arbitrary bytes as a booth's explanation file (.DOC). The reader keeps at most 99 lines of
// at most 76 characters and at least one line; what the editor writes from them reads back as
// the same lines without control characters. A crash, a line or count beyond the table, or a
// text that does not read back is a bug; a run-time error is not expected for a file this
// small.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/halt.h"
#include "base/text_helpers.h"
#include "door/manage/explanation_file.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

using namespace ballotix;

void CheckExplanation(std::string_view bytes) {
    const ExplanationRead read = ReadExplanationFile(fuzz::WriteScratchFile("VOTE.DOC", bytes));
    const ExplanationText& text = read.text;
    if (text.count < 1 || text.count > kMaxExplanationLines) std::abort();
    if (read.skippedLines < 0) std::abort();
    if (read.skippedLines > 0 && text.count != kMaxExplanationLines) std::abort();
    for (int i = 1; i <= text.count; ++i) {
        const std::string& line = text.lines[static_cast<size_t>(i)];
        if (line.size() > kExplanationLineWidth) std::abort();
        if (line.find('\n') != std::string::npos) std::abort();
    }

    // Saved by the editor and loaded again: the same lines, without control characters.
    const std::string out = fuzz::ScratchDirectory() + "/OUT.DOC";
    WriteExplanationFile(out, text);
    const ExplanationRead again = ReadExplanationFile(out);
    if (again.skippedLines != 0 || again.text.count != text.count) std::abort();
    for (int i = 1; i <= text.count; ++i) {
        const size_t n = static_cast<size_t>(i);
        if (again.text.lines[n] != StripControlChars(text.lines[n])) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        CheckExplanation(bytes);
    } catch (const RunError&) {
        std::abort();
    } catch (const ProgramHalt&) {
        std::abort();
    }
    return 0;
}
