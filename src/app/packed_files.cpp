#include "app/packed_files.h"

#include <SDL.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "app/asset_index.h"

namespace pelita {

namespace {

struct CloseRW {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
/// A file opened for SDL, closed when it goes.
using Opened = std::unique_ptr<SDL_RWops, CloseRW>;

Opened openByName(const std::string& name) { return Opened(SDL_RWFromFile(name.c_str(), "rb")); }

/// `path` on a file system, opened for SDL to read in a way that never waits. Its kind was told
/// before; what stands there may have changed since, so a pipe, a device or a folder found now
/// is refused all the same. A pipe opened without waiting is open at once and is then refused.
Opened openOnDisk(const std::string& path, std::string& why) {
#ifndef _WIN32
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? std::string(kNoSuchFile) : "cannot be opened";
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = std::string(kNotAFile);
        return nullptr;
    }
    // A file reads as any file does from here on.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        ::close(fd);
        why = "cannot be opened";
        return nullptr;
    }
    Opened rw(SDL_RWFromFP(stream, SDL_TRUE));
    if (!rw) {
        std::fclose(stream);
        why = "cannot be opened";
    }
    return rw;
#else
    // No pipe of this system waits at its opening the way a POSIX one does.
    Opened rw = openByName(path);
    if (!rw) why = "cannot be opened";
    return rw;
#endif
}

/// Up to `limit` + 1 bytes of `rw`, so that a file over the limit shows as such also where its
/// size cannot be told beforehand.
bool readAll(SDL_RWops* rw, std::size_t limit, std::string& bytes, std::string& why) {
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0 && static_cast<std::uint64_t>(size) > limit) {
        why = tooLargeRefusal(limit);
        return false;
    }
    bytes.clear();
    std::string chunk(size > 0 ? static_cast<std::size_t>(size) + 1 : 64u << 10, '\0');
    for (;;) {
        const std::size_t got = SDL_RWread(rw, chunk.data(), 1, chunk.size());
        if (got == 0) break;
        bytes.append(chunk.data(), got);
        if (bytes.size() > limit) {
            why = tooLargeRefusal(limit);
            return false;
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<const PackedFiles> PackedFiles::open(const std::string& prefix, std::string& why) {
    // The index is read as any file of the package is, so it is refused for what the folder
    // would refuse it for.
    auto files = std::make_shared<PackedFiles>(prefix, std::set<std::string>{});
    std::string text;
    if (!files->read(kAssetIndex, kMaxAssetIndexBytes, text, why)) {
        why = files->shown(kAssetIndex) + ": " + why;
        if (files->kind(kAssetIndex) == FileKind::Missing) why += std::string("; run ") + kAssetIndexCommand;
        return nullptr;
    }
    std::vector<std::string> refused;
    // A name that would leave the package is never asked for; the desktop's check reports it.
    files->take(parseAssetIndex(text, refused));
    return files;
}

PackedFiles::PackedFiles(std::string prefix, std::set<std::string> listed) : prefix_(std::move(prefix)) {
#ifndef __ANDROID__
    // Everywhere but in an Android package, SDL opens a name as a path of a file system, and the
    // folder there can be asked what stands behind a name before anything is opened. It is
    // named from the top, so that no look has to ask again where the program runs.
    std::error_code ec;
    if (prefix_.empty())
        disk_ = folderSource(std::filesystem::current_path(ec));
    else if (prefix_.back() == '/')
        disk_ = folderSource(
            std::filesystem::absolute(prefix_.size() == 1 ? prefix_ : prefix_.substr(0, prefix_.size() - 1), ec));
#endif
    take(std::move(listed));
}

void PackedFiles::take(std::set<std::string> listed) {
    listed_ = std::move(listed);
    folders_.clear();
    for (const std::string& name : listed_)
        for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            folders_.insert(name.substr(0, slash));
}

bool PackedFiles::isFile(const std::string& name) const {
    if (disk_) return disk_->kind(name) == FileKind::File;
    return openByName(prefix_ + name) != nullptr;
}

FileKind PackedFiles::kind(const std::string& name) const {
    if (!safeRelative(name)) return FileKind::Outside;
    if (disk_) return disk_->kind(name);
    // A package's folder does not open: only the index tells it.
    if (folders_.count(name)) return FileKind::Folder;
    return isFile(name) ? FileKind::File : FileKind::Missing;
}

bool PackedFiles::read(const std::string& name, std::size_t limit, std::string& bytes, std::string& why) const {
    Opened file;
    if (disk_) {
        if (const FileKind k = kind(name); k != FileKind::File) {
            why = refusalFor(k);
            return false;
        }
        file = openOnDisk(prefix_ + name, why);
    } else {
        if (!safeRelative(name) || folders_.count(name)) {
            why = refusalFor(safeRelative(name) ? FileKind::Folder : FileKind::Outside);
            return false;
        }
        file = openByName(prefix_ + name);
        if (!file) why = std::string(kNoSuchFile);
    }
    return file && readAll(file.get(), limit, bytes, why);
}

std::vector<std::string> PackedFiles::list(const std::string& folder) const {
    std::vector<std::string> names;
    if (kind(folder) != FileKind::Folder) return names;
    const std::string start = folder + "/";
    for (auto it = listed_.lower_bound(start); it != listed_.end() && it->compare(0, start.size(), start) == 0; ++it) {
        const std::string rest = it->substr(start.size());
        if (rest.find('/') == std::string::npos && isFile(*it)) names.push_back(rest);
    }
    return names;
}

std::optional<GameFiles> gameFilesFor(const Options& options, const std::string& assets, std::string& why) {
#ifdef __ANDROID__
    // The app's files are at the top of its package's assets, where SDL opens relative names.
    (void)options;
    (void)assets;
    const std::string prefix;
#else
    if (!options.packed) return GameFiles(std::filesystem::path(assets));
    const std::string prefix = assets.empty() || assets.back() == '/' ? assets : assets + "/";
#endif
    auto packed = PackedFiles::open(prefix, why);
    if (!packed) return std::nullopt;
    return GameFiles(std::move(packed));
}

}  // namespace pelita
