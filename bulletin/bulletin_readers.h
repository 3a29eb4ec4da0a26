#pragma once
// The bulletin maker's own readers of the configuration file and the booth files. It only
// reads them, and reads only the lines it needs, counted from the first line of each file.
// Lines and numbers are taken with the plain text-file reader of the terminal layer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// One booth file of the list, read whole.
struct BoothInput {
    std::string file;   // as ReadBoothFileName gives it
    std::string entry;  // its lines of the configuration, as they stand there
    int openError = 0;  // what OpenBoothInput answered: 0, or the DOS error number
    TextInFile text;
};
// The configuration's settings and every booth file it lists.
struct BulletinInputs {
    BulletinConfig settings;
    std::vector<BoothInput> booths;
};
// Reads the configuration and the booth files it lists as one state of the data directory:
// under its shared lock (base/directory_lock.h), which first finishes a change a killed door
// left half done, so no booth is listed whose file is not in place yet, and no change lands
// in the middle. The settings are taken from the configuration as it is under the lock.
// Nothing but the reading happens under the lock (nothing is shown). currentFile names the
// file being read, for the report of a run-time error. Returns 0, or the DOS error number
// when the configuration cannot be opened (any more).
int ReadBulletinInputs(std::string_view configName, BulletinInputs& inputs,
                       std::string& currentFile);

}  // namespace ballotix
