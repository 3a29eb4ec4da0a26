#pragma once
// One scratch directory for a whole fuzzing run: made on first use, removed with what it
// holds when the run ends.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace ballotix::fuzz {

inline void RemoveScratchDirectory();

inline const std::string& ScratchDirectory() {
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string templ =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/bx_fuzz_XXXXXX";
        if (mkdtemp(templ.data()) == nullptr) std::abort();
        return templ;
    }();
    // Registered once the directory's name exists, so the name outlives the clean-up.
    static const bool cleanupRegistered = std::atexit(RemoveScratchDirectory) == 0;
    (void)cleanupRegistered;
    return dir;
}

inline void RemoveScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchDirectory(), ignored);
}

// Writes the bytes as a file of the scratch directory and gives its path.
inline std::string WriteScratchFile(std::string_view name, std::string_view bytes) {
    const std::string path = ScratchDirectory() + "/" + std::string(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace ballotix::fuzz
