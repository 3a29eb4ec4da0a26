#pragma once
// The bulletin maker's own readers of the configuration file and the booth files. It only
// reads them, and reads only the lines it needs, counted from the first line of each file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ballotix {

// A DOS text file read whole when opened. Lines end in CR LF or a bare LF; the text ends at
// the first end-of-file character (26). Reading past the end gives empty lines and 0.
struct BulletinInput {
    std::string data;
    size_t pos = 0;
};

// Opens the file (its name looked up without regard to case) and reads it whole. Returns 0,
// or the DOS error number when it cannot be opened (a directory counts as "cannot be
// opened", 5). A failure of the read after the open raises RunError 100.
int OpenBulletinInput(BulletinInput& input, std::string_view dosName);

// The same for a booth file name formed as dataPath + name + ".vte".
int OpenBoothInput(BulletinInput& input, std::string_view dosName);

bool AtInputEnd(const BulletinInput& input);
// True when nothing but blanks and line ends is left.
bool OnlyBlanksLeft(const BulletinInput& input);
// One line, of which the first maxLen characters are kept; the rest and its line end are
// skipped.
std::string ReadInputLine(BulletinInput& input, size_t maxLen = std::string::npos);
void SkipInputLines(BulletinInput& input, int count);
// A 16-bit signed number: blanks and line ends before it are skipped, the characters up to
// the next blank or line end are the number, the rest of its line is skipped. 0 at the end of
// the file. A token that is no number or lies outside -32768..32767 raises RunError 106.
int16_t ReadInputInt16(BulletinInput& input);

// What the bulletin maker takes from the configuration's first nine lines.
struct BulletinConfig {
    std::string dataPath;    // line 4, as written
    int16_t boothCount = 0;  // line 9
};
BulletinConfig ReadBulletinConfig(BulletinInput& config);

// Reads the next booth's two configuration lines and gives its booth file name: dataPath +
// the file name without a leading "!" + ".vte". The description is read and not used.
std::string ReadBoothFileName(BulletinInput& config, std::string_view dataPath);

// What the bulletin shows of a booth file's first nine lines.
struct BoothSummary {
    std::string Creator;
    std::string CreatedOn;
    int16_t TotalVotes = 0;
    std::string Question;  // first 70 characters
};
BoothSummary ReadBoothSummary(BulletinInput& booth);

struct BulletinChoice {
    int16_t Votes = 0;
    std::string Text;  // first 70 characters
};
// The next choice pair; false when the file holds no more (only blanks and line ends left).
bool ReadNextChoice(BulletinInput& booth, BulletinChoice& choice);

}  // namespace ballotix
