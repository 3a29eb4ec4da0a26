#pragma once
// A display file read as it is sent, never held whole: opened without blocking (a FIFO or a
// device named as a display file must not stop the door), read only when it is a regular
// file, in chunks. The text ends at the first DOS end-of-file character (26), as in DOS.
#include <array>
#include <cstddef>
#include <string_view>

namespace ballotix {

class DisplayFileReader {
  public:
    static constexpr size_t kChunk = 65536;

    DisplayFileReader() = default;
    ~DisplayFileReader();
    DisplayFileReader(const DisplayFileReader&) = delete;
    DisplayFileReader& operator=(const DisplayFileReader&) = delete;

    // False when the name is no regular file that can be opened (it is then not shown).
    bool Open(std::string_view dosName);
    // The next bytes; empty at the end of the text. A failing read raises RunError 100.
    std::string_view Next();

  private:
    int fd_ = -1;
    bool ended_ = false;
    std::array<char, kChunk> buffer_{};
};

// How a display file's bytes are meant: CP437 as the door's own texts, or UTF-8 as a modern
// editor saves them. UTF-8 when the start of the file is valid UTF-8 (a character cut at the
// end of the start excepted) and holds a character of more than one byte.
enum class DisplayTextKind { kCp437, kUtf8 };
DisplayTextKind ClassifyDisplayText(std::string_view start);

}  // namespace ballotix
