// Any bytes as a scene file with its templates: reading, expanding and building must end in
// problem lines, never a crash, a hang or unbounded memory.
//
// The input is a scene, then optionally "\n--- NAME\n" and a template file called NAME, as
// often as wanted; the templates are written to a scratch assets folder, so a scene can use
// templates that use templates.

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/scene/scene_library.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

/// A template's name as the fuzzer wrote it, kept to a plain file name.
std::string fileName(std::string_view name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') out += c;
    return out.empty() ? "t" : out.substr(0, 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const fs::path& assets = pelita::fuzz::emptyScratch("scene");
    std::error_code ec;
    fs::create_directories(assets / "scenes" / "templates", ec);
    constexpr std::string_view kSeparator = "\n--- ";
    std::size_t end = input.find(kSeparator);
    std::ofstream(assets / "scenes" / "fuzz.json", std::ios::binary) << input.substr(0, end);
    while (end != std::string_view::npos) {
        const std::size_t nameStart = end + kSeparator.size();
        const std::size_t nameEnd = input.find('\n', nameStart);
        if (nameEnd == std::string_view::npos) break;
        const std::size_t next = input.find(kSeparator, nameEnd);
        const std::string name = fileName(input.substr(nameStart, nameEnd - nameStart));
        std::ofstream(assets / "scenes" / "templates" / (name + ".json"), std::ios::binary)
            << input.substr(nameEnd + 1, next == std::string_view::npos ? next : next - nameEnd - 1);
        end = next;
    }
    pelita::SceneLibrary library(assets);
    (void)library.checkFile(assets / "scenes" / "fuzz.json");
    return 0;
}
