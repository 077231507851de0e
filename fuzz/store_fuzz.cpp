// Any bytes as the stored score's file: read, kept aside or refused with a report, and the
// game's next write still goes through, never a crash and never a wrapped value.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/store.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = pelita::fuzz::emptyScratch("store");
    std::ofstream(dir / "store.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    pelita::Log log;
    {
        pelita::PersistentStore store(dir, &log);
        // A file that was read is either empty of reports or was kept aside; a write follows.
        store.setInt("skor", store.getInt("skor") == 7 ? 8 : 7);
    }
    pelita::PersistentStore again(dir, &log);
    if (!again.takeStartReport().empty()) std::abort();  // what the game wrote must read back
    return 0;
}
