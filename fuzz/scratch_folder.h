#pragma once

// A harness's own folder in the temp folder, emptied for each input and removed when the run
// ends: one per process, so harnesses run side by side never share one.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace pelita::fuzz {

/// The folder of the harness `name`, empty.
inline const std::filesystem::path& emptyScratch(const char* name) {
    namespace fs = std::filesystem;
    static const fs::path dir =
        fs::temp_directory_path() / ("pelita-" + std::string(name) + "-fuzz-" + std::to_string(::getpid()));
    // Registered after `dir` is made, so it runs before `dir` is destroyed.
    static const int tidy = std::atexit([] {
        std::error_code ec;
        fs::remove_all(dir, ec);
    });
    (void)tidy;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}

}  // namespace pelita::fuzz
