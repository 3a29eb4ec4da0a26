#pragma once
// The outputs of one bloxbull run, put in place together: every one is checked, then every
// one is written beside its file and synced, and only then are they renamed onto their files.
// So a run that cannot write one of them changes none.
#include <string>
#include <string_view>
#include <vector>

#include "base/text_file.h"

namespace ballotix {

// Why an output cannot be written.
struct OutputProblem {
    int dosError = 0;     // 0 when there is none
    int osError = 0;      // errno of the failure (kNotRegularFileError: no file there)
    std::string dosName;  // the output, as it was given
};

// Whether the output can be replaced (or created): its directory is there and takes new
// files, and what stands at its name (at the end of its symbolic links) is a regular file
// that may be written. A FIFO, device or socket there is "not a regular file".
OutputProblem CheckOutput(std::string_view dosName);

// Checks every output, writes them all to temporary files, then puts them in place. On a
// problem before the renames every output is as it was and no temporary file is left.
OutputProblem CommitOutputs(const std::vector<TextOutFile>& outputs);

}  // namespace ballotix
