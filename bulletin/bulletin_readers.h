#pragma once
// The bulletin maker's own readers of the configuration file and the booth files. It only
// reads them, and reads only the lines it needs, counted from the first line of each file.
// Lines and numbers are taken with the plain text-file reader of the terminal layer.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_file.h"

namespace ballotix {

// Opens the booth file named dataPath + name + ".vte", the name looked up without regard to
// case. Returns 0, or the DOS error number when it cannot be opened (a FIFO, device or
// directory in its place among them, refused without blocking). A file larger than a booth
// file can be, or a failure of the read after the open, raises RunError 100.
int OpenBoothInput(TextInFile& input, std::string_view dosName);
// Opens the configuration file the same way; larger than a configuration can be raises 100.
int OpenConfigInput(TextInFile& input, std::string_view dosName);

// True when nothing but blanks and line ends is left.
bool OnlyBlanksLeft(const TextInFile& input);

// What the bulletin maker takes from the configuration's first nine lines.
struct BulletinConfig {
    std::string dataPath;    // line 4, as written
    std::string bbsName;     // line 6, for the web page and data
    int16_t boothCount = 0;  // line 9
};
// A number line that is no 16-bit number raises RunError 106.
BulletinConfig ReadBulletinConfig(TextInFile& config);

// Reads the next booth's two configuration lines and gives its booth file name: dataPath +
// the file name without a leading "!" + ".vte". The description is read and not used. An
// entry that is a path, not a name (IsPlainBoothName), gives an empty name, which no file
// has: the booth is missing.
std::string ReadBoothFileName(TextInFile& config, std::string_view dataPath);

// What the bulletin shows of a booth file's first nine lines.
struct BoothSummary {
    std::string BoothName;  // for the web page and data; the bulletins do not show it
    std::string Creator;
    std::string CreatedOn;
    int32_t TotalVotes = 0;
    std::string Question;  // first 70 characters
};
// A number line that is no 32-bit number, as the door writes its counts, raises RunError 106.
BoothSummary ReadBoothSummary(TextInFile& booth);

struct BulletinChoice {
    int32_t Votes = 0;
    std::string Text;  // first 70 characters
};
// The next choice pair; false when the file holds no more (only blanks and line ends left).
// Votes that are no 32-bit number raise RunError 106.
bool ReadNextChoice(TextInFile& booth, BulletinChoice& choice);

}  // namespace ballotix
