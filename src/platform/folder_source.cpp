/*
 * Gives the game its files by name from one folder, and refuses names that lead out of it. In
 * FolderSource, kind() is the gate: it checks the text of a name, then the disk, then where links
 * lead, and both read() and list() go through it. GameFiles always holds a source, with NoFiles
 * standing in when there is no folder. readDiskFile() takes a plain path instead, so it shares the
 * size limit and the messages but has no root to stay inside.
 */
#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/file_source.h"

namespace pelita {

namespace fs = std::filesystem;

// Picks the largest unit that divides the limit exactly, so the message never rounds: 3145728
// gives "3 MB", 1572864 gives "1536 KB" and 1500 gives "1500 bytes".
std::string tooLargeRefusal(std::size_t limit) {
    constexpr std::size_t kKB = 1024, kMB = kKB * kKB;
    if (limit >= kMB && limit % kMB == 0) return "is larger than " + std::to_string(limit / kMB) + " MB";
    if (limit >= kKB && limit % kKB == 0) return "is larger than " + std::to_string(limit / kKB) + " KB";
    return "is larger than " + std::to_string(limit) + " bytes";
}

// File gives an empty string, as there is nothing to refuse. Outside leaves the switch by its
// break and gets the last return.
std::string refusalFor(FileKind kind) {
    switch (kind) {
        case FileKind::File:
            return {};
        case FileKind::Missing:
            return std::string(kNoSuchFile);
        case FileKind::Folder:
        case FileKind::Special:
            return std::string(kNotAFile);
        case FileKind::Outside:
            break;
    }
    return std::string(kOutside);
}

// Looks at the text only, never at the disk. A ".." is refused as a whole path part, so "a/../b"
// fails even though it would stay in the folder, while "a..b" passes.
bool safeRelative(const std::string& name) {
    // The system reads a name only up to a NUL: "scenes/a.json\0x" would open another file
    // than the one named.
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    const fs::path p(name);
    // Joining a rooted path to the folder would drop the folder. On Windows "C:a" has a root name
    // without being absolute, hence the separate tests.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    return std::none_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}

namespace {

/// True when `file`, with every link followed, lies inside `root`.
bool inside(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path realFile = fs::weakly_canonical(file, ec);
    if (ec) return false;
    // Both paths are canonical here, so comparing their parts is enough. With root /g, a link to
    // /etc/x gives "../etc/x" and is refused; the root itself gives "." and counts as inside.
    const fs::path rel = realFile.lexically_relative(realRoot);
    return !rel.empty() && *rel.begin() != "..";
}

FileKind kindOnDisk(const fs::path& file) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    // The status follows links, so a link to nothing is Missing, and so is a path whose status
    // cannot be read.
    if (ec || !fs::exists(status)) return FileKind::Missing;
    if (fs::is_regular_file(status)) return FileKind::File;
    if (fs::is_directory(status)) return FileKind::Folder;
    return FileKind::Special;
}

bool readOpened(const fs::path& file, std::size_t limit, std::string& bytes, std::string& why) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
        why = "cannot be read: " + ec.message();
        return false;
    }
    // Checked before the buffer is sized, so a huge file costs no memory. It also means the size
    // fits a size_t below, since the limit is one.
    if (size > limit) {
        why = tooLargeRefusal(limit);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be opened";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that grew since its size was taken keeps its first `size` bytes; one that shrank
    // is cut where it ends.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // Only bad() counts as a failure: a file that shrank sets eof and fail, and its shorter
    // content is still accepted.
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

/// The label messages give the folder: its own name, as a developer sees it beside the code.
std::string labelOf(const fs::path& folder) {
    std::error_code ec;
    fs::path p = fs::absolute(folder, ec).lexically_normal();
    // "games/demo/" ends in a separator and so has no file name; its parent path gives "demo". A
    // bare root still has none and is shown as it was given.
    if (!p.has_filename()) p = p.parent_path();
    const std::string name = p.filename().string();
    return name.empty() ? folder.string() : name;
}

class FolderSource final : public FileSource {
public:
    explicit FolderSource(fs::path root) : root_(std::move(root)), label_(labelOf(root_)) {}

    FileKind kind(const std::string& name) const override {
        if (!safeRelative(name)) return FileKind::Outside;
        const fs::path file = root_ / name;
        const FileKind k = kindOnDisk(file);
        // Needed after the text check because a link inside the folder may point elsewhere. A
        // missing file stays Missing, so its message is about the name.
        if (k != FileKind::Missing && !inside(root_, file)) return FileKind::Outside;
        return k;
    }

    bool read(const std::string& name, std::size_t limit, std::string& bytes, std::string& why) const override {
        if (const FileKind k = kind(name); k != FileKind::File) {
            why = refusalFor(k);
            return false;
        }
        return readOpened(root_ / name, limit, bytes, why);
    }

    std::vector<std::string> list(const std::string& folder) const override {
        std::vector<std::string> names;
        if (kind(folder) != FileKind::Folder) return names;
        std::error_code ec;
        for (fs::directory_iterator it(root_ / folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // Each entry passes through kind() again, which leaves out subfolders and links that
            // lead outside.
            if (kind(folder + "/" + name) == FileKind::File) names.push_back(name);
        }
        // Directory order differs between systems; sorting makes the list the same on each.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string openName(const std::string& name) const override { return (root_ / name).string(); }

    std::string shown(const std::string& name) const override { return label_ + "/" + name; }

private:
    // Must stay declared before label_, which the constructor computes from root_.
    fs::path root_;
    std::string label_;
};

// Judges names as FolderSource does, but finds nothing: an acceptable name is Missing, any other
// is Outside, so read() always fails with a reason.
class NoFiles final : public FileSource {
public:
    FileKind kind(const std::string& name) const override {
        return safeRelative(name) ? FileKind::Missing : FileKind::Outside;
    }
    bool read(const std::string& name, std::size_t, std::string&, std::string& why) const override {
        why = refusalFor(kind(name));
        return false;
    }
    std::vector<std::string> list(const std::string&) const override { return {}; }
    std::string openName(const std::string& name) const override { return name; }
    std::string shown(const std::string& name) const override { return name; }
};

}  // namespace

std::shared_ptr<const FileSource> folderSource(fs::path folder) {
    return std::make_shared<FolderSource>(std::move(folder));
}

GameFiles::GameFiles() : source_(std::make_shared<NoFiles>()) {}

GameFiles::GameFiles(const fs::path& folder) : source_(folderSource(folder)) {}

// A null source becomes NoFiles, so source_ is never null.
GameFiles::GameFiles(std::shared_ptr<const FileSource> source)
    : source_(source ? std::move(source) : std::make_shared<NoFiles>()) {}

bool readDiskFile(const fs::path& file, std::size_t limit, std::string& bytes, std::string& why) {
    if (const FileKind k = kindOnDisk(file); k != FileKind::File) {
        why = refusalFor(k);
        return false;
    }
    return readOpened(file, limit, bytes, why);
}

}  // namespace pelita
