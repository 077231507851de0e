// Any bytes as a package's index (index.txt), then names to ask it about: the index is parsed and
// checked against its folder as `pelita check` does, and each name is asked its kind, read and
// listed through the package (`PackedFiles`), never a crash or a wait.
//
// The input is the index, then a line "---" and one name a line. Two small packages are written
// once to the temp folder: one on disk, with links in and out, a pipe, a dangling link, a link
// loop and a file over the read limit, read as the desktop's --packed and the browser read it;
// and one opened by name only, as an Android package is read, its folders known from the index
// alone. Where the package is a folder on disk it must answer every name as that folder does.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/asset_index.h"
#include "app/packed_files.h"
#include "platform/file_source.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kReadLimit = 1024;
constexpr std::size_t kMostNames = 64;

void write(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Packages {
    fs::path top;       // the harness's own folder, removed when the run ends
    fs::path disk;      // a package on disk: its own folder
    std::string named;  // a package opened by name: what comes before each name
};

/// The packages' files, written the first time.
const Packages& packages() {
    static const Packages p = [] {
        Packages made;
        made.top = fs::temp_directory_path() / ("pelita-packed-fuzz-" + std::to_string(::getpid()));
        made.disk = made.top / "disk";
        std::error_code ec;
        fs::remove_all(made.top, ec);
        const auto files = [](const std::string& before) {
            write(before + "scenes/main.json", R"({"objects": []})");
            write(before + "scenes/templates/board.json", R"({"params": {}, "objects": []})");
            write(before + "pictures/a.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
            write(before + "pictures/animals/cat.svg", "<svg/>");
            write(before + "sounds/tap.ogg", "OggS");
            write(before + "big.bin", std::string(kReadLimit + 1, 'x'));
            write(before + "empty.txt", "");
            fs::create_directories(before + "nothing");
        };
        files(made.disk.string() + "/");
        made.named = (made.top / "named-").string();
        files(made.named);
        write(made.top / "outside.txt", "outside the package");
        fs::create_symlink("a.svg", made.disk / "pictures" / "same.svg", ec);
        fs::create_symlink("../outside.txt", made.disk / "out.txt", ec);
        fs::create_symlink("..", made.disk / "up", ec);
        fs::create_symlink("pictures", made.disk / "shown", ec);
        fs::create_symlink("nowhere", made.disk / "dangling", ec);
        fs::create_symlink("loop", made.disk / "loop", ec);
        ::mkfifo((made.disk / "pipe").c_str(), 0600);
        ::mkfifo((made.disk / "sounds" / "pipe.ogg").c_str(), 0600);
        return made;
    }();
    // Registered after the folder is made, so it runs before `p` is destroyed.
    static const int tidy = std::atexit([] {
        std::error_code ec;
        fs::remove_all(p.top, ec);
    });
    (void)tidy;
    return p;
}

[[noreturn]] void differs(const std::string& what, const std::string& name) {
    std::fprintf(stderr, "the package and its folder differ on '%s': %s\n", name.c_str(), what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Packages& p = packages();
    std::size_t split = input.find("\n---\n");
    const std::string_view indexText = input.substr(0, split);
    std::vector<std::string> names;
    if (split != std::string_view::npos) {
        std::string_view rest = input.substr(split + 5);
        while (!rest.empty() && names.size() < kMostNames) {
            const std::size_t eol = std::min(rest.find('\n'), rest.size());
            names.emplace_back(rest.substr(0, eol));
            rest.remove_prefix(std::min(eol + 1, rest.size()));
        }
    }

    std::vector<std::string> refused;
    const std::set<std::string> listed = pelita::parseAssetIndex(std::string(indexText), refused);
    // An index names files inside the package by names a file can have (a NUL would end the
    // name where the system reads it).
    const auto fileName = [](const std::string& name) {
        return pelita::safeRelative(name) && name.find('\0') == std::string::npos;
    };
    for (const std::string& name : listed)
        if (!fileName(name)) differs("the index let in a name no file inside can have", name);
    for (const std::string& name : refused)
        if (fileName(name)) differs("the index refused a name of a file inside", name);

    write(p.disk / pelita::kAssetIndex, indexText);
    (void)pelita::assetIndexProblems(p.disk);

    std::string why;
    const auto onDisk = pelita::PackedFiles::open(p.disk.string() + "/", why);
    if (!onDisk) differs("the package's index cannot be read: " + why, pelita::kAssetIndex);
    const auto folder = pelita::folderSource(p.disk);
    const pelita::PackedFiles byName(p.named, listed);

    for (const std::string& name : names) {
        if (onDisk->kind(name) != folder->kind(name)) differs("kind", name);
        std::string packedBytes, packedWhy, folderBytes, folderWhy;
        const bool packedRead = onDisk->read(name, kReadLimit, packedBytes, packedWhy);
        const bool folderRead = folder->read(name, kReadLimit, folderBytes, folderWhy);
        if (packedRead != folderRead || packedBytes != folderBytes || packedWhy != folderWhy)
            differs("read: '" + packedWhy + "' against '" + folderWhy + "'", name);
        // What the package lists is what the index names in that folder and the folder holds
        // as a file.
        const std::vector<std::string> shown = onDisk->list(name);
        const std::vector<std::string> held = folder->list(name);
        std::vector<std::string> expected;
        for (const std::string& file : held)
            if (listed.count(name + "/" + file)) expected.push_back(file);
        if (shown != expected) differs("list", name);

        // Opened by name, a package tells a folder only from its index and a file by opening it.
        const pelita::FileKind k = byName.kind(name);
        if ((k == pelita::FileKind::Outside) == pelita::safeRelative(name)) differs("a name opened by name", name);
        std::string bytes;
        (void)byName.read(name, kReadLimit, bytes, why);
        if (bytes.size() > kReadLimit) differs("read past its limit", name);
        for (const std::string& file : byName.list(name))
            if (!listed.count(name + "/" + file)) differs("listed a file the index does not name", name);
    }
    return 0;
}
